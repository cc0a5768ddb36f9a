#pragma once

// Every message and record of the channel protocol, and type lists over them for code that handles
// all of them alike (the receive dispatch table, round-trip tests, the fuzz target).

#include <type_traits>
#include <variant>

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

template <class... Lists>
struct Concat {
  using type = TypeList<>;
};
template <class... As>
struct Concat<TypeList<As...>> {
  using type = TypeList<As...>;
};
template <class... As, class... Bs, class... Rest>
struct Concat<TypeList<As...>, TypeList<Bs...>, Rest...> {
  using type = typename Concat<TypeList<As..., Bs...>, Rest...>::type;
};

// The server messages of a list whose delivery passes Keep.
template <class List, bool (*Keep)(S2C)>
struct ServerFilter;
template <class... Ts, bool (*Keep)(S2C)>
struct ServerFilter<TypeList<Ts...>, Keep> {
  using type = typename Concat<std::conditional_t<Keep(Ts::kId), TypeList<Ts>, TypeList<>>...>::type;
};

template <class List>
struct VariantOf;
template <class... Ts>
struct VariantOf<TypeList<Ts...>> {
  using type = std::variant<Ts...>;
};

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
#define WIRE_DETAIL_S2C_TYPE(Id, Number, Struct, Delivery) , Struct

// Client to server, in id order (CS_CLIENT_ALIVE_SND has no message).
using ClientMessages = detail::DropVoid<TypeList<>, void WIRE_CLIENT_MESSAGES(WIRE_DETAIL_C2S_TYPE)>::type;

// Server to client, in id order: one message per id of the S2C table.
using ServerMessages = detail::DropVoid<TypeList<>, void WIRE_SERVER_MESSAGES(WIRE_DETAIL_S2C_TYPE)>::type;

// The server messages the client's running match plays in order (Delivery Match or MatchAndNow), and
// the event its queue holds: one of those messages, as it arrived.
using MatchEventMessages = detail::ServerFilter<ServerMessages, &IsMatchEvent>::type;
using MatchEvent = detail::VariantOf<MatchEventMessages>::type;

#undef WIRE_DETAIL_C2S_TYPE
#undef WIRE_DETAIL_S2C_TYPE

using Records = TypeList<USER_BASIC_INFO, USER_INFO_RECORD, MATCHINGROOM_USER_INFO, INGAME_USER_ZONE_INFO,
                         EQUIP_INFO, RANK_REWARD_INFO, MARKER_INFO, CATCH_MARKER_INFO, ROOM_PLAYER_INFO,
                         ROOM_MARKER_INFO, BUDDY_INFO, INVEN_INFO>;

}  // namespace wire
