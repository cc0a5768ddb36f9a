#pragma once

// PacketLog: which server messages a receiver has handled — a count per id, the last message of each
// id and the ids in arrival order (the most recent kOrderLimit). RecordingChannelReceiver is a
// receiver that only records (and calls that handled), for tools and tests that need the receive path
// without the reactions.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "net/channel_receiver_interface.h"

class PacketLog {
 public:
  static constexpr std::size_t kOrderLimit = 256;

  template <class T>
  void Record(const T& message) {
    Entry& entry = m_entries[T::kPacketId];
    ++entry.count;
    entry.last = std::make_shared<T>(message);
    m_order.push_back(T::kPacketId);
    if (m_order.size() > kOrderLimit) m_order.pop_front();
    ++m_total;
  }

  int Count(uint16_t id) const;
  int Count(S2C id) const { return Count(ToWire(id)); }
  int Total() const { return m_total; }
  // The last message of type T, or null when none arrived.
  template <class T>
  const T* Last() const {
    const auto it = m_entries.find(T::kPacketId);
    return it == m_entries.end() ? nullptr : dynamic_cast<const T*>(it->second.last.get());
  }
  const std::deque<uint16_t>& Order() const { return m_order; }
  void Clear();

 private:
  struct Entry {
    int count = 0;
    std::shared_ptr<const wire::Message> last;
  };
  std::map<uint16_t, Entry> m_entries;
  std::deque<uint16_t> m_order;
  int m_total = 0;
};

namespace net::detail {
// Overrides HandlePacket for every type of the list: each records its message in Base::log.
template <class Base, class List>
class RecordEach;
template <class Base>
class RecordEach<Base, wire::TypeList<>> : public Base {};
template <class Base, class T, class... Rest>
class RecordEach<Base, wire::TypeList<T, Rest...>> : public RecordEach<Base, wire::TypeList<Rest...>> {
 public:
  using RecordEach<Base, wire::TypeList<Rest...>>::HandlePacket;
  HandleStatus HandlePacket(const T& message) override {
    this->log.Record(message);
    return HandleStatus::Handled;
  }
};

class RecordingBase : public IChannelReceiver {
 public:
  PacketLog log;
};
}  // namespace net::detail

class RecordingChannelReceiver final
    : public net::detail::RecordEach<net::detail::RecordingBase, wire::ServerMessages> {};
