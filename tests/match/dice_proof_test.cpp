/*
 * Checks that dice rolls can be proved from a seed after the match. A commitment binds the seed to
 * the match facts, each face follows from the seed and the roll's index, and CheckDiceRecord
 * recomputes both from a revealed record. The tests build a correct record from a fixed seed, pass
 * it through JSON and then change one thing at a time to see which mismatch is reported. The rest
 * covers malformed input, the spread of the faces and the counts per player.
 */
#include "match/rules/dice_proof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using rules::DiceMismatch;

rules::DiceSeed CountingSeed() {
  rules::DiceSeed seed{};
  // Byte i holds the value i. A fixed seed keeps the expected faces and the commitment constant
  // from run to run.
  std::iota(seed.begin(), seed.end(), std::uint8_t{0});
  return seed;
}

rules::DiceMatchFacts TwoPlayers() { return {42, 1766646000, {{1, 1001}, {2, 1002}}}; }

// A revealed record of `count` rolls, players taking turns; roll 3 is a chance roll asking for a six.
rules::DiceRecord Revealed(int count) {
  rules::DiceRecord r;
  r.room = 42;
  r.over = true;
  r.facts = TwoPlayers();
  r.seed = CountingSeed();
  // The commitment covers both the seed and the facts, so both must be set before this line.
  r.commitment = rules::DiceCommitment(*r.seed, r.facts);
  for (int i = 0; i < count; ++i) {
    const bool chance = i == 3;
    // Indices count from 0 and players alternate 1, 2, 1, 2. The seed gives 1 for roll 3, but the
    // record stores 6, so the record verifies only if the checker treats chance rolls differently.
    r.rolls.push_back({static_cast<std::uint64_t>(i), 1 + i % 2,
                       chance ? 6 : rules::DiceFaceOf(*r.seed, static_cast<std::uint64_t>(i)), chance});
  }
  return r;
}

TEST(DiceProof, FacesAndCommitmentMatchAnIndependentComputation) {
  // Computed with Python's hashlib (blake2b keyed, digest_size=64; sha256) from docs/dice.md.
  const int expected[20] = {3, 6, 1, 1, 2, 6, 1, 2, 6, 5, 1, 5, 5, 2, 2, 4, 4, 6, 3, 6};
  // Fixed values catch a change in the derivation that a test comparing the code with itself would
  // miss. Such a change would also stop records made earlier from verifying.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rules::DiceFaceOf(CountingSeed(), static_cast<std::uint64_t>(i)), expected[i]) << i;
  EXPECT_EQ(rules::DiceCommitment(CountingSeed(), TwoPlayers()),
            "0abcd86c513fb1b112a1d39449aeb17a9c1ec76d42f7b63f812750c55fb6f112");
  // Players are hashed in order of their player order, whatever order the facts list them in.
  rules::DiceMatchFacts reversed = TwoPlayers();
  std::swap(reversed.players[0], reversed.players[1]);
  EXPECT_EQ(rules::DiceCommitment(CountingSeed(), reversed), rules::DiceCommitment(CountingSeed(), TwoPlayers()));
}

TEST(DiceProof, EveryFactChangesTheCommitment) {
  const std::string base = rules::DiceCommitment(CountingSeed(), TwoPlayers());
  rules::DiceSeed otherSeed = CountingSeed();
  // One flipped bit in one byte is enough to give another commitment.
  otherSeed[31] ^= 1;
  EXPECT_NE(rules::DiceCommitment(otherSeed, TwoPlayers()), base);
  rules::DiceMatchFacts f = TwoPlayers();
  f.room = 43;
  EXPECT_NE(rules::DiceCommitment(CountingSeed(), f), base);
  // The facts are reset before each change, so every comparison differs from the base in one field
  // alone.
  f = TwoPlayers();
  f.start += 1;
  EXPECT_NE(rules::DiceCommitment(CountingSeed(), f), base);
  f = TwoPlayers();
  f.players[1].uid = 1003;
  EXPECT_NE(rules::DiceCommitment(CountingSeed(), f), base);
}

TEST(DiceProof, FacesAreUniformOverManyIndices) {
  // Chi-square with 5 degrees of freedom; 20.5 is the 0.999 quantile, so a fair derivation fails this
  // fixed sample only if it is badly skewed.
  const int n = 60000;
  std::array<int, 6> counts{};
  for (int i = 0; i < n; ++i) ++counts[static_cast<std::size_t>(rules::DiceFaceOf(CountingSeed(), static_cast<std::uint64_t>(i)) - 1)];
  double chi = 0;
  // Each face is expected 10000 times. If all six counts were off by 100 the sum would be 6 and
  // pass; off by 200 it would be 24 and fail.
  for (int c : counts) chi += (c - n / 6.0) * (c - n / 6.0) / (n / 6.0);
  EXPECT_LT(chi, 20.5);
}

TEST(DiceProof, RecordRoundTripsThroughJsonAndVerifies) {
  const rules::DiceRecord r = Revealed(30);
  std::string error;
  const auto back = rules::DiceRecordFromJson(rules::DiceRecordToJson(r), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->commitment, r.commitment);
  ASSERT_EQ(back->rolls.size(), 30u);
  // The chance flag has to survive the round trip, or roll 3 would be held against the seed's face
  // and fail the check below.
  EXPECT_TRUE(back->rolls[3].chance);
  EXPECT_EQ(back->facts.players.size(), 2u);
  const rules::DiceCheck check = rules::CheckDiceRecord(*back);
  EXPECT_TRUE(check.ok()) << rules::DescribeDiceCheck(check);
  // The chance roll is included in the 30.
  EXPECT_EQ(rules::DescribeDiceCheck(check), "All 30 rolls match the commitment made before the first roll");
}

TEST(DiceProof, RunningRecordCarriesOnlyTheCommitment) {
  rules::DiceRecord r = Revealed(5);
  // The record still holds its seed, facts and rolls in memory; this flag alone decides that they
  // stay out of the JSON. Anyone who had the seed during a match could work out the coming faces.
  r.over = false;
  const std::string json = rules::DiceRecordToJson(r);
  EXPECT_EQ(json.find("seed"), std::string::npos);
  EXPECT_EQ(json.find("rolls"), std::string::npos);
  EXPECT_EQ(json.find("players"), std::string::npos);
  const auto back = rules::DiceRecordFromJson(json, nullptr);
  ASSERT_TRUE(back);
  const rules::DiceCheck check = rules::CheckDiceRecord(*back);
  // Without a seed there is nothing to recompute, so the check gives one NotRevealed entry instead
  // of passing or listing each roll.
  ASSERT_EQ(check.mismatches.size(), 1u);
  EXPECT_EQ(check.mismatches[0].kind, DiceMismatch::Kind::NotRevealed);
}

TEST(DiceProof, EachTamperingIsReportedWithItsRoll) {
  struct Case {
    const char* name;
    void (*tamper)(rules::DiceRecord&);
    DiceMismatch::Kind kind;
    std::size_t position;  // of the roll reported (ignored for the commitment)
  };
  // The expression face % 6 + 1 always gives a different face that is still valid: 2 becomes 3 and
  // 6 becomes 1. After the erase, position 10 holds the roll with index 11, so the mismatch is
  // reported by position in the list.
  const Case cases[] = {
      {"one face changed", [](rules::DiceRecord& r) { r.rolls[7].face = r.rolls[7].face % 6 + 1; },
       DiceMismatch::Kind::Face, 7},
      {"a chance roll with an impossible face",
       [](rules::DiceRecord& r) { r.rolls[3].face = 7; }, DiceMismatch::Kind::ChanceFace, 3},
      {"a roll left out", [](rules::DiceRecord& r) { r.rolls.erase(r.rolls.begin() + 10); },
       DiceMismatch::Kind::Index, 10},
      {"a stranger's roll", [](rules::DiceRecord& r) { r.rolls[12].order = 4; }, DiceMismatch::Kind::Player, 12},
      {"another seed", [](rules::DiceRecord& r) { (*r.seed)[0] ^= 0x80; }, DiceMismatch::Kind::Commitment, 0},
      {"other facts", [](rules::DiceRecord& r) { r.facts.start -= 60; }, DiceMismatch::Kind::Commitment, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rules::DiceRecord r = Revealed(20);
    c.tamper(r);
    // The changed record goes through JSON first, so the parser has to accept even a face of 7 as
    // well formed and leave the judgement to the checker.
    const rules::DiceCheck check = rules::CheckDiceRecord(*rules::DiceRecordFromJson(rules::DiceRecordToJson(r), nullptr));
    ASSERT_FALSE(check.ok());
    // One change can cause several mismatches, as a missing roll shifts all later ones, so just
    // the first is compared. For another seed this means that the commitment is reported ahead of
    // the faces.
    const DiceMismatch& first = check.mismatches.front();
    EXPECT_EQ(first.kind, c.kind);
    if (c.kind != DiceMismatch::Kind::Commitment) {
      EXPECT_EQ(first.position, c.position);
    }
  }
}

TEST(DiceProof, ChangedFaceIsDescribedExactly) {
  rules::DiceRecord r = Revealed(10);
  const int derived = r.rolls[5].face;
  r.rolls[5].face = derived % 6 + 1;
  const rules::DiceCheck check = rules::CheckDiceRecord(r);
  ASSERT_EQ(check.mismatches.size(), 1u);
  // Roll 5 belongs to player 1 + 5 % 2 = 2 and its derived face is 6, so the text says that it
  // shows 1 and the seed gives 6.
  EXPECT_EQ(rules::DescribeDiceCheck(check), "roll 5 (player 2) shows " + std::to_string(derived % 6 + 1) +
                                                 ", the seed gives " + std::to_string(derived));
}

TEST(DiceProof, MalformedRecordsAreRejected) {
  // The flaws are empty text, a list instead of an object, another format name, an unknown state,
  // a seed that is not hex, a room given as text and a roll with nothing but an index.
  const std::vector<std::string> bad = {
      "", "[]", "{\"format\":\"other\"}",
      "{\"format\":\"ludo-dice/1\",\"room\":1,\"state\":\"paused\",\"commitment\":\"00\"}",
      "{\"format\":\"ludo-dice/1\",\"room\":1,\"state\":\"over\",\"commitment\":\"00\",\"start\":0,"
      "\"players\":[],\"seed\":\"zz\",\"rolls\":[]}",
      "{\"format\":\"ludo-dice/1\",\"room\":\"x\",\"state\":\"running\",\"commitment\":\"00\"}",
      "{\"format\":\"ludo-dice/1\",\"room\":1,\"state\":\"over\",\"commitment\":\"00\",\"start\":0,"
      "\"players\":[],\"seed\":\"" + std::string(64, '0') + "\",\"rolls\":[{\"index\":0}]}",
  };
  for (const std::string& text : bad) {
    std::string error;
    EXPECT_FALSE(rules::DiceRecordFromJson(text, &error)) << text;
    // A rejected record must also say why, so an empty result without a message counts as a
    // failure.
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DiceProof, FaceCountsOfOnePlayer) {
  // The fields are index, player order, face and chance flag. Player 1 threw two sixes and a
  // chance 2, which lands in slot 1 only when chance rolls are counted.
  const std::vector<rules::DiceRoll> rolls = {{0, 1, 6, false}, {1, 2, 3, false}, {2, 1, 6, false}, {3, 1, 2, true}};
  EXPECT_EQ(rules::DiceFaceCounts(rolls, 1, false), (std::array<int, 6>{0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(rules::DiceFaceCounts(rolls, 1, true), (std::array<int, 6>{0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(rules::DiceFaceCounts(rolls, 2, true), (std::array<int, 6>{0, 0, 1, 0, 0, 0}));
}

// A repeated seed would repeat a whole sequence of faces, since a face depends on nothing but the
// seed and the index.
TEST(DiceProof, NewSeedsDiffer) { EXPECT_NE(rules::NewDiceSeed(), rules::NewDiceSeed()); }

}  // namespace
