#pragma once

// Opening a complete received packet: its header, the body unscrambled in place, and the body parsed
// into a message with the check that it ends exactly at the packet's end.

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "net/wire/binary_reader.h"
#include "net/wire/header.h"

namespace wire {

// Reads the header of a complete packet (packet.size() == its len) and, when the scrambled flag is
// set, unscrambles the body in place with the private key and the header's instant key. A private key
// of 0 leaves the body as it is.
HEADER OpenPacket(std::span<uint8_t> packet, uint32_t privateKey);

struct ParseResult {
  bool ok = false;
  std::string error;  // why the body does not fit the message, when !ok
};

// Parses the body of an opened packet into message. It fails when a read runs past the packet or
// bytes remain behind the last field.
template <class T>
ParseResult ParseBody(std::span<const uint8_t> packet, T& message) {
  XBinaryReader reader(packet);
  reader.SetPosition(HEADER::SIZE);
  message.Read(reader);
  if (reader.Failed()) return {false, reader.Error()};
  if (!reader.AtEnd()) {
    return {false, "body ends at " + std::to_string(reader.Position()) + " but the packet holds " +
                       std::to_string(reader.Size()) + " bytes"};
  }
  return {true, {}};
}

// Parses the body of an opened packet into the alternative of `message` whose id is `id` (a variant
// over messages, such as wire::MatchEvent). It fails when none of them has that id.
template <class... Ts>
ParseResult ParseBodyAs(uint16_t id, std::span<const uint8_t> packet, std::variant<Ts...>& message) {
  ParseResult result{false, "no message of the list has id " + std::to_string(id)};
  ((Ts::kPacketId == id ? (void)(result = ParseBody(packet, message.template emplace<Ts>())) : void()), ...);
  return result;
}

}  // namespace wire
