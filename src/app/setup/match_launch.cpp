#include "app/setup/match_launch.h"

#include "app/room/room_manager.h"
#include "app/scene/scene_control_manager.h"
#include "match/match_setup.h"
#include "match/save/save_manager.h"
#include "match/save/saved_match.h"

namespace MatchLaunch {

namespace {
// A fresh set-up that seats its first player in the colour chosen for matches.
match::MatchSetup FreshMatch() {
  match::MatchSetup setup;
  setup.playerColor = static_cast<int>(RoomManager::Get()->m_playerColor);
  return setup;
}
}  // namespace

void StartDeviceMatch(GameType type, int playerCount, const std::vector<USER_INFO_RECORD>& players,
                      const std::vector<EQUIP_INFO>& equips, rules::ComputerLevel level) {
  match::MatchSetup match = FreshMatch();
  match.computerLevel = level;
  match.SetRoomInfo(type, playerCount);
  match.SetPlayers(players);
  match.SetPlayerEquips(equips);
  // Against the computer the only record is the signed-in user's; a pass-and-play match has none.
  match.signedInUserId =
      type == GameType::AI && !players.empty() ? players.front().iUid : IngameVariables::EmptyPlayerUserId;
  match::HandOverMatch(std::move(match));
  SceneControlManager::Get()->ChangeScene(SceneTypes::StageForPlayerCount(playerCount));
}

bool ContinueSavedMatch(const std::string& saveDate, std::string* error) {
  match::MatchSetup match = FreshMatch();
  const int playerCount = SavedMatch::PrepareContinue(SaveManager::Get(), match, saveDate, error);
  if (playerCount <= 0) return false;
  match::HandOverMatch(std::move(match));
  SceneControlManager::Get()->ChangeScene(SceneTypes::StageForPlayerCount(playerCount));
  return true;
}

}  // namespace MatchLaunch
