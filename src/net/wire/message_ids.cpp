/*
 * Maps numeric packet ids to message names, with one sorted table for each direction. Both name
 * functions run the same binary search, and the two IsKnown functions ask only whether it found a
 * name. The direction has to be known first because the same number can mean different messages:
 * 200 is CS_GAME_GAUGE_ACTION from the client but SC_GAME_TURN_DICE_READY from the server.
 */
#include "net/wire/message_ids.h"

#include <algorithm>
#include <array>
#include <span>

namespace wire {

namespace {

// The name views a string literal, so a view handed out by a lookup stays valid for the whole run.
struct IdName {
  uint16_t id;
  std::string_view name;
};

// Keep the ids ascending and unique, as Find searches by halving. The array size must grow with
// the list: too small a number does not compile, while too large a one appends entries with id 0,
// which breaks the order. The reserved id 74 is listed, so IsKnownC2S(74) is true.
constexpr std::array<IdName, 35> kC2SNames = {{
    {74, "CS_CLIENT_ALIVE_SND"},
    {101, "CS_ENCRYPT_KEY_REQ"},
    {104, "CS_LOGIN_REQ"},
    {105, "CS_MEMBER_REGIST_REQ"},
    {106, "CS_MEMBER_EDIT_REQ"},
    {107, "CS_MY_BUDDY_ID_REGIST"},
    {110, "CS_ROOM_MAKE_REQ"},
    {111, "CS_ROOM_JOIN_REQ"},
    {112, "CS_ROOM_MATCH_REQ"},
    {113, "CS_ROOM_EXIT_REQ"},
    {120, "CS_ROOM_GAME_START_REQ"},
    {199, "CS_GAME_LOAD_FIN"},
    {200, "CS_GAME_GAUGE_ACTION"},
    {201, "CS_GAME_DICE_ROLL"},
    {202, "CS_GAME_SELECT_MARKER"},
    {203, "CS_GAME_TURN_NEXT"},
    {210, "CS_GAME_DICE_AUTO_ROLL"},
    {230, "CS_ROOM_PLAY_INFO_ALL_REQ"},
    {240, "CS_ROOM_CHAT_REQ"},
    {300, "CS_PLAY_COM_START_REQ"},
    {301, "CS_PLAY_COM_END_REQ"},
    {400, "CS_BUDDIES_LIST_REQ"},
    {402, "CS_BUDDIES_REGIST_REQ"},
    {403, "CS_BUDDIES_ACCEPT_REQ"},
    {404, "CS_BUDDIES_DELETE_REQ"},
    {410, "CS_BUDDY_INVITE_REQ"},
    {500, "CS_LOBBY_ENTER_REQ"},
    {501, "CS_DAILY_BONUS_REQ"},
    {502, "CS_ADS_REWARD_REQ"},
    {510, "CS_SPIN_REQ"},
    {690, "CS_CONNECTACCOUNT_REQ"},
    {700, "CS_ACCESSORY_INFO"},
    {710, "CS_ACCESSORY_INVEN_REQ"},
    {720, "CS_ACCESSORY_EQUIP"},
    {730, "CS_ACCESSORY_BUY"},
}};

// The same rules of order and size hold here; a new id goes in its sorted place, not at the end.
constexpr std::array<IdName, 47> kS2CNames = {{
    {24, "SC_PACK_ERROR_CODE"},
    {77, "SC_CLIENT_ALIVE_RET"},
    {101, "SC_ENCRYPT_KEY_RES"},
    {104, "SC_LOGIN_RES"},
    {105, "SC_MEMBER_REGIST_RES"},
    {106, "SC_MEMBER_EDIT_RES"},
    {108, "SC_USER_GAME_INFO"},
    {109, "SC_USER_MONEY_INFO"},
    {110, "SC_ROOM_MAKE_RES"},
    {111, "SC_ROOM_JOIN_RES"},
    {112, "SC_ROOM_MATCH_RES"},
    {113, "SC_ROOM_MATCH_EXIT_RES"},
    {115, "SC_ROOM_GAME_START_ERR"},
    {120, "SC_ROOM_INFO_SND"},
    {121, "SC_ROOM_GAME_START"},
    {200, "SC_GAME_TURN_DICE_READY"},
    {201, "SC_GAME_DICE_RESULT"},
    {202, "SC_GAME_SELECT_MARKER"},
    {203, "SC_GAME_SELECT_MARKER_ERR"},
    {204, "SC_GAME_MARKER_MOVE"},
    {205, "SC_GAME_WAIT_POINT_DEC"},
    {206, "SC_GAME_TURN_FINISH"},
    {210, "SC_GAME_DICE_AUTO_ROLL"},
    {220, "SC_GAME_PLAYER_GIVEUP"},
    {221, "SC_GAME_PLAYER_FINISH"},
    {222, "SC_GAME_OVER"},
    {230, "SC_ROOM_REJOIN_INFO"},
    {231, "SC_ROOM_PLAY_INFO"},
    {240, "SC_ROOM_CHAT"},
    {300, "SC_PLAY_COM_START_RES"},
    {301, "SC_PLAY_COM_END_RES"},
    {400, "SC_BUDDIES_LIST_INFO"},
    {401, "SC_BUDDIES_LIST_DONE"},
    {402, "SC_BUDDIES_REGIST_RES"},
    {403, "SC_BUDDIES_ACCEPT_RES"},
    {404, "SC_BUDDIES_DELETE_RES"},
    {410, "SC_BUDDY_INVITE_RES"},
    {411, "SC_BUDDY_INVITE_SND"},
    {500, "SC_LOBBY_ENTER_RES"},
    {501, "SC_DAILY_BONUS_RES"},
    {502, "SC_ADS_REWARD_RES"},
    {510, "SC_SPIN_RES"},
    {690, "SC_CONNECTACCOUNT_RES"},
    {700, "SC_EQUIPPED_ACCESSORY_INFO"},
    {710, "SC_ACCESSORY_INVEN_RES"},
    {720, "SC_ACCESSORY_EQUIP_ERR"},
    {730, "SC_ACCESSORY_BUY_RES"},
}};

// lower_bound gives the first entry whose id is not below the one sought, so the match must still
// be checked. In the client table 103 lands on 104 and 731 on the end; both yield an empty view.
std::string_view Find(std::span<const IdName> table, uint16_t id) {
  const auto it = std::lower_bound(table.begin(), table.end(), id,
                                   [](const IdName& entry, uint16_t value) { return entry.id < value; });
  return it != table.end() && it->id == id ? it->name : std::string_view{};
}

}  // namespace

std::string_view C2SName(uint16_t id) { return Find(kC2SNames, id); }
std::string_view S2CName(uint16_t id) { return Find(kS2CNames, id); }
// Relies on every table entry having a non-empty name, since an empty one would read as unknown.
bool IsKnownC2S(uint16_t id) { return !C2SName(id).empty(); }
bool IsKnownS2C(uint16_t id) { return !S2CName(id).empty(); }

}  // namespace wire
