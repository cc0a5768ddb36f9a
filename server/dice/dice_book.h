#pragma once

// The dice records of the server's online matches, served on the content address as /matches/{room}.
// A match's record holds its commitment from the start; the seed, the facts and the rolls join it only
// when the match is over, so a running match reveals nothing that could predict a face. The rooms write
// it on the channel's thread and the content server reads it on its own, so every access locks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/rules/dice_proof.h"

namespace server {

class DiceBook {
 public:
  static constexpr std::size_t kDefaultKeep = 4096;
  // Finished records beyond `keepFinished` are forgotten, oldest first.
  explicit DiceBook(std::size_t keepFinished = kDefaultKeep) : m_keepFinished(keepFinished) {}

  // Publishes the commitment of a match about to start; returns it.
  std::string Begin(int64_t room, const rules::DiceMatchFacts& facts, const rules::DiceSeed& seed);
  // The match is over: seed, facts and rolls become visible.
  void Finish(int64_t room, std::vector<rules::DiceRoll> rolls);
  // A finished match's record as stored (JSON), kept again after a restart; ignored when it does not
  // read as a finished record.
  void Keep(int64_t room, std::string_view json);
  // A match that ends without its result (its room closed): its record goes away unrevealed.
  void Abandon(int64_t room);

  // The record as served (running or over); none for an unknown room.
  std::optional<std::string> Json(int64_t room) const;

 private:
  struct Entry {
    rules::DiceRecord record;  // over = false until Finish; the seed is kept here but not served before
  };
  mutable std::mutex m_mutex;
  std::map<int64_t, Entry> m_entries;
  std::deque<int64_t> m_finished;  // rooms in the order they finished
  std::size_t m_keepFinished;
};

}  // namespace server
