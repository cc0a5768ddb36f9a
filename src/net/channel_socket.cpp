/*
 * Turns the channel's byte stream into typed messages for the receiver. OnRead cuts one frame,
 * ProcessPacket finds the routine for its id, and HandlePacketStream opens and parses the body
 * before handing over the message. The returned HandleStatus goes to ActOn, which counts it and
 * decides whether the connection may continue. The routine table is filled in the constructor, so
 * it is ready before any data is read. The owner follows events through optional hooks, each
 * tested before use.
 */
#include "net/channel_socket.h"

#include <exception>
#include <span>
#include <type_traits>

#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"
#include "util/debug_util.h"

ChannelSocket::ChannelSocket(ReceiverSource receiver, Hooks hooks)
    : net_process(std::move(receiver)), m_hooks(std::move(hooks)) {
  Initialize();
}

void ChannelSocket::Initialize() {
  // Walks the server message list at compile time, so a message added to the list gets its routine
  // without a change here. The lambda receives a tag object and takes the message type from it.
  wire::ForEachType(wire::ServerMessages{}, [this](auto type) { Register<typename decltype(type)::type>(); });
}

template <class T>
void ChannelSocket::Register() {
  Routine& slot = s_callbackMap[T::kPacketId];
  if (slot) {
    DebugUtil::Error("[ChannelSocket] packet {0} is registered twice; the first registration stays", T::kPacketId);
    return;
  }
  // Each slot points to an instantiation for one message type; this is where a runtime id becomes
  // a static type.
  slot = &ChannelSocket::HandlePacketStream<T>;
}

// Only the first size bytes are sent; the stream may be larger than the assembled packet.
void ChannelSocket::Send(const AssembledBuffer& buffer) { TCPSocket::Send(buffer.stream.data(), buffer.size); }

// The result tells how many bytes were used: 0 means wait for more, -1 means the stream is
// unusable and was closed. With 50 bytes waiting and a first frame of 20, it handles that frame
// and returns 20, leaving 30.
int ChannelSocket::OnRead(uint8_t* data, int dataLen) {
  const wire::Frame frame = wire::FindFrame(std::span<const uint8_t>(data, static_cast<std::size_t>(dataLen)));
  switch (frame.status) {
    case wire::FrameStatus::Incomplete:
      return 0;
    case wire::FrameStatus::BadLength:
      DebugUtil::Error("[ChannelSocket] packet length {0} is outside {1}..{2}", frame.len, HEADER::SIZE,
                       HEADER::MAX_PACKET_SIZE);
      Close(ToCode(SOCKET_ERROR::receive_head_size_wrong));
      return -1;
    case wire::FrameStatus::Complete:
      break;
  }
  // Runs before the id is checked, so even a packet without a routine counts as a sign of life.
  if (m_hooks.packetArrived) m_hooks.packetArrived(frame.pktId);
  ProcessPacket(frame.pktId, data, frame.len);
  return frame.len;
}

void ChannelSocket::ProcessPacket(uint16_t pktId, uint8_t* data, int dataLen) {
  // Tested before the table is indexed. An id out of range closes the connection, while a valid id
  // with no routine below is only logged and skipped.
  if (pktId > ToWire(S2C::__MAX__)) {
    DebugUtil::Error("[ChannelSocket] packet id {0} is above the id table", pktId);
    Close(ToCode(SOCKET_ERROR::packet_id_invalid));
    return;
  }
  const Routine routine = s_callbackMap[pktId];
  if (!routine) {
    DebugUtil::Error(">> [WARNNING] ProcessPacket() : {0} is not added to s_callbackMap.", pktId);
    return;
  }
  // An exception from a reaction stops here: it costs that one packet, and the connection stays
  // open.
  try {
    routine(*this, data, dataLen);
  } catch (const std::exception& e) {
    DebugUtil::Error("[ChannelSocket] handling packet {0} failed: {1}", pktId, e.what());
  } catch (...) {
    DebugUtil::Error("[ChannelSocket] handling packet {0} failed: unknown exception", pktId);
  }
}

template <class T>
void ChannelSocket::HandlePacketStream(ChannelSocket& socket, uint8_t* stream, int size) {
  const std::span<uint8_t> packet(stream, static_cast<std::size_t>(size));
  // Works on the received bytes in place, hence the writable span, and must come before ParseBody,
  // which reads the opened body.
  wire::OpenPacket(packet, socket.m_privateKey);
  T message;
  const wire::ParseResult result = wire::ParseBody(std::span<const uint8_t>(packet), message);
  if (!result.ok) {
    DebugUtil::Error(">> packet {0} : parsing stream error !", T::kPacketId);
    DebugUtil::Error("[ChannelSocket] {0}", result.error);
    socket.Close(ToCode(SOCKET_ERROR::packet_parsing_error));
    return;
  }
  socket.ActOn(T::kPacketId, socket.HandlePacket(message));
}

template <class T>
HandleStatus ChannelSocket::HandlePacket(const T& message) {
  // An error notice and the alive answer do not reach the receiver; the notice tells the socket's
  // owner why the server is about to close.
  if constexpr (std::is_same_v<T, SC_PACK_ERROR_CODE>) {
    if (m_hooks.serverNotice) m_hooks.serverNotice(message.sErrorCode);
    return HandleStatus::Handled;
  } else if constexpr (std::is_same_v<T, SC_CLIENT_ALIVE_RET>) {
    return HandleStatus::Handled;
  } else {
    // Stops the build when a message meant for the socket has no branch above, instead of letting
    // it slip through to the receiver.
    static_assert(T::kDelivery != wire::Delivery::Socket,
                  "the message list delivers this message to the socket: answer it above");
    // Fetched for each packet, so a receiver that is replaced or removed takes effect with the
    // next one.
    IChannelReceiver* receiver = net_process ? net_process() : nullptr;
    if (!receiver) {
      DebugUtil::Warning("[ChannelSocket] no receiver for packet {0}", T::kPacketId);
      return HandleStatus::NotImplemented;
    }
    return receiver->HandlePacket(message);
  }
}

// Handled and NotImplemented keep the connection; WrongForState and Malformed close it, each with
// its own code. The count is raised first, so it includes the packet that ends the connection.
void ChannelSocket::ActOn(uint16_t pktId, HandleStatus status) {
  ++m_statusCounts[static_cast<std::size_t>(status)];
  switch (status) {
    case HandleStatus::Handled:
      return;
    case HandleStatus::NotImplemented:
      // Warns on the first packet of an id only: after three of them the count is 3 and the log
      // holds one warning.
      if (m_unwiredCounts[pktId]++ == 0) {
        DebugUtil::Warning("[ChannelSocket] packet {0} ({1}) has no reaction yet", pktId, wire::S2CName(pktId));
      }
      return;
    case HandleStatus::WrongForState:
      DebugUtil::Error("[ChannelSocket] packet {0} ({1}) does not fit the connection's state", pktId,
                       wire::S2CName(pktId));
      Close(ToCode(SOCKET_ERROR::message_wrong_for_state));
      return;
    case HandleStatus::Malformed:
      DebugUtil::Error("[ChannelSocket] packet {0} ({1}) carries unusable content", pktId, wire::S2CName(pktId));
      Close(ToCode(SOCKET_ERROR::packet_parsing_error));
      return;
  }
}

// Ids beyond the table give 0 instead of reading past its end.
int ChannelSocket::UnwiredCount(uint16_t pktId) const {
  return pktId < m_unwiredCounts.size() ? m_unwiredCounts[pktId] : 0;
}

void ChannelSocket::OnClose(int errCode) {
  DebugUtil::Log("[ChannelSocket] closed with code {0}", errCode);
  // A close without error and one made by the server are final. Other codes, such as
  // packet_parsing_error, ask the owner to reconnect.
  if (errCode == ToCode(SOCKET_ERROR::none) || errCode == ToCode(SOCKET_ERROR::closed_by_serverside)) return;
  if (m_hooks.reconnect) m_hooks.reconnect("(ch-sc)");
}

void ChannelSocket::OnErrorMessage(const std::string& text) {
  DebugUtil::Warning("[ChannelSocket] {0}", text);
  if (m_hooks.errorMessage) m_hooks.errorMessage(text);
}
