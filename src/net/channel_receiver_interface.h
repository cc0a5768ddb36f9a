#pragma once

// IChannelReceiver: one HandlePacket overload per server-to-client message, generated from the
// message list so that a message added to the protocol cannot be forgotten here.

#include "net/wire/messages.h"

template <class T>
class IHandlesPacket {
 public:
  virtual ~IHandlesPacket() = default;
  virtual void HandlePacket(const T& message) = 0;
};

template <class List>
class IReceiverOf;
template <class... Ts>
class IReceiverOf<wire::TypeList<Ts...>> : public IHandlesPacket<Ts>... {
 public:
  using IHandlesPacket<Ts>::HandlePacket...;
};

using IChannelReceiver = IReceiverOf<wire::ServerMessages>;
