/*
 * Turns a secret seed into die faces that can be recomputed later, and tests a finished match's
 * record against them. The seed feeds two separate derivations: one hashes it with the match's
 * facts into the commitment, the other mixes it with a roll's position to give a face. The record
 * travels as JSON, and the check repeats both derivations on it and gathers the differences as
 * findings, which are then put into words. Functions that call libsodium initialise it themselves,
 * so callers need no set-up. The hashed text and message layout are part of the proof: changing a
 * byte of either makes existing records fail.
 */
#include "match/rules/dice_proof.h"

#include <sodium.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rules {

namespace {

void EnsureSodium() {
  // Idempotent and thread-safe; a failure leaves libsodium unusable, which no caller can recover from.
  if (sodium_init() < 0) std::abort();
}

// Shifting, rather than copying memory, gives the same bytes on every host: 258 over 4 bytes
// becomes 2, 1, 0, 0. `bytes` must not exceed 8, since a 64-bit value can't be shifted by 64 or
// more.
void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

const char* KindName(DiceMismatch::Kind kind) {
  switch (kind) {
    case DiceMismatch::Kind::NotRevealed: return "not-revealed";
    case DiceMismatch::Kind::Commitment: return "commitment";
    case DiceMismatch::Kind::Index: return "index";
    case DiceMismatch::Kind::Player: return "player";
    case DiceMismatch::Kind::Face: return "face";
    case DiceMismatch::Kind::ChanceFace: return "chance-face";
  }
  return "?";
}

}  // namespace

DiceSeed NewDiceSeed() {
  EnsureSodium();
  DiceSeed seed{};
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

int DiceFaceOf(const DiceSeed& seed, std::uint64_t index) {
  EnsureSodium();
  // BLAKE2b-512 keyed by the seed over index (8 bytes, little-endian) and round (4 bytes, little-endian).
  // The first output byte below 252 (= 6 x 42) gives the face b mod 6 + 1, so every face is equally
  // likely. Only when all 64 bytes are 252 or above (about 1 in 10^115) does the next round follow.
  std::array<std::uint8_t, 12> message{};
  std::array<std::uint8_t, 64> out{};
  PutLittleEndian(message.data(), index, 8);
  for (std::uint32_t round = 0;; ++round) {
    PutLittleEndian(message.data() + 8, round, 4);
    crypto_generichash(out.data(), out.size(), message.data(), message.size(), seed.data(), seed.size());
    for (std::uint8_t b : out) {
      // Byte 251 gives 251 % 6 + 1 = 6, while 252 to 255 are skipped. Accepting those four would
      // give faces 1 to 4 43 byte values each, against 42 for faces 5 and 6.
      if (b < 252) return b % 6 + 1;
    }
  }
}

std::string DiceHex(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 15]);
  }
  return hex;
}

std::optional<DiceSeed> DiceSeedFromHex(std::string_view hex) {
  // The exact length is required first, which keeps both reads of each digit pair in range below.
  if (hex.size() != kDiceSeedBytes * 2) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  DiceSeed seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) {
    const int hi = digit(hex[2 * i]);
    const int lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit of a pair is the high half, as DiceHex writes it: "a7" gives 10 * 16 + 7 =
    // 167.
    seed[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return seed;
}

std::string DiceCommitmentText(const DiceSeed& seed, const DiceMatchFacts& facts) {
  // A copy is sorted so that the order in which the caller lists the players can't change the
  // hash; uid settles equal orders.
  std::vector<DicePlayer> players = facts.players;
  std::sort(players.begin(), players.end(), [](const DicePlayer& a, const DicePlayer& b) {
    return a.order != b.order ? a.order < b.order : a.uid < b.uid;
  });
  std::string text;
  text += kDiceRecordFormat;
  text += "\nseed=" + DiceHex(seed.data(), seed.size());
  text += "\nroom=" + std::to_string(facts.room);
  text += "\nstart=" + std::to_string(facts.start);
  for (const DicePlayer& p : players) {
    text += "\nplayer=" + std::to_string(p.order) + ":" + std::to_string(p.uid);
  }
  text += "\n";
  return text;
}

std::string DiceCommitment(const DiceSeed& seed, const DiceMatchFacts& facts) {
  EnsureSodium();
  const std::string text = DiceCommitmentText(seed, facts);
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return DiceHex(digest.data(), digest.size());
}

std::string DiceRecordToJson(const DiceRecord& record) {
  nlohmann::ordered_json j;
  j["format"] = kDiceRecordFormat;
  j["room"] = record.room;
  j["state"] = record.over ? "over" : "running";
  j["commitment"] = record.commitment;
  // The seed is held back while the match runs, because whoever has it can compute the ordinary
  // faces still to come.
  if (record.over) {
    j["start"] = record.facts.start;
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (const DicePlayer& p : record.facts.players) players.push_back({{"order", p.order}, {"uid", p.uid}});
    j["players"] = players;
    if (record.seed) j["seed"] = DiceHex(record.seed->data(), record.seed->size());
    nlohmann::ordered_json rolls = nlohmann::ordered_json::array();
    for (const DiceRoll& r : record.rolls) {
      rolls.push_back({{"index", r.index}, {"order", r.order}, {"face", r.face}, {"chance", r.chance}});
    }
    j["rolls"] = rolls;
  }
  return j.dump(1);
}

std::optional<DiceRecord> DiceRecordFromJson(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DiceRecord> {
    if (error) *error = why;
    return std::nullopt;
  };
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception. Missing keys and wrong types do throw later, and the catch below turns them into an
  // error text.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  try {
    if (j.value("format", std::string()) != kDiceRecordFormat) return fail("unknown format");
    DiceRecord r;
    r.room = j.at("room").get<std::int64_t>();
    const std::string state = j.at("state").get<std::string>();
    if (state != "over" && state != "running") return fail("unknown state \"" + state + "\"");
    r.over = state == "over";
    r.commitment = j.at("commitment").get<std::string>();
    // A running record ends here, with facts, seed and rolls left at their defaults even if the
    // text contains them.
    if (!r.over) return r;
    // The JSON states the room once, so it is copied into the facts that the commitment covers.
    r.facts.room = r.room;
    r.facts.start = j.at("start").get<std::int64_t>();
    for (const auto& p : j.at("players")) {
      r.facts.players.push_back({p.at("order").get<int>(), p.at("uid").get<std::int64_t>()});
    }
    const auto seed = DiceSeedFromHex(j.at("seed").get<std::string>());
    if (!seed) return fail("the seed is not 64 hex digits");
    r.seed = seed;
    for (const auto& x : j.at("rolls")) {
      DiceRoll roll;
      roll.index = x.at("index").get<std::uint64_t>();
      roll.order = x.at("order").get<int>();
      roll.face = x.at("face").get<int>();
      roll.chance = x.at("chance").get<bool>();
      r.rolls.push_back(roll);
    }
    return r;
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("malformed record: ") + e.what());
  }
}

DiceCheck CheckDiceRecord(const DiceRecord& record) {
  DiceCheck check;
  check.rolls = record.rolls.size();
  if (!record.over || !record.seed) {
    check.mismatches.push_back({DiceMismatch::Kind::NotRevealed});
    return check;
  }
  DiceMatchFacts facts = record.facts;
  // The commitment is tested with the record's own room number, whatever the facts held.
  facts.room = record.room;
  if (DiceCommitment(*record.seed, facts) != record.commitment) {
    check.mismatches.push_back({DiceMismatch::Kind::Commitment});
  }
  // Checking goes on after a finding, so one roll can add several, and a failed commitment doesn't
  // hide wrong faces.
  for (std::size_t i = 0; i < record.rolls.size(); ++i) {
    const DiceRoll& roll = record.rolls[i];
    auto add = [&](DiceMismatch::Kind kind, int expected) {
      check.mismatches.push_back({kind, i, roll, expected});
    };
    if (roll.index != i) add(DiceMismatch::Kind::Index, static_cast<int>(i));
    const bool known = std::any_of(facts.players.begin(), facts.players.end(),
                                   [&](const DicePlayer& p) { return p.order == roll.order; });
    if (!known) add(DiceMismatch::Kind::Player, 0);
    if (roll.chance) {
      if (roll.face < 1 || roll.face > 6) add(DiceMismatch::Kind::ChanceFace, 0);
    } else {
      // The face comes from the list position, not the recorded index, so a wrong index alone is
      // no Face finding. Chance rolls use up positions too: after an ordinary roll and a chance
      // roll, the next ordinary one is derived from 2.
      const int expected = DiceFaceOf(*record.seed, i);
      if (roll.face != expected) add(DiceMismatch::Kind::Face, expected);
    }
  }
  return check;
}

std::string DescribeDiceMismatch(const DiceMismatch& m) {
  const std::string roll = "roll " + std::to_string(m.position) + " (player " + std::to_string(m.roll.order) + ")";
  switch (m.kind) {
    case DiceMismatch::Kind::NotRevealed:
      return "the match is not over: the record has no seed yet";
    case DiceMismatch::Kind::Commitment:
      return "the seed does not match the commitment made before the first roll";
    case DiceMismatch::Kind::Index:
      return roll + " has index " + std::to_string(m.roll.index) + ", expected " + std::to_string(m.expected);
    case DiceMismatch::Kind::Player:
      return roll + " was thrown by no player of the match";
    case DiceMismatch::Kind::Face:
      return roll + " shows " + std::to_string(m.roll.face) + ", the seed gives " + std::to_string(m.expected);
    case DiceMismatch::Kind::ChanceFace:
      return roll + " is a chance roll with face " + std::to_string(m.roll.face);
  }
  return KindName(m.kind);
}

std::string DescribeDiceCheck(const DiceCheck& check) {
  if (check.ok()) {
    return "All " + std::to_string(check.rolls) + " rolls match the commitment made before the first roll";
  }
  // Findings are separated by line breaks, with none after the last.
  std::string text;
  for (const DiceMismatch& m : check.mismatches) {
    if (!text.empty()) text += "\n";
    text += DescribeDiceMismatch(m);
  }
  return text;
}

std::array<int, 6> DiceFaceCounts(const std::vector<DiceRoll>& rolls, int order, bool withChance) {
  std::array<int, 6> counts{};
  for (const DiceRoll& r : rolls) {
    // The face range test also guards the array: a recorded face of 7 would otherwise write to
    // counts[6], past the end. Such rolls are left out, so the counts can add up to less than the
    // player's rolls.
    if (r.order != order || (r.chance && !withChance) || r.face < 1 || r.face > 6) continue;
    ++counts[static_cast<std::size_t>(r.face - 1)];
  }
  return counts;
}

}  // namespace rules
