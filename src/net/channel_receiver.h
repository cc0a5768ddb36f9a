#pragma once

// Channel_Receiver: what the client does with each server message, called by the channel socket once
// the message is parsed. Its dispatch comes from the message list: every message is first recorded
// (PacketLog: a count per id and the last message, readable by tests and tools), then, by the
// message's Delivery, queued as an event of the running match (the room shell's Enqueue; the online
// match driver plays it) and/or given its reaction at once (React). Each returns what it made of the
// message (HandleStatus). The reactions live in one file per message group:
// channel_receiver_<group>.cpp.

#include <functional>

#include "engine/component.h"
#include "engine/services.h"
#include "net/account_shell.h"
#include "net/channel_receiver_interface.h"
#include "net/economy_shell.h"
#include "net/packet_log.h"
#include "net/social_shell.h"
#include "net/room_shell.h"

class NetworkHandler;

class Channel_Receiver : public eng::Component,
                         public eng::Service<Channel_Receiver, "manager_network">,
                         public IChannelReceiver {
 public:
  // One HandlePacket per server message, made from the message list (net/wire/message_table.h); each
  // runs Receive below.
#define NET_DETAIL_RECEIVE(Id, Number, Struct, Delivery) \
  HandleStatus HandlePacket(const Struct& message) override { return Receive(message); }
  WIRE_SERVER_MESSAGES(NET_DETAIL_RECEIVE)
#undef NET_DETAIL_RECEIVE

  // The application shell the login and account reactions act on (see net/account_shell.h). The
  // provider is asked on every use, so a shell that goes away is never called.
  void SetAccountShell(std::function<IAccountShell*()> provider) { m_accountShell = std::move(provider); }

  // The friends store the friends and invitation reactions act on (see net/social_shell.h).
  void SetSocialShell(std::function<ISocialShell*()> provider) { m_socialShell = std::move(provider); }
  // The shell the room and match reactions act on (see net/room_shell.h), asked on every use.
  void SetRoomShell(std::function<IRoomShell*()> provider) { m_roomShell = std::move(provider); }
  // The shell's economy screens the economy reactions act on (see net/economy_shell.h).
  void SetEconomyShell(std::function<IEconomyShell*()> provider) { m_economyShell = std::move(provider); }

  const PacketLog& log() const { return m_log; }
  void ClearLog() { m_log.Clear(); }

 private:
  NetworkHandler* Handler() const;
  IAccountShell* AccountShell(const char* reaction) const;
  // The registration and edit answers: on success the profile popup closes, the account record is
  // taken and `onSuccess` runs; a taken nickname keeps the popup open with its box.
  HandleStatus AnswerProfile(const char* reaction, int16_t code, const USER_BASIC_INFO& info,
                             void (IAccountShell::*onSuccess)());
  ISocialShell* SocialShell(const char* reaction) const;
  IRoomShell* RoomShell() const { return m_roomShell ? m_roomShell() : nullptr; }
  IEconomyShell* EconomyShell(const char* reaction) const;
  void CloseSmallOverlay() const;
  // Every message is recorded first. A match event goes to the room shell's queue (the running match
  // plays it in order); a message with a reaction then gets it (React, declared below for every
  // message whose Delivery is Now or MatchAndNow). What the socket answers itself reaches the receiver
  // only when a test hands it over: it is recorded and reported as having no reaction.
  template <class T>
  HandleStatus Receive(const T& message) {
    m_log.Record(message);
    if constexpr (T::kDelivery == wire::Delivery::Socket) {
      return HandleStatus::NotImplemented;
    } else {
      if constexpr (wire::IsMatchEvent(T::kId)) {
        if (IRoomShell* shell = RoomShell()) shell->Enqueue(message);
      }
      if constexpr (wire::HasReaction(T::kId)) {
        return React(message);
      } else {
        return HandleStatus::Handled;
      }
    }
  }

  // The reactions, one per message that has one; written in channel_receiver_<group>.cpp.
#define NET_DETAIL_REACT_Socket(Struct)
#define NET_DETAIL_REACT_Now(Struct) HandleStatus React(const Struct& message);
#define NET_DETAIL_REACT_Match(Struct)
#define NET_DETAIL_REACT_MatchAndNow(Struct) HandleStatus React(const Struct& message);
#define NET_DETAIL_REACT(Id, Number, Struct, Delivery) NET_DETAIL_REACT_##Delivery(Struct)
  WIRE_SERVER_MESSAGES(NET_DETAIL_REACT)
#undef NET_DETAIL_REACT
#undef NET_DETAIL_REACT_Socket
#undef NET_DETAIL_REACT_Now
#undef NET_DETAIL_REACT_Match
#undef NET_DETAIL_REACT_MatchAndNow

  PacketLog m_log;
  std::function<IAccountShell*()> m_accountShell;
  std::function<ISocialShell*()> m_socialShell;
  std::function<IRoomShell*()> m_roomShell;
  std::function<IEconomyShell*()> m_economyShell;
  bool m_joinMoved = false;  // the shell took the join to the room's channel: its refusal is not shown
};
