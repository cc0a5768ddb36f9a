#pragma once

// The message ids of the channel connection, one enum per direction, made from the message list
// (net/wire/message_table.h). Many numbers are used in both directions (a request and its answer
// share their number).

#include <cstdint>
#include <string_view>

#include "net/wire/message_table.h"

#define WIRE_DETAIL_C2S_ENUM(Id, Number, Struct, Answer, Wait) Id = Number,
#define WIRE_DETAIL_S2C_ENUM(Id, Number, Struct, Delivery) Id = Number,

enum class C2S : uint16_t {
  None = 0,
  WIRE_CLIENT_MESSAGES(WIRE_DETAIL_C2S_ENUM)
  __MAX__ = 731,
};

enum class S2C : uint16_t {
  None = 0,
  WIRE_SERVER_MESSAGES(WIRE_DETAIL_S2C_ENUM)
  __MAX__ = 731,
};

#undef WIRE_DETAIL_C2S_ENUM
#undef WIRE_DETAIL_S2C_ENUM

constexpr uint16_t ToWire(C2S id) { return static_cast<uint16_t>(id); }
constexpr uint16_t ToWire(S2C id) { return static_cast<uint16_t>(id); }

namespace wire {

// What the client shows while a request's answer is due.
enum class Wait : uint8_t { None, Small, Large };

// The answer of a request (S2C::None when nothing answers it) and how the client waits for it.
constexpr S2C AnswerOf(C2S id) {
  switch (id) {
#define WIRE_DETAIL_ANSWER(Id, Number, Struct, Answer, Wait) \
  case C2S::Id:                                              \
    return S2C::Answer;
    WIRE_CLIENT_MESSAGES(WIRE_DETAIL_ANSWER)
#undef WIRE_DETAIL_ANSWER
    default:
      return S2C::None;
  }
}

constexpr Wait WaitOf(C2S id) {
  switch (id) {
#define WIRE_DETAIL_WAIT(Id, Number, Struct, Answer, WaitKind) \
  case C2S::Id:                                                \
    return Wait::WaitKind;
    WIRE_CLIENT_MESSAGES(WIRE_DETAIL_WAIT)
#undef WIRE_DETAIL_WAIT
    default:
      return Wait::None;
  }
}

// Where the client takes a server message (the Delivery column of WIRE_SERVER_MESSAGES).
enum class Delivery : uint8_t {
  Socket,       // the channel socket answers it itself; the receiver only counts it
  Now,          // the receiver reacts at once
  Match,        // queued for the running match, whose event queue plays it in order
  MatchAndNow,  // queued for the match, and a reaction at once as well
};

constexpr Delivery DeliveryOf(S2C id) {
  switch (id) {
#define WIRE_DETAIL_DELIVERY(Id, Number, Struct, DeliveryKind) \
  case S2C::Id:                                                \
    return Delivery::DeliveryKind;
    WIRE_SERVER_MESSAGES(WIRE_DETAIL_DELIVERY)
#undef WIRE_DETAIL_DELIVERY
    default:
      return Delivery::Socket;
  }
}
constexpr bool IsMatchEvent(S2C id) {
  return DeliveryOf(id) == Delivery::Match || DeliveryOf(id) == Delivery::MatchAndNow;
}
constexpr bool HasReaction(S2C id) {
  return DeliveryOf(id) == Delivery::Now || DeliveryOf(id) == Delivery::MatchAndNow;
}

// The table name of an id ("CS_LOGIN_REQ"), or empty when the number is not in that table.
std::string_view C2SName(uint16_t id);
std::string_view S2CName(uint16_t id);
bool IsKnownC2S(uint16_t id);
bool IsKnownS2C(uint16_t id);

}  // namespace wire
