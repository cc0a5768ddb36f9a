#pragma once

// IChannelReceiver: one HandlePacket overload per server-to-client message, generated from the
// message list so that a message added to the protocol cannot be forgotten here. Each overload says
// what it made of its message; the channel socket acts on that (see HandleStatus).

#include <cstdint>
#include <string_view>

#include "net/wire/messages.h"

// The outcome of one reaction to a received message.
enum class HandleStatus : uint8_t {
  Handled,         // the reaction ran
  WrongForState,   // the message does not fit the connection's state: the socket closes the connection
  Malformed,       // the message parsed but its content is unusable: the socket closes the connection
  NotImplemented,  // no reaction is wired for this message yet: the socket logs it (once per id)
};
inline constexpr std::size_t kHandleStatusCount = 4;

constexpr std::string_view ToString(HandleStatus status) {
  switch (status) {
    case HandleStatus::Handled: return "handled";
    case HandleStatus::WrongForState: return "wrong for state";
    case HandleStatus::Malformed: return "malformed";
    case HandleStatus::NotImplemented: return "not implemented";
  }
  return "?";
}

template <class T>
class IHandlesPacket {
 public:
  virtual ~IHandlesPacket() = default;
  virtual HandleStatus HandlePacket(const T& message) = 0;
};

template <class List>
class IReceiverOf;
template <class... Ts>
class IReceiverOf<wire::TypeList<Ts...>> : public IHandlesPacket<Ts>... {
 public:
  using IHandlesPacket<Ts>::HandlePacket...;
};

using IChannelReceiver = IReceiverOf<wire::ServerMessages>;
