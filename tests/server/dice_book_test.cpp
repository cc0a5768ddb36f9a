// The dice records on the server's side: a referee's match (ordinary, chance and timed-out rolls) leaves
// a roll list that matches the die messages sent and checks against its commitment; the book serves the
// commitment alone while the match runs, everything after it, and nothing for an abandoned match.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dice/dice_book.h"
#include "matchdata/die_source.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "referee/referee.h"

namespace {

using server::Referee;

// A host that keeps the die results sent and answers every turn's end.
class DiceHost : public server::RefereeHost {
 public:
  std::vector<std::pair<int, int>> dice;  // (order, face) of every SC_GAME_DICE_RESULT
  // Only the newest finish is kept; the match loop echoes its player order and check code back to
  // the referee.
  std::optional<SC_GAME_TURN_FINISH> lastFinish;
  std::optional<SC_GAME_SELECT_MARKER> lastOffer;
  bool over = false;

  // Each message is assembled into a packet, opened and parsed again, so the recorded values are
  // those that survive the wire format and not the referee's own objects. Other message ids are
  // opened but not recorded.
  void Broadcast(uint16_t id, const IXBinaryWritable& message) override {
    const auto packet = PacketAssembler::AssemblePacket(id, 1, 0, message);
    ASSERT_TRUE(packet);
    const auto b = packet->bytes();
    std::vector<uint8_t> bytes(b.begin(), b.end());
    wire::OpenPacket(bytes, 0);
    if (id == SC_GAME_DICE_RESULT::kPacketId) {
      SC_GAME_DICE_RESULT m;
      ASSERT_TRUE(wire::ParseBody(bytes, m).ok);
      dice.emplace_back(m.byPlayerOrder, m.byDiceEye);
    } else if (id == SC_GAME_TURN_FINISH::kPacketId) {
      SC_GAME_TURN_FINISH m;
      ASSERT_TRUE(wire::ParseBody(bytes, m).ok);
      lastFinish = m;
    } else if (id == SC_GAME_SELECT_MARKER::kPacketId) {
      SC_GAME_SELECT_MARKER m;
      ASSERT_TRUE(wire::ParseBody(bytes, m).ok);
      lastOffer = m;
    }
  }
  bool Connected(uint8_t) const override { return true; }
  void Finished(uint8_t, int, int, SC_GAME_PLAYER_FINISH&) override {}
  // Every chance payment succeeds, so a chance roll in the match is not turned down for lack of
  // gems.
  bool PayChance(uint8_t, int32_t) override { return true; }
  void Over() override { over = true; }
};

// Two players with short limits. The test's clock is a plain number, so these seconds cost no real
// time; a jump of 20 exceeds the 10-second turn and the 1-second grace together.
server::RefereeConfig PopularTwo() {
  server::RefereeConfig c;
  c.playerCount = 2;
  c.mode = server::GameMode::Popular;
  c.turnSeconds = 10;
  c.waitPoints = 1000;
  c.chancePriceGem = 1;
  c.graceSeconds = 1;
  c.turnNextSeconds = 5;
  c.loadSeconds = 5;
  c.autoSeconds = 0;
  c.uids[0] = 501;
  c.uids[1] = 502;
  return c;
}

TEST(ServerDice, RefereeRollsMatchTheMessagesAndCheck) {
  DiceHost host;
  rules::DiceSeed seed{};
  // A fixed seed makes the whole match repeatable. The same seed must later go to the book,
  // because the record is checked against it.
  seed.fill(3);
  Referee referee(host, PopularTwo(), server::DieSource(seed));
  double now = 0;
  referee.Start(now);
  ASSERT_TRUE(referee.OnLoadFin(1, now));
  ASSERT_TRUE(referee.OnLoadFin(2, now));
  int chances = 0, timeOuts = 0;
  // The bound keeps a match that never ends from looping forever; the assertion after the loop
  // then reports it.
  for (int turn = 0; turn < 3000 && !referee.over(); ++turn) {
    const uint8_t order = referee.turnOrder();
    if (turn % 7 == 3) {
      // Chance rolls send 101 to 106: turn 3 sends 104 and turn 10 sends 105. This branch comes
      // first, so turn 38, which also fits the time-out rule, is a chance roll.
      ASSERT_TRUE(referee.OnDiceRoll(order, static_cast<uint8_t>(100 + 1 + turn % 6), now));
      ++chances;
    } else if (turn % 11 == 5) {
      now += 20;  // the thrower's time runs out: the server rolls for it
      referee.OnTimer(now);
      ++timeOuts;
    } else {
      ASSERT_TRUE(referee.OnDiceRoll(order, 1, now));
    }
    if (referee.phase() == Referee::Phase::AwaitChoice) {
      ASSERT_TRUE(host.lastOffer);
      uint8_t pick = 0;
      for (const MARKER_INFO& m : host.lastOffer->lstMarkers) {
        // Marker index 0 means nothing picked yet, so the first selectable marker wins and later
        // ones are passed over.
        if (m.enableSelect && pick == 0) pick = m.byMarkerIndex;
      }
      ASSERT_TRUE(referee.OnSelectMarker(order, pick, now));
    }
    // A roll or a choice can end the match, and then there is no next turn to wait for.
    if (referee.over()) break;
    ASSERT_EQ(referee.phase(), Referee::Phase::AwaitTurnNext);
    // Both players confirm the turn's end with the values from the finish message, not with the
    // order read before the roll.
    for (uint8_t o = 1; o <= 2; ++o) referee.OnTurnNext(o, host.lastFinish->byPlayerOrder, host.lastFinish->iCheckCode, now);
  }
  ASSERT_TRUE(referee.over());
  ASSERT_GT(chances, 0);
  ASSERT_GT(timeOuts, 0);

  const auto& rolls = referee.die().rolls();
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(rolls.size(), host.dice.size());
  int chanceRolls = 0;
  for (std::size_t i = 0; i < rolls.size(); ++i) {
    EXPECT_EQ(rolls[i].order, host.dice[i].first) << i;
    EXPECT_EQ(rolls[i].face, host.dice[i].second) << i;
    chanceRolls += rolls[i].chance ? 1 : 0;
  }
  EXPECT_EQ(chanceRolls, chances);

  server::DiceBook book;
  book.Begin(1001, {0, 1766640000, {{1, 501}, {2, 502}}}, seed);
  book.Finish(1001, rolls);
  // The record is read back from the book's JSON, so the check works on what a reader of that text
  // would get.
  const auto record = rules::DiceRecordFromJson(*book.Json(1001), nullptr);
  ASSERT_TRUE(record);
  const rules::DiceCheck check = rules::CheckDiceRecord(*record);
  EXPECT_TRUE(check.ok()) << rules::DescribeDiceCheck(check);
  // Comparing the count shows that the check covered the full list and did not pass on a shorter
  // one.
  EXPECT_EQ(check.rolls, rolls.size());
}

TEST(ServerDice, BookRevealsOnlyFinishedMatches) {
  server::DiceBook book(2);
  const rules::DiceSeed seed = rules::NewDiceSeed();
  const std::string seedHex = rules::DiceHex(seed.data(), seed.size());
  const rules::DiceMatchFacts facts{0, 1766640000, {{1, 7}, {2, 8}}};
  const std::string commitment = book.Begin(1001, facts, seed);
  // The facts passed in start with 0, yet the expected commitment starts with 1001: Begin commits
  // to the room number it is given.
  EXPECT_EQ(commitment, rules::DiceCommitment(seed, {1001, facts.start, facts.players}));

  const std::string running = *book.Json(1001);
  EXPECT_EQ(running.find(seedHex), std::string::npos);
  const nlohmann::json j = nlohmann::json::parse(running);
  // Counting the top-level keys also catches an extra field that the search for the seed would
  // miss.
  EXPECT_EQ(j.size(), 4u) << running;
  EXPECT_EQ(j["commitment"], commitment);

  // The face has to come from the seed itself, or the check of the finished record below would
  // fail.
  book.Finish(1001, {{0, 1, rules::DiceFaceOf(seed, 0), false}});
  const std::string over = *book.Json(1001);
  EXPECT_NE(over.find(seedHex), std::string::npos);
  EXPECT_TRUE(rules::CheckDiceRecord(*rules::DiceRecordFromJson(over, nullptr)).ok());
  book.Abandon(1001);  // a finished record stays
  EXPECT_TRUE(book.Json(1001));

  book.Begin(1002, facts, rules::NewDiceSeed());
  book.Abandon(1002);  // a match that never finished leaves nothing
  EXPECT_FALSE(book.Json(1002));
  EXPECT_FALSE(book.Json(4242));

  // Only the newest finished records are kept.
  for (int room = 1003; room <= 1004; ++room) {
    book.Begin(room, facts, rules::NewDiceSeed());
    book.Finish(room, {});
  }
  // Rooms 1001, 1003 and 1004 have finished and the book was made to keep 2, so finishing 1004
  // pushes out 1001.
  EXPECT_FALSE(book.Json(1001));
  EXPECT_TRUE(book.Json(1003));
  EXPECT_TRUE(book.Json(1004));
}

}  // namespace
