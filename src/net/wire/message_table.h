#pragma once

// The channel protocol's one list of messages. Each line names a message once: its id (the name in
// the C2S or S2C table), its number, the struct that carries its body (declared with WIRE_MESSAGE in
// the *_messages.h headers, fields and limits there) and, for a request, the answer the client waits
// for and how it waits. The id enums, their names, the type lists the client's receiver and the
// tests walk, and each request's answer all come from these two lists (message_ids.h, messages.h).
//
// Adding a message: one line here (in id order), its struct beside the others of its group, and its
// handler (Channel_Receiver for a server message; the session's dispatch table for a request).
//
// Client to server: X(Id, Number, Struct, Answer, Wait)
//   Struct  `void` when the message has no body struct.
//   Answer  the S2C id that answers it, or None when nothing does.
//   Wait    what the client shows while the answer is due: None, Small (the small loading overlay)
//           or Large (the large one).
#define WIRE_CLIENT_MESSAGES(X)                                                               \
  X(CS_CLIENT_ALIVE_SND, 74, void, None, None)                                                \
  X(CS_ENCRYPT_KEY_REQ, 101, CS_ENCRYPT_KEY_REQ, SC_ENCRYPT_KEY_RES, None)                    \
  X(CS_LOGIN_REQ, 104, CS_LOGIN_REQ, SC_LOGIN_RES, None)                                      \
  X(CS_MEMBER_REGIST_REQ, 105, CS_MEMBER_REGIST_REQ, SC_MEMBER_REGIST_RES, Large)             \
  X(CS_MEMBER_EDIT_REQ, 106, CS_MEMBER_EDIT_REQ, SC_MEMBER_EDIT_RES, Large)                   \
  X(CS_MY_BUDDY_ID_REGIST, 107, CS_MY_BUDDY_ID_REGIST, None, None)                            \
  X(CS_ROOM_MAKE_REQ, 110, CS_ROOM_MAKE_REQ, SC_ROOM_MAKE_RES, Small)                         \
  X(CS_ROOM_JOIN_REQ, 111, CS_ROOM_JOIN_REQ, SC_ROOM_JOIN_RES, Small)                         \
  X(CS_ROOM_MATCH_REQ, 112, CS_ROOM_MATCH_REQ, SC_ROOM_MATCH_RES, Small)                      \
  X(CS_ROOM_EXIT_REQ, 113, CS_ROOM_EXIT_REQ, SC_ROOM_MATCH_EXIT_RES, Small)                   \
  X(CS_ROOM_GAME_START_REQ, 120, CS_ROOM_GAME_START_REQ, SC_ROOM_GAME_START, Small)           \
  X(CS_GAME_LOAD_FIN, 199, CS_GAME_LOAD_FIN, None, None)                                      \
  X(CS_GAME_GAUGE_ACTION, 200, CS_GAME_GAUGE_ACTION, None, None)                              \
  X(CS_GAME_DICE_ROLL, 201, CS_GAME_DICE_ROLL, SC_GAME_DICE_RESULT, None)                     \
  X(CS_GAME_SELECT_MARKER, 202, CS_GAME_SELECT_MARKER, SC_GAME_MARKER_MOVE, None)             \
  X(CS_GAME_TURN_NEXT, 203, CS_GAME_TURN_NEXT, None, None)                                    \
  X(CS_GAME_DICE_AUTO_ROLL, 210, CS_GAME_DICE_AUTO_ROLL, SC_GAME_DICE_AUTO_ROLL, None)        \
  X(CS_ROOM_PLAY_INFO_ALL_REQ, 230, CS_ROOM_PLAY_INFO_ALL, SC_ROOM_PLAY_INFO, None)           \
  X(CS_ROOM_CHAT_REQ, 240, CS_ROOM_CHAT, SC_ROOM_CHAT, None)                                  \
  X(CS_PLAY_COM_START_REQ, 300, CS_PLAY_COM_START, SC_PLAY_COM_START_RES, None)               \
  X(CS_PLAY_COM_END_REQ, 301, CS_PLAY_COM_END, SC_PLAY_COM_END_RES, None)                     \
  X(CS_BUDDIES_LIST_REQ, 400, CS_BUDDIES_LIST_REQ, SC_BUDDIES_LIST_DONE, Small)               \
  X(CS_BUDDIES_REGIST_REQ, 402, CS_BUDDIES_REGIST_REQ, SC_BUDDIES_REGIST_RES, Small)          \
  X(CS_BUDDIES_ACCEPT_REQ, 403, CS_BUDDIES_ACCEPT_REQ, SC_BUDDIES_ACCEPT_RES, Small)          \
  X(CS_BUDDIES_DELETE_REQ, 404, CS_BUDDIES_DELETE_REQ, SC_BUDDIES_DELETE_RES, Small)          \
  X(CS_BUDDY_INVITE_REQ, 410, CS_BUDDY_INVITE_REQ, SC_BUDDY_INVITE_RES, None)                 \
  X(CS_LOBBY_ENTER_REQ, 500, CS_LOBBY_ENTER_REQ, SC_LOBBY_ENTER_RES, Small)                   \
  X(CS_DAILY_BONUS_REQ, 501, CS_DAILY_BONUS_REQ, SC_DAILY_BONUS_RES, Small)                   \
  X(CS_ADS_REWARD_REQ, 502, CS_ADS_REWARD_REQ, SC_ADS_REWARD_RES, Small)                      \
  X(CS_SPIN_REQ, 510, CS_SPIN_REQ, SC_SPIN_RES, Small)                                        \
  X(CS_CONNECTACCOUNT_REQ, 690, CS_CONNECTACCOUNT_REQ, SC_CONNECTACCOUNT_RES, Large)          \
  X(CS_ACCESSORY_INFO, 700, CS_ACCESSORY_INFO, SC_EQUIPPED_ACCESSORY_INFO, None)              \
  X(CS_ACCESSORY_INVEN_REQ, 710, CS_ACCESSORY_INVEN_REQ, SC_ACCESSORY_INVEN_RES, None)        \
  X(CS_ACCESSORY_EQUIP, 720, CS_ACCESSORY_EQUIP, SC_ACCESSORY_EQUIP_ERR, Small)               \
  X(CS_ACCESSORY_BUY, 730, CS_ACCESSORY_BUY, SC_ACCESSORY_BUY_RES, Small)

// Server to client: X(Id, Number, Struct). Every server message has a struct of its own name.
#define WIRE_SERVER_MESSAGES(X)                                     \
  X(SC_PACK_ERROR_CODE, 24, SC_PACK_ERROR_CODE)                     \
  X(SC_CLIENT_ALIVE_RET, 77, SC_CLIENT_ALIVE_RET)                   \
  X(SC_ENCRYPT_KEY_RES, 101, SC_ENCRYPT_KEY_RES)                    \
  X(SC_LOGIN_RES, 104, SC_LOGIN_RES)                                \
  X(SC_MEMBER_REGIST_RES, 105, SC_MEMBER_REGIST_RES)                \
  X(SC_MEMBER_EDIT_RES, 106, SC_MEMBER_EDIT_RES)                    \
  X(SC_USER_GAME_INFO, 108, SC_USER_GAME_INFO)                      \
  X(SC_USER_MONEY_INFO, 109, SC_USER_MONEY_INFO)                    \
  X(SC_ROOM_MAKE_RES, 110, SC_ROOM_MAKE_RES)                        \
  X(SC_ROOM_JOIN_RES, 111, SC_ROOM_JOIN_RES)                        \
  X(SC_ROOM_MATCH_RES, 112, SC_ROOM_MATCH_RES)                      \
  X(SC_ROOM_MATCH_EXIT_RES, 113, SC_ROOM_MATCH_EXIT_RES)            \
  X(SC_ROOM_GAME_START_ERR, 115, SC_ROOM_GAME_START_ERR)            \
  X(SC_ROOM_CHANNEL_MOVE, 116, SC_ROOM_CHANNEL_MOVE)                \
  X(SC_ROOM_INFO_SND, 120, SC_ROOM_INFO_SND)                        \
  X(SC_ROOM_GAME_START, 121, SC_ROOM_GAME_START)                    \
  X(SC_GAME_TURN_DICE_READY, 200, SC_GAME_TURN_DICE_READY)          \
  X(SC_GAME_DICE_RESULT, 201, SC_GAME_DICE_RESULT)                  \
  X(SC_GAME_SELECT_MARKER, 202, SC_GAME_SELECT_MARKER)              \
  X(SC_GAME_SELECT_MARKER_ERR, 203, SC_GAME_SELECT_MARKER_ERR)      \
  X(SC_GAME_MARKER_MOVE, 204, SC_GAME_MARKER_MOVE)                  \
  X(SC_GAME_WAIT_POINT_DEC, 205, SC_GAME_WAIT_POINT_DEC)            \
  X(SC_GAME_TURN_FINISH, 206, SC_GAME_TURN_FINISH)                  \
  X(SC_GAME_DICE_AUTO_ROLL, 210, SC_GAME_DICE_AUTO_ROLL)            \
  X(SC_GAME_PLAYER_GIVEUP, 220, SC_GAME_PLAYER_GIVEUP)              \
  X(SC_GAME_PLAYER_FINISH, 221, SC_GAME_PLAYER_FINISH)              \
  X(SC_GAME_OVER, 222, SC_GAME_OVER)                                \
  X(SC_ROOM_REJOIN_INFO, 230, SC_ROOM_REJOIN_INFO)                  \
  X(SC_ROOM_PLAY_INFO, 231, SC_ROOM_PLAY_INFO)                      \
  X(SC_ROOM_CHAT, 240, SC_ROOM_CHAT)                                \
  X(SC_PLAY_COM_START_RES, 300, SC_PLAY_COM_START_RES)              \
  X(SC_PLAY_COM_END_RES, 301, SC_PLAY_COM_END_RES)                  \
  X(SC_BUDDIES_LIST_INFO, 400, SC_BUDDIES_LIST_INFO)                \
  X(SC_BUDDIES_LIST_DONE, 401, SC_BUDDIES_LIST_DONE)                \
  X(SC_BUDDIES_REGIST_RES, 402, SC_BUDDIES_REGIST_RES)              \
  X(SC_BUDDIES_ACCEPT_RES, 403, SC_BUDDIES_ACCEPT_RES)              \
  X(SC_BUDDIES_DELETE_RES, 404, SC_BUDDIES_DELETE_RES)              \
  X(SC_BUDDY_INVITE_RES, 410, SC_BUDDY_INVITE_RES)                  \
  X(SC_BUDDY_INVITE_SND, 411, SC_BUDDY_INVITE_SND)                  \
  X(SC_LOBBY_ENTER_RES, 500, SC_LOBBY_ENTER_RES)                    \
  X(SC_DAILY_BONUS_RES, 501, SC_DAILY_BONUS_RES)                    \
  X(SC_ADS_REWARD_RES, 502, SC_ADS_REWARD_RES)                      \
  X(SC_SPIN_RES, 510, SC_SPIN_RES)                                  \
  X(SC_CONNECTACCOUNT_RES, 690, SC_CONNECTACCOUNT_RES)              \
  X(SC_EQUIPPED_ACCESSORY_INFO, 700, SC_EQUIPPED_ACCESSORY_INFO)    \
  X(SC_ACCESSORY_INVEN_RES, 710, SC_ACCESSORY_INVEN_RES)            \
  X(SC_ACCESSORY_EQUIP_ERR, 720, SC_ACCESSORY_EQUIP_ERR)            \
  X(SC_ACCESSORY_BUY_RES, 730, SC_ACCESSORY_BUY_RES)
