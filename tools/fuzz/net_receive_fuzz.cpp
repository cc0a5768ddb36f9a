// Fuzzes the receive path of the channel connection.
//
// Input: byte 0 bit 0 = a private key is set, bytes 1..4 = that key (little-endian), byte 5 = the
// size of the pieces the stream arrives in (0: all at once), then the stream itself. The stream is fed
// to a ChannelSocket (framing, header checks, unscrambling, parsing, dispatch), and the same bytes are
// parsed directly as the body of every message of both directions. A body that parses must write
// back into a form that parses to the same message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/channel_socket.h"
#include "net/packet_log.h"
#include "net/wire/messages.h"
#include "net/wire/packet_parser.h"

namespace {

template <class T>
void ParseAsEveryMessage(std::span<const uint8_t> body) {
  std::vector<uint8_t> packet(HEADER::SIZE + body.size());
  std::copy(body.begin(), body.end(), packet.begin() + HEADER::SIZE);
  T message;
  if (!wire::ParseBody(std::span<const uint8_t>(packet), message).ok) return;

  std::vector<uint8_t> rewritten(HEADER::SIZE + 2 * body.size() + 16);
  XBinaryWriter writer(std::span<uint8_t>(rewritten).subspan(HEADER::SIZE));
  message.Write(writer);
  if (writer.Failed()) __builtin_trap();
  rewritten.resize(HEADER::SIZE + writer.Position());
  T again;
  if (!wire::ParseBody(std::span<const uint8_t>(rewritten), again).ok || !(again == message)) __builtin_trap();
}

template <class... Ts>
void ParseAll(wire::TypeList<Ts...>, std::span<const uint8_t> body) {
  (ParseAsEveryMessage<Ts>(body), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const bool hasKey = (data[0] & 1) != 0;
  const uint32_t key = static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                       static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24;
  const std::size_t piece = data[5] == 0 ? size : data[5];
  const std::span<const uint8_t> stream(data + 6, size - 6);

  RecordingChannelReceiver receiver;
  ChannelSocket socket([&receiver]() -> IChannelReceiver* { return &receiver; });
  socket.m_privateKey = hasKey ? key : 0;
  for (std::size_t at = 0; at < stream.size() && !socket.IsClosed(); at += piece) {
    socket.ProcessReceived(stream.subspan(at, std::min(piece, stream.size() - at)));
    if (socket.BufferedBytes() >= HEADER::MAX_PACKET_SIZE) __builtin_trap();  // never holds a whole max packet
  }

  ParseAll(wire::ServerMessages{}, stream);
  ParseAll(wire::ClientMessages{}, stream);
  return 0;
}
