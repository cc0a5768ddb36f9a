/*
 * Queries and resets the log; an id never recorded counts as zero.
 */
#include "net/packet_log.h"

int PacketLog::Count(uint16_t id) const {
  const auto it = m_entries.find(id);
  return it == m_entries.end() ? 0 : it->second.count;
}

void PacketLog::Clear() {
  m_entries.clear();
  m_order.clear();
  m_total = 0;
}
