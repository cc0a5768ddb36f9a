/*
 * Keeps one record per room under a mutex and moves it from running to finished. Begin stores the
 * record, then either Finish completes it or Abandon drops it; Keep adds records that are already
 * finished. Finished rooms also enter a queue, whose oldest entries are erased once it exceeds the
 * limit, while running rooms are not counted.
 */
#include "dice/dice_book.h"

namespace server {

std::string DiceBook::Begin(int64_t room, const rules::DiceMatchFacts& facts, const rules::DiceSeed& seed) {
  Entry e;
  e.record.room = room;
  e.record.facts = facts;
  // Must come before the commitment, which is computed over these facts, room included.
  e.record.facts.room = room;
  e.record.seed = seed;
  e.record.commitment = rules::DiceCommitment(seed, e.record.facts);
  const std::string commitment = e.record.commitment;
  std::lock_guard lock(m_mutex);
  m_entries[room] = std::move(e);
  return commitment;
}

void DiceBook::Finish(int64_t room, std::vector<rules::DiceRoll> rolls) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(room);
  // A repeated Finish stops here, so it cannot replace the rolls or queue the room twice.
  if (it == m_entries.end() || it->second.record.over) return;
  it->second.record.rolls = std::move(rolls);
  it->second.record.over = true;
  m_finished.push_back(room);
  while (m_finished.size() > m_keepFinished) {
    m_entries.erase(m_finished.front());
    m_finished.pop_front();
  }
}

void DiceBook::Keep(int64_t room, std::string_view json) {
  std::string error;
  auto record = rules::DiceRecordFromJson(json, &error);
  if (!record || !record->over || record->room != room) return;
  std::lock_guard lock(m_mutex);
  // A record already in the book, running or over, wins over the stored one.
  if (m_entries.count(room)) return;
  m_entries[room] = Entry{std::move(*record)};
  m_finished.push_back(room);
  while (m_finished.size() > m_keepFinished) {
    m_entries.erase(m_finished.front());
    m_finished.pop_front();
  }
}

void DiceBook::Abandon(int64_t room) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(room);
  if (it != m_entries.end() && !it->second.record.over) m_entries.erase(it);
}

std::optional<std::string> DiceBook::Json(int64_t room) const {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(room);
  if (it == m_entries.end()) return std::nullopt;
  // DiceRecordToJson writes only room, state and commitment while the record is not over.
  return rules::DiceRecordToJson(it->second.record);
}

}  // namespace server
