#pragma once

// Dice a player can check. The server draws a secret 32-byte seed for each online match and, before the
// first roll, publishes the SHA-256 of the seed and the match's facts (the commitment). Every ordinary
// die of the match is derived from the seed and the roll's index alone; a chance roll shows the face the
// player paid for. After the match the server reveals the seed and the list of rolls, and anyone can
// recompute the commitment and every face. docs/dice.md describes the derivation and the record's JSON.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

inline constexpr std::string_view kDiceRecordFormat = "ludo-dice/1";
inline constexpr std::size_t kDiceSeedBytes = 32;
using DiceSeed = std::array<std::uint8_t, kDiceSeedBytes>;

struct DicePlayer {
  int order = 0;         // player order in the match (1..)
  std::int64_t uid = 0;  // account id
};

// What the commitment binds the seed to: the room number, the start time (Unix seconds) and the players.
struct DiceMatchFacts {
  std::int64_t room = 0;
  std::int64_t start = 0;
  std::vector<DicePlayer> players;
};

struct DiceRoll {
  std::uint64_t index = 0;  // 0-based position in the match's rolls; chance rolls count too
  int order = 0;            // player order of the thrower
  int face = 0;             // 1..6
  bool chance = false;      // the face was asked for (a paid chance roll), not derived
};

// The record served at /matches/{room}. While the match runs only room and commitment are set.
struct DiceRecord {
  std::int64_t room = 0;
  bool over = false;
  std::string commitment;  // 64 lower-case hex digits
  // Set once the match is over:
  DiceMatchFacts facts;
  std::optional<DiceSeed> seed;
  std::vector<DiceRoll> rolls;
};

// A fresh secret seed from libsodium's CSPRNG.
DiceSeed NewDiceSeed();

// The face (1..6) of ordinary roll `index` of a match with this seed.
int DiceFaceOf(const DiceSeed& seed, std::uint64_t index);

// The exact text that is hashed for the commitment (players sorted by order).
std::string DiceCommitmentText(const DiceSeed& seed, const DiceMatchFacts& facts);
// SHA-256 of DiceCommitmentText as 64 lower-case hex digits.
std::string DiceCommitment(const DiceSeed& seed, const DiceMatchFacts& facts);

std::string DiceHex(const std::uint8_t* bytes, std::size_t size);
std::optional<DiceSeed> DiceSeedFromHex(std::string_view hex);

// The record as JSON: the running form carries only format, room, state and commitment.
std::string DiceRecordToJson(const DiceRecord& record);
// Reads a record; nullopt with `error` set when the text is not a well-formed record.
std::optional<DiceRecord> DiceRecordFromJson(std::string_view json, std::string* error);

// One finding of a check.
struct DiceMismatch {
  enum class Kind {
    NotRevealed,      // the record has no seed (the match is not over)
    Commitment,       // seed and facts do not hash to the published commitment
    Index,            // the roll's index is not its position in the list
    Player,           // the roll's player order is not one of the match's players
    Face,             // the face is not the one the seed gives
    ChanceFace,       // a chance roll with a face outside 1..6
  };
  Kind kind = Kind::Face;
  std::size_t position = 0;  // position of the roll in the list (roll kinds only)
  DiceRoll roll;             // the roll as recorded (roll kinds only)
  int expected = 0;          // the face the seed gives (Face), or the expected index (Index)
};

struct DiceCheck {
  std::size_t rolls = 0;
  std::vector<DiceMismatch> mismatches;
  bool ok() const { return mismatches.empty(); }
};

// Recomputes the commitment and every ordinary face of a revealed record.
DiceCheck CheckDiceRecord(const DiceRecord& record);

// One English line per finding, or the success line (the command-line check prints these).
std::string DescribeDiceMismatch(const DiceMismatch& mismatch);
std::string DescribeDiceCheck(const DiceCheck& check);

// Counts of faces 1..6 (index 0 = face 1) of the rolls thrown by `order`; chance rolls are left out
// when `withChance` is false.
std::array<int, 6> DiceFaceCounts(const std::vector<DiceRoll>& rolls, int order, bool withChance);

}  // namespace rules
