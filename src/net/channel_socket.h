#pragma once

// ChannelSocket: the connection to the channel server. It finds packet boundaries in the received
// stream, checks each header, unscrambles the body with the connection's private key, parses it into
// the message registered for its id and hands the message to the receiver. The receiver's answer
// decides what follows: a message wrong for the connection's state or with unusable content closes
// the connection; a message without a wired reaction is logged the first time its id arrives. The
// socket counts the answers, for tests and tools.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "net/channel_receiver_interface.h"
#include "net/tcp_socket.h"
#include "net/wire/packet_assembler.h"

class ChannelSocket : public TCPSocket {
 public:
  // Where the socket reports to. Every hook may be empty.
  struct Hooks {
    // A complete packet with this id arrived (before it is dispatched, whatever its outcome).
    std::function<void(uint16_t pktId)> packetArrived;
    // The connection was lost (OnClose with a code other than 0 and -2); the reason text.
    std::function<void(const std::string& reason)> reconnect;
    // A socket or connect failure, as text (for the log: the player is told in plain words elsewhere).
    std::function<void(const std::string& text)> errorMessage;
    // The server's notice before it closes on purpose (SC_PACK_ERROR_CODE, wire/close_notice.h).
    std::function<void(int16_t code)> serverNotice;
  };
  // The receiver is looked up for every message, so a destroyed receiver is never called.
  using ReceiverSource = std::function<IChannelReceiver*()>;

  explicit ChannelSocket(ReceiverSource receiver, Hooks hooks = {});

  // Registers the handler routine of every server message (called by the constructor).
  void Initialize();
  void Send(const AssembledBuffer& buffer);

  uint32_t m_privateKey = 0;  // 0 until the key exchange sets it

  // How many dispatched messages the receiver answered with this status.
  int StatusCount(HandleStatus status) const { return m_statusCounts[static_cast<std::size_t>(status)]; }
  // How many messages of this id had no wired reaction.
  int UnwiredCount(uint16_t pktId) const;

 protected:
  int OnRead(uint8_t* data, int dataLen) override;
  void OnClose(int errCode) override;
  void OnErrorMessage(const std::string& text) override;

 private:
  using Routine = void (*)(ChannelSocket& socket, uint8_t* stream, int size);

  void ProcessPacket(uint16_t pktId, uint8_t* data, int dataLen);
  template <class T>
  void Register();
  template <class T>
  static void HandlePacketStream(ChannelSocket& socket, uint8_t* stream, int size);
  template <class T>
  HandleStatus HandlePacket(const T& message);
  void ActOn(uint16_t pktId, HandleStatus status);

  ReceiverSource net_process;
  Hooks m_hooks;
  std::array<Routine, ToWire(S2C::__MAX__) + 1> s_callbackMap{};
  std::array<int, kHandleStatusCount> m_statusCounts{};
  std::array<int, ToWire(S2C::__MAX__) + 1> m_unwiredCounts{};
};
