#pragma once

// Every message and record of the channel protocol, and type lists over them for code that handles
// all of them alike (the receive dispatch table, round-trip tests, the fuzz target).

#include <type_traits>

#include "net/wire/economy_messages.h"
#include "net/wire/login_messages.h"
#include "net/wire/match_messages.h"
#include "net/wire/records.h"
#include "net/wire/room_messages.h"
#include "net/wire/social_messages.h"

namespace wire {

template <class... Ts>
struct TypeList {
  static constexpr std::size_t size = sizeof...(Ts);
};

// Calls fn(std::type_identity<T>{}) for every T of the list, in order.
template <class... Ts, class Fn>
void ForEachType(TypeList<Ts...>, Fn&& fn) {
  (fn(std::type_identity<Ts>{}), ...);
}

// Client to server, in id order (CS_CLIENT_ALIVE_SND has no message).
using ClientMessages = TypeList<
    CS_ENCRYPT_KEY_REQ, CS_LOGIN_REQ, CS_MEMBER_REGIST_REQ, CS_MEMBER_EDIT_REQ, CS_MY_BUDDY_ID_REGIST,
    CS_ROOM_MAKE_REQ, CS_ROOM_JOIN_REQ, CS_ROOM_MATCH_REQ, CS_ROOM_EXIT_REQ, CS_ROOM_GAME_START_REQ,
    CS_GAME_LOAD_FIN, CS_GAME_GAUGE_ACTION, CS_GAME_DICE_ROLL, CS_GAME_SELECT_MARKER, CS_GAME_TURN_NEXT,
    CS_GAME_DICE_AUTO_ROLL, CS_ROOM_PLAY_INFO_ALL, CS_ROOM_CHAT, CS_PLAY_COM_START, CS_PLAY_COM_END,
    CS_BUDDIES_LIST_REQ, CS_BUDDIES_REGIST_REQ, CS_BUDDIES_ACCEPT_REQ, CS_BUDDIES_DELETE_REQ,
    CS_BUDDY_INVITE_REQ, CS_LOBBY_ENTER_REQ, CS_DAILY_BONUS_REQ, CS_ADS_REWARD_REQ, CS_SPIN_REQ,
    CS_CONNECTACCOUNT_REQ, CS_ACCESSORY_INFO, CS_ACCESSORY_INVEN_REQ, CS_ACCESSORY_EQUIP, CS_ACCESSORY_BUY>;

// Server to client, in id order: one message per id of the S2C table.
using ServerMessages = TypeList<
    SC_PACK_ERROR_CODE, SC_CLIENT_ALIVE_RET, SC_ENCRYPT_KEY_RES, SC_LOGIN_RES, SC_MEMBER_REGIST_RES,
    SC_MEMBER_EDIT_RES, SC_USER_GAME_INFO, SC_USER_MONEY_INFO, SC_ROOM_MAKE_RES, SC_ROOM_JOIN_RES,
    SC_ROOM_MATCH_RES, SC_ROOM_MATCH_EXIT_RES, SC_ROOM_GAME_START_ERR, SC_ROOM_INFO_SND, SC_ROOM_GAME_START,
    SC_GAME_TURN_DICE_READY, SC_GAME_DICE_RESULT, SC_GAME_SELECT_MARKER, SC_GAME_SELECT_MARKER_ERR,
    SC_GAME_MARKER_MOVE, SC_GAME_WAIT_POINT_DEC, SC_GAME_TURN_FINISH, SC_GAME_DICE_AUTO_ROLL,
    SC_GAME_PLAYER_GIVEUP, SC_GAME_PLAYER_FINISH, SC_GAME_OVER, SC_ROOM_REJOIN_INFO, SC_ROOM_PLAY_INFO,
    SC_ROOM_CHAT, SC_PLAY_COM_START_RES, SC_PLAY_COM_END_RES, SC_BUDDIES_LIST_INFO, SC_BUDDIES_LIST_DONE,
    SC_BUDDIES_REGIST_RES, SC_BUDDIES_ACCEPT_RES, SC_BUDDIES_DELETE_RES, SC_BUDDY_INVITE_RES,
    SC_BUDDY_INVITE_SND, SC_LOBBY_ENTER_RES, SC_DAILY_BONUS_RES, SC_ADS_REWARD_RES, SC_SPIN_RES,
    SC_CONNECTACCOUNT_RES, SC_EQUIPPED_ACCESSORY_INFO, SC_ACCESSORY_INVEN_RES, SC_ACCESSORY_EQUIP_ERR,
    SC_ACCESSORY_BUY_RES>;

using Records = TypeList<USER_BASIC_INFO, USER_INFO_RECORD, MATCHINGROOM_USER_INFO, INGAME_USER_ZONE_INFO,
                         EQUIP_INFO, RANK_REWARD_INFO, MARKER_INFO, CATCH_MARKER_INFO, ROOM_PLAYER_INFO,
                         ROOM_MARKER_INFO, BUDDY_INFO, INVEN_INFO>;

}  // namespace wire
