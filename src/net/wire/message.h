#pragma once

// The base of every message: a body that can be written and read, tagged with its id. A message lists
// its fields once with WIRE_MESSAGE(Name, fields...) (or writes FieldsOf and uses
// WIRE_MESSAGE_FROM_FIELDSOF(Name) when part of the layout depends on an earlier field, see
// net/wire/fields.h); Write and Read both follow that list, and Read enforces its limits.

#include <cstdint>

#include "net/wire/binary_interfaces.h"
#include "net/wire/binary_reader.h"
#include "net/wire/binary_writer.h"
#include "net/wire/fields.h"
#include "net/wire/message_ids.h"

namespace wire {

class Message : public IXBinaryWritable, public IXBinaryReadable {
 public:
  virtual uint16_t PacketId() const = 0;
  // A message base holds no data: two bases always compare equal, so messages can default ==.
  bool operator==(const Message&) const { return true; }
};

// A client-to-server message (the CS_ family).
template <C2S Id>
struct ClientMessage : Message {
  static constexpr C2S kId = Id;
  static constexpr uint16_t kPacketId = ToWire(Id);
  static constexpr S2C kAnswer = AnswerOf(Id);  // S2C::None when nothing answers it
  static constexpr Wait kWait = WaitOf(Id);
  uint16_t PacketId() const final { return kPacketId; }
  bool operator==(const ClientMessage&) const = default;
};

// A server-to-client message (the SC_ family).
template <S2C Id>
struct ServerMessage : Message {
  static constexpr S2C kId = Id;
  static constexpr uint16_t kPacketId = ToWire(Id);
  static constexpr Delivery kDelivery = DeliveryOf(Id);
  uint16_t PacketId() const final { return kPacketId; }
  bool operator==(const ServerMessage&) const = default;
};

}  // namespace wire

#define WIRE_DETAIL_MESSAGE_IO(Name)                                                  \
  void Write(XBinaryWriter& w) const override {                                       \
    Fields([&w](const auto&... f) { (w.Write(f), ...); });                            \
  }                                                                                   \
  void Read(XBinaryReader& r) override {                                              \
    Fields([&r](const auto&... f) { (r.Read(f), ...); });                             \
  }                                                                                   \
  bool operator==(const Name&) const = default;

#define WIRE_MESSAGE(Name, ...)                                                       \
  WIRE_DETAIL_FIELDS_LIST(__VA_ARGS__)                                                \
  WIRE_DETAIL_MESSAGE_IO(Name)

#define WIRE_MESSAGE_FROM_FIELDSOF(Name)                                              \
  WIRE_DETAIL_FIELDS_FROM_FIELDSOF                                                    \
  WIRE_DETAIL_MESSAGE_IO(Name)
