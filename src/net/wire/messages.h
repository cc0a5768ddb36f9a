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

namespace detail {

// TypeList<Ts...> without the voids (the message list's placeholder for a message without a body).
template <class Out, class... Ts>
struct DropVoid {
  using type = Out;
};
template <class... Out, class T, class... Rest>
struct DropVoid<TypeList<Out...>, T, Rest...> {
  using type = typename DropVoid<std::conditional_t<std::is_void_v<T>, TypeList<Out...>, TypeList<Out..., T>>,
                                 Rest...>::type;
};

}  // namespace detail

#define WIRE_DETAIL_C2S_TYPE(Id, Number, Struct, Answer, Wait) , Struct
#define WIRE_DETAIL_S2C_TYPE(Id, Number, Struct) , Struct

// Client to server, in id order (CS_CLIENT_ALIVE_SND has no message).
using ClientMessages = detail::DropVoid<TypeList<>, void WIRE_CLIENT_MESSAGES(WIRE_DETAIL_C2S_TYPE)>::type;

// Server to client, in id order: one message per id of the S2C table.
using ServerMessages = detail::DropVoid<TypeList<>, void WIRE_SERVER_MESSAGES(WIRE_DETAIL_S2C_TYPE)>::type;

#undef WIRE_DETAIL_C2S_TYPE
#undef WIRE_DETAIL_S2C_TYPE

using Records = TypeList<USER_BASIC_INFO, USER_INFO_RECORD, MATCHINGROOM_USER_INFO, INGAME_USER_ZONE_INFO,
                         EQUIP_INFO, RANK_REWARD_INFO, MARKER_INFO, CATCH_MARKER_INFO, ROOM_PLAYER_INFO,
                         ROOM_MARKER_INFO, BUDDY_INFO, INVEN_INFO>;

}  // namespace wire
