/*
 * Maps refusal codes to localization keys, with one stateless function for each family of
 * requests. The families number their codes separately, so the caller must pick the function that
 * matches the refused request: 20 gives Refusal_RoomChoice in RoomKey but Refusal_FriendOneself in
 * FriendKey.
 */
#include "net/request_refusals.h"

#include "data/localize_manager.h"

namespace RequestRefusals {

namespace {
// RoomKey and FriendKey share these two; EquipKey has its own fallback and no storage case.
constexpr std::string_view kOther = LocKey("Refusal_Other");
constexpr std::string_view kStorage = LocKey("Refusal_Storage");
}  // namespace

std::string_view RoomKey(std::int16_t code) {
  switch (code) {
    case 9: return kStorage;
    case 20: return LocKey("Refusal_RoomChoice");
    case 21: return LocKey("Refusal_RoomBusy");
    case 22: return LocKey("LowMoney_Betting");
    case 23: return LocKey("Refusal_RoomNone");
    case 30: return LocKey("Refusal_RoomUnknown");
    case 31: return LocKey("Refusal_RoomFull");
    case 32: return LocKey("Refusal_RoomStarted");
    case 33: return LocKey("Refusal_RoomNotHost");
    case 34: return LocKey("Refusal_RoomAlone");
    // Gives the same sentence as 23, so the player cannot tell the two codes apart.
    case 36: return LocKey("Refusal_RoomNone");
    default: return kOther;
  }
}

std::string_view FriendKey(std::int16_t code) {
  switch (code) {
    case 9: return kStorage;
    case 20: return LocKey("Refusal_FriendOneself");
    case 21: return LocKey("Refusal_FriendUnknown");
    case 22: return LocKey("Refusal_FriendTwice");
    case 23: return LocKey("Refusal_FriendLimit");
    case 24: return LocKey("Refusal_FriendTargetLimit");
    case 25: return LocKey("Refusal_FriendNoRequest");
    case 26: return LocKey("Refusal_FriendNotFriend");
    case 27: return LocKey("Refusal_FriendOffline");
    case 28: return LocKey("Refusal_FriendNoRoom");
    case 29: return LocKey("Refusal_FriendSocialUnknown");
    case 37: return LocKey("Refusal_FriendInviteFlood");
    default: return kOther;
  }
}

// Only 1242 and 1243 have their own sentence; any other code, 9 included, gives Refusal_Equip.
std::string_view EquipKey(std::int16_t code) {
  switch (code) {
    case 1242: return LocKey("Refusal_EquipNotOwned");
    case 1243: return LocKey("Refusal_EquipNotWorn");
    default: return LocKey("Refusal_Equip");
  }
}

}  // namespace RequestRefusals
