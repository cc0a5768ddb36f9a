/*
 * Runs the families' registrations in a fixed order; if two of them add the same popup type, the
 * later one wins, because the catalog replaces entries.
 */
#include "app/popup/popup_families.h"

#include "app/friends/friends_wiring.h"
#include "app/economy/economy_popups.h"
#include "app/economy/equip_popups.h"
#include "app/matchmaking/matchmaking_popups.h"
#include "app/options/option_popups.h"
#include "app/profile/profile_popups.h"

void PopupFamilies::RegisterAll() {
  SetupPopups::Register();
  SaveGamePopups::Register();
  ProfilePopups::Register();
  FriendsWiring::RegisterPopups();
  EconomyPopups::Register();
  EquipPopups::Register();
  OptionPopups::Register();
  MatchmakingPopups::Register();
}
