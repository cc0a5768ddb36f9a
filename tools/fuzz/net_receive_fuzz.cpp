// Fuzzes the receive path of the channel connection.
//
// Input: byte 0 bit 0 = a private key is set, bit 1 = the receiver answers with statuses chosen by
// the input (so some messages close the connection) instead of "handled", bits 2..7 = a seed for
// those answers; bytes 1..4 = the key (little-endian); byte 5 = the size of the pieces the stream
// arrives in (0: one byte at a time); then the stream itself.
//
// Checks:
// 1. The stream is fed to a ChannelSocket (framing, header checks, unscrambling, parsing, limits,
//    dispatch, the receiver's answer) three times: all at once, in pieces of the chosen size and one
//    byte at a time. Every run must dispatch the same messages, in the same order and with the same
//    content, and end with the same close code: the chunking of a stream never changes its meaning.
//    A key answer installs its key on the socket, as the real receiver does.
// 2. The same bytes are parsed as the body of every message of both directions. Every server
//    message that parses is assembled by the real PacketAssembler under the input's key (changing
//    to the key of any key answer among them, as the connection does) into one stream; fed to a
//    socket holding the starting key, in pieces, that stream must dispatch exactly those messages in
//    order, leave nothing buffered and keep the connection open. Every client message that parses
//    is assembled the same way and must frame, open and parse back into the same message.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "net/channel_receiver_interface.h"
#include "net/channel_socket.h"
#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail() { __builtin_trap(); }

template <class T>
Bytes BodyOf(const T& message) {
  Bytes bytes(HEADER::MAX_PACKET_SIZE);
  XBinaryWriter writer(bytes);
  message.Write(writer);
  if (writer.Failed()) Fail();  // whatever was read from at most one packet writes back
  bytes.resize(writer.Position());
  return bytes;
}

struct Dispatched {
  uint16_t id;
  Bytes body;
  bool operator==(const Dispatched&) const = default;
};

// Keeps every message it is handed, as its id and written body.
class KeeperBase : public IChannelReceiver {
 public:
  std::vector<Dispatched> seen;
  ChannelSocket* socket = nullptr;
  bool chooseStatus = false;
  uint8_t statusSeed = 0;

  template <class T>
  HandleStatus Keep(const T& message) {
    seen.push_back({T::kPacketId, BodyOf(message)});
    if constexpr (std::is_same_v<T, SC_ENCRYPT_KEY_RES>) {
      if (message.sErrorCode == 0 && socket) socket->m_privateKey = message.iEncryptKey;
    }
    if (!chooseStatus) return HandleStatus::Handled;
    return static_cast<HandleStatus>((T::kPacketId + statusSeed) % kHandleStatusCount);
  }
};

template <class Base, class List>
class KeepEach;
template <class Base>
class KeepEach<Base, wire::TypeList<>> : public Base {};
template <class Base, class T, class... Rest>
class KeepEach<Base, wire::TypeList<T, Rest...>> : public KeepEach<Base, wire::TypeList<Rest...>> {
 public:
  using KeepEach<Base, wire::TypeList<Rest...>>::HandlePacket;
  HandleStatus HandlePacket(const T& message) override { return this->Keep(message); }
};
using Keeper = KeepEach<KeeperBase, wire::ServerMessages>;

struct Outcome {
  std::vector<Dispatched> seen;
  std::optional<int> closeCode;
  std::size_t buffered = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Run(std::span<const uint8_t> stream, std::size_t piece, uint32_t key, bool chooseStatus, uint8_t seed) {
  Keeper keeper;
  ChannelSocket socket([&keeper]() -> IChannelReceiver* { return &keeper; });
  keeper.socket = &socket;
  keeper.chooseStatus = chooseStatus;
  keeper.statusSeed = seed;
  socket.m_privateKey = key;
  for (std::size_t at = 0; at < stream.size() && !socket.IsClosed(); at += piece) {
    socket.ProcessReceived(stream.subspan(at, std::min(piece, stream.size() - at)));
    if (socket.BufferedBytes() >= HEADER::MAX_PACKET_SIZE) Fail();  // never holds a whole max packet
  }
  return {std::move(keeper.seen), socket.CloseCode(), socket.BufferedBytes()};
}

// The stream of server packets built by the assembler, and what it must dispatch.
struct Assembled {
  Bytes stream;
  std::vector<Dispatched> expected;
  uint32_t key = 0;  // the key in force after the packets so far
  int32_t numbering = 0;
};

uint32_t InstantKey(uint32_t key, int32_t numbering) {
  return key * 2654435761u + static_cast<uint32_t>(numbering) * 40503u + 1;
}

template <class T>
void AssembleIfParses(std::span<const uint8_t> packet, Assembled& out) {
  T message;
  if (!wire::ParseBody(packet, message).ok) return;
  Bytes built(HEADER::MAX_PACKET_SIZE);
  ++out.numbering;
  const std::size_t size =
      PacketAssembler::AssembleInto(built, T::kPacketId, out.numbering, out.key, InstantKey(out.key, out.numbering),
                                    message);
  if (size == 0) return;  // the body does not fit into one packet
  built.resize(size);
  out.stream.insert(out.stream.end(), built.begin(), built.end());
  const bool dropped = std::is_same_v<T, SC_PACK_ERROR_CODE> || std::is_same_v<T, SC_CLIENT_ALIVE_RET>;
  if (!dropped) out.expected.push_back({T::kPacketId, BodyOf(message)});
  if constexpr (std::is_same_v<T, SC_ENCRYPT_KEY_RES>) {
    if (message.sErrorCode == 0) out.key = message.iEncryptKey;
  }
}

template <class T>
void RoundTripClientMessage(std::span<const uint8_t> packet, uint32_t key) {
  T message;
  if (!wire::ParseBody(packet, message).ok) return;
  Bytes built(HEADER::MAX_PACKET_SIZE);
  const std::size_t size = PacketAssembler::AssembleInto(built, T::kPacketId, 7, key, InstantKey(key, 7), message);
  if (size == 0) return;
  built.resize(size);
  const wire::Frame frame = wire::FindFrame(built);
  if (frame.status != wire::FrameStatus::Complete || frame.len != size || frame.pktId != T::kPacketId) Fail();
  wire::OpenPacket(built, key);
  T again;
  if (!wire::ParseBody(std::span<const uint8_t>(built), again).ok || !(again == message)) Fail();
}

template <class... Ts>
void AssembleServerMessages(wire::TypeList<Ts...>, std::span<const uint8_t> packet, Assembled& out) {
  (AssembleIfParses<Ts>(packet, out), ...);
}

template <class... Ts>
void RoundTripClientMessages(wire::TypeList<Ts...>, std::span<const uint8_t> packet, uint32_t key) {
  (RoundTripClientMessage<Ts>(packet, key), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const bool hasKey = (data[0] & 1) != 0;
  const bool chooseStatus = (data[0] & 2) != 0;
  const auto seed = static_cast<uint8_t>(data[0] >> 2);
  const uint32_t key = hasKey ? (static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                                 static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24)
                              : 0;
  const std::size_t piece = data[5] == 0 ? 1 : data[5];
  const std::span<const uint8_t> stream(data + 6, size - 6);

  // 1. The chunking does not change what the stream means.
  const Outcome whole = Run(stream, std::max<std::size_t>(stream.size(), 1), key, chooseStatus, seed);
  if (!(Run(stream, piece, key, chooseStatus, seed) == whole)) Fail();
  if (piece != 1 && !(Run(stream, 1, key, chooseStatus, seed) == whole)) Fail();

  // 2. Packets built by the assembler are accepted.
  Bytes packet(HEADER::SIZE + stream.size());
  std::copy(stream.begin(), stream.end(), packet.begin() + HEADER::SIZE);
  Assembled assembled;
  assembled.key = key;
  AssembleServerMessages(wire::ServerMessages{}, packet, assembled);
  const Outcome accepted = Run(assembled.stream, piece, key, /*chooseStatus=*/false, 0);
  if (accepted.seen != assembled.expected || accepted.closeCode || accepted.buffered != 0) Fail();
  RoundTripClientMessages(wire::ClientMessages{}, packet, key);
  return 0;
}
