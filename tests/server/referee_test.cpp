// The referee on its own, with a host that records every message and a clock the test moves: the turn
// messages come in the order the devices play them, hostile messages change nothing, time-outs cost
// wait points until the player gives up, and whole matches end with every player finished once.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "matchdata/die_source.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "referee/referee.h"

namespace {

using server::GameMode;
using server::Referee;
using server::RefereeConfig;

// One broadcast as it would go over the wire: the packet id and the whole assembled packet.
struct Sent {
  uint16_t id;
  std::vector<uint8_t> bytes;
};

// Stands in for the server around the referee. It keeps every broadcast in order, lets a test set
// who is connected and how many crystals there are, and notes each place and the end of the match.
class RecordingHost : public server::RefereeHost {
 public:
  std::vector<Sent> sent;
  // Indexed by player order, which starts at 1, so entry 0 is unused.
  std::array<bool, 5> connected{true, true, true, true, true};
  std::map<uint8_t, int> ranks;
  int32_t crystals = 10;
  bool over = false;

  // Messages go through the real assembler, so one that cannot be written to the wire fails the
  // test at the moment it is sent.
  void Broadcast(uint16_t id, const IXBinaryWritable& message) override {
    const auto packet = PacketAssembler::AssemblePacket(id, 1, 0, message);
    ASSERT_TRUE(packet);
    const auto b = packet->bytes();
    sent.push_back({id, std::vector<uint8_t>(b.begin(), b.end())});
  }
  bool Connected(uint8_t order) const override { return order < connected.size() && connected[order]; }
  // Each order may be finished only once; a second call is reported here, before it overwrites the
  // first rank.
  void Finished(uint8_t order, int rank, int, SC_GAME_PLAYER_FINISH&) override {
    EXPECT_EQ(ranks.count(order), 0u) << "order " << int(order) << " finished twice";
    ranks[order] = rank;
  }
  // A refused payment leaves the crystals as they were. The player isn't looked at, since all
  // share one purse here.
  bool PayChance(uint8_t, int32_t price) override {
    if (crystals < price) return false;
    crystals -= price;
    return true;
  }
  void Over() override { over = true; }

  // Finds the newest broadcast of type M and parses it back from its bytes. Gives nothing when
  // none was sent or the body does not parse, so callers can also use it to show that a message
  // was absent.
  template <class M>
  std::optional<M> Last() const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->id != M::kPacketId) continue;
      // Opened on a copy, so the recorded packet stays as it was sent and can be read again.
      std::vector<uint8_t> bytes = it->bytes;
      wire::OpenPacket(bytes, 0);
      M m;
      if (!wire::ParseBody(bytes, m).ok) return std::nullopt;
      return m;
    }
    return std::nullopt;
  }
  std::vector<uint16_t> Ids() const {
    std::vector<uint16_t> ids;
    for (const Sent& s : sent) ids.push_back(s.id);
    return ids;
  }
};

// Short, round settings that the tests count on: 3 wait points, a 10 second turn and a chance
// price of 4. autoSeconds is 0 so that automatic play falls due at once.
RefereeConfig Config(int players, GameMode mode = GameMode::Classic) {
  RefereeConfig c;
  c.playerCount = players;
  c.mode = mode;
  c.turnSeconds = 10;
  c.waitPoints = 3;
  c.chancePriceGem = 4;
  c.graceSeconds = 1;
  c.turnNextSeconds = 5;
  c.loadSeconds = 5;
  c.autoSeconds = 0;
  for (int i = 0; i < 4; ++i) c.uids[static_cast<std::size_t>(i)] = 100 + i;
  return c;
}

// The same fill byte gives the same seed and so the same throws, which makes every match here
// repeatable.
server::DieSource FixedDie(uint8_t fill) {
  server::DieSource::Seed seed{};
  seed.fill(fill);
  return server::DieSource(seed);
}

// Loads every device and answers every turn's end as a well-behaved device does.
struct Table {
  // Declared before the referee, which is constructed with a reference to it; members are built in
  // this order.
  RecordingHost host;
  Referee referee;
  double now = 0;
  // Starts the match at time 0, which sends nothing yet: the first turn waits for the load
  // answers.
  explicit Table(const RefereeConfig& config, uint8_t seedFill = 7) : referee(host, config, FixedDie(seedFill)) {
    referee.Start(now);
  }
  void LoadAll(int players) {
    for (uint8_t o = 1; o <= players; ++o) EXPECT_TRUE(referee.OnLoadFin(o, now));
  }
  // Answers the latest turn end for each connected device, echoing the order and code that message
  // carried. The last awaited answer lets the referee go on, so the next turn may already be open
  // on return.
  void AnswerTurnEnd(int players) {
    const auto finish = host.Last<SC_GAME_TURN_FINISH>();
    ASSERT_TRUE(finish);
    for (uint8_t o = 1; o <= players; ++o) {
      if (host.Connected(o)) referee.OnTurnNext(o, finish->byPlayerOrder, finish->iCheckCode, now);
    }
  }
  // Plays the turn of whoever is on turn with a roll and, when asked, the first offered marker.
  void PlayTurn(int players) {
    // Needs a roll to be due. The order is read first because the turn may have passed to another
    // seat by the end.
    const uint8_t order = referee.turnOrder();
    ASSERT_TRUE(referee.OnDiceRoll(order, 1, now));
    // Without a choice to make, the roll alone carries the turn to its end.
    if (referee.phase() == Referee::Phase::AwaitChoice) {
      const auto offer = host.Last<SC_GAME_SELECT_MARKER>();
      ASSERT_TRUE(offer);
      // Marker indexes are never 0 in an offer, so 0 can stand for no marker found.
      uint8_t pick = 0;
      for (const MARKER_INFO& m : offer->lstMarkers) {
        if (m.enableSelect && pick == 0) pick = m.byMarkerIndex;
      }
      ASSERT_NE(pick, 0);
      ASSERT_TRUE(referee.OnSelectMarker(order, pick, now));
    }
    // Once the roll and any choice are done, only two states are valid: waiting for the devices'
    // answers, or the match being over.
    ASSERT_EQ(referee.phase() == Referee::Phase::AwaitTurnNext || referee.over(), true);
    if (!referee.over()) AnswerTurnEnd(players);
  }
};

TEST(Referee, FirstTurnWaitsForEveryDeviceToLoad) {
  Table t(Config(4));
  EXPECT_TRUE(t.host.sent.empty());
  // Three of four devices are not enough; the fourth must set off exactly one message, the first
  // turn's dice request.
  for (uint8_t o = 1; o <= 3; ++o) t.referee.OnLoadFin(o, 0);
  EXPECT_TRUE(t.host.sent.empty());
  t.referee.OnLoadFin(4, 0);
  ASSERT_EQ(t.host.Ids(), std::vector<uint16_t>{SC_GAME_TURN_DICE_READY::kPacketId});
  const auto ready = t.host.Last<SC_GAME_TURN_DICE_READY>();
  EXPECT_EQ(ready->byPlayerOrder, 1);
  EXPECT_EQ(ready->byWaitSec, 10);
  EXPECT_EQ(ready->iChancePriceGem, 0) << "CLASSIC offers no chance roll";
}

TEST(Referee, TwoPlayersSitTwoZonesApartWithOrdersFromOne) {
  Table t(Config(2));
  const auto zones = t.referee.Zones();
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].byPlayerOrder, 1);
  EXPECT_EQ(zones[1].byPlayerOrder, 2);
  // Adding 4 keeps the difference from going negative before the remainder: zones 3 and 1 give (1
  // - 3 + 4) % 4 = 2.
  EXPECT_EQ((zones[1].byZoneIndex - zones[0].byZoneIndex + 4) % 4, 2);
}

TEST(Referee, ATurnArrivesInThePlayedOrderAndEndsWithTurnFinish) {
  Table t(Config(4));
  t.LoadAll(4);
  t.host.sent.clear();
  ASSERT_TRUE(t.referee.OnDiceRoll(1, 1, 0));
  std::vector<uint16_t> ids = t.host.Ids();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), SC_GAME_DICE_RESULT::kPacketId);
  // Which way the first roll goes depends on the fixed die, so both outcomes are covered: a
  // pending choice ends the messages with the offer, a finished turn with the turn end.
  if (t.referee.phase() == Referee::Phase::AwaitChoice) {
    EXPECT_EQ(ids.back(), SC_GAME_SELECT_MARKER::kPacketId);
  } else {
    EXPECT_EQ(ids.back(), SC_GAME_TURN_FINISH::kPacketId);
    // Nothing starts until every device has answered with the code.
    const auto finish = t.host.Last<SC_GAME_TURN_FINISH>();
    t.host.sent.clear();
    for (uint8_t o = 1; o <= 3; ++o) EXPECT_TRUE(t.referee.OnTurnNext(o, finish->byPlayerOrder, finish->iCheckCode, 0));
    EXPECT_TRUE(t.host.sent.empty());
    EXPECT_TRUE(t.referee.OnTurnNext(4, finish->byPlayerOrder, finish->iCheckCode, 0));
    EXPECT_EQ(t.host.Ids(), std::vector<uint16_t>{SC_GAME_TURN_DICE_READY::kPacketId});
  }
}

// Hostile messages: each is refused and nothing is sent or changed.
TEST(Referee, MessagesOutOfPlaceChangeNothing) {
  Table t(Config(4, GameMode::Classic));
  t.LoadAll(4);
  // Counted after loading, when order 1 is due to roll; every case below must leave both this
  // count and that phase alone.
  const auto rollsBefore = t.referee.match().rolls();
  t.host.sent.clear();
  struct Case {
    const char* name;
    std::function<bool(Referee&)> send;
  };
  // All cases run against the same referee, one after another, so a message that slipped through
  // would also disturb the cases after it.
  const std::vector<Case> cases = {
      {"roll of a seat not on turn", [](Referee& r) { return r.OnDiceRoll(2, 1, 0); }},
      {"roll of no seat", [](Referee& r) { return r.OnDiceRoll(9, 1, 0); }},
      {"unknown gauge", [](Referee& r) { return r.OnDiceRoll(1, 50, 0); }},
      {"chance roll in a CLASSIC match", [](Referee& r) { return r.OnDiceRoll(1, 106, 0); }},
      {"marker while a roll is due", [](Referee& r) { return r.OnSelectMarker(1, 11, 0); }},
      {"turn end while a roll is due", [](Referee& r) { return r.OnTurnNext(1, 1, 0, 0); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.send(t.referee)) << c.name;
    EXPECT_TRUE(t.host.sent.empty()) << c.name;
    EXPECT_EQ(t.referee.match().rolls(), rollsBefore) << c.name;
    EXPECT_EQ(t.referee.phase(), Referee::Phase::AwaitRoll) << c.name;
  }
}

TEST(Referee, MarkersNotOfferedAndWrongCodesAreRefused) {
  // Play until a seat must choose between markers, then try the markers it was not offered.
  Table t(Config(4), 3);
  t.LoadAll(4);
  bool tried = false;
  // The limit of 400 turns keeps the search from running on if no choice ever comes up.
  for (int turn = 0; turn < 400 && !tried && !t.referee.over(); ++turn) {
    const uint8_t order = t.referee.turnOrder();
    ASSERT_TRUE(t.referee.OnDiceRoll(order, 1, 0));
    if (t.referee.phase() == Referee::Phase::AwaitChoice) {
      const auto offer = t.host.Last<SC_GAME_SELECT_MARKER>();
      ASSERT_TRUE(offer);
      const std::size_t before = t.host.sent.size();
      // The next seat round the table: order 2 gives 3, and order 4 wraps to 1.
      const uint8_t other = static_cast<uint8_t>(order % 4 + 1);
      for (const MARKER_INFO& m : offer->lstMarkers) {
        if (!m.enableSelect) {
          EXPECT_FALSE(t.referee.OnSelectMarker(order, m.byMarkerIndex, 0));
        }
        EXPECT_FALSE(t.referee.OnSelectMarker(other, m.byMarkerIndex, 0)) << "another seat chose";
      }
      // The tens digit of a marker index is its zone, so this names the first marker of the next
      // zone: 21 gives (2 % 4 + 1) * 10 + 1 = 31, and 41 wraps to 11.
      const uint8_t otherZoneMarker = static_cast<uint8_t>(((offer->lstMarkers[0].byMarkerIndex / 10) % 4 + 1) * 10 + 1);
      EXPECT_FALSE(t.referee.OnSelectMarker(order, otherZoneMarker, 0)) << "another seat's marker";
      EXPECT_FALSE(t.referee.OnSelectMarker(order, 99, 0));
      // After all the refusals the same choice must still be open, so that the valid pick below is
      // accepted.
      EXPECT_EQ(t.referee.phase(), Referee::Phase::AwaitChoice);
      // Refused choices are answered with the marker error only.
      for (std::size_t i = before; i < t.host.sent.size(); ++i) {
        EXPECT_EQ(t.host.sent[i].id, SC_GAME_SELECT_MARKER_ERR::kPacketId);
      }
      tried = true;
      uint8_t pick = 0;
      for (const MARKER_INFO& m : offer->lstMarkers) {
        if (m.enableSelect && pick == 0) pick = m.byMarkerIndex;
      }
      ASSERT_TRUE(t.referee.OnSelectMarker(order, pick, 0));
    }
    const auto finish = t.host.Last<SC_GAME_TURN_FINISH>();
    ASSERT_TRUE(finish);
    // Flipping the lowest bit always gives a different code. The next line does the reverse, with
    // the right code but the wrong player order.
    EXPECT_FALSE(t.referee.OnTurnNext(1, finish->byPlayerOrder, finish->iCheckCode ^ 1, 0)) << "wrong code";
    EXPECT_FALSE(t.referee.OnTurnNext(1, static_cast<uint8_t>(finish->byPlayerOrder % 4 + 1), finish->iCheckCode, 0));
    EXPECT_EQ(t.referee.phase(), Referee::Phase::AwaitTurnNext);
    t.AnswerTurnEnd(4);
    // AnswerTurnEnd has already answered for all four devices, so the same message, correct a
    // moment ago, now comes too late.
    EXPECT_FALSE(t.referee.OnTurnNext(1, finish->byPlayerOrder, finish->iCheckCode, 0)) << "a second answer";
  }
  // Without this the test would pass even if no seat had ever been offered a choice.
  EXPECT_TRUE(tried);
}

TEST(Referee, ChanceRollsArePopularOnlyPaidAndRefusedWithoutCrystals) {
  Table t(Config(4, GameMode::Popular));
  // Enough for one chance roll at a price of 4 but not for two: 5 - 4 leaves 1.
  t.host.crystals = 5;
  t.LoadAll(4);
  EXPECT_EQ(t.host.Last<SC_GAME_TURN_DICE_READY>()->iChancePriceGem, 4);
  ASSERT_TRUE(t.referee.OnDiceRoll(1, 106, 0));
  EXPECT_EQ(t.host.crystals, 1);
  // Gauge 106 asks for a six, and the result must show that face.
  EXPECT_EQ(t.host.Last<SC_GAME_DICE_RESULT>()->byDiceEye, 6);
  // Bring the next chance roll around: with 1 crystal left it is refused and changes nothing.
  while (!t.referee.over() && (t.referee.turnOrder() != 1 || t.referee.phase() != Referee::Phase::AwaitRoll)) {
    // Drives the match by phase until order 1 is due to roll again, choosing the first offered
    // marker, answering turn ends and making ordinary rolls for everyone.
    if (t.referee.phase() == Referee::Phase::AwaitChoice) {
      const auto offer = t.host.Last<SC_GAME_SELECT_MARKER>();
      for (const MARKER_INFO& m : offer->lstMarkers) {
        if (m.enableSelect) {
          t.referee.OnSelectMarker(t.referee.turnOrder(), m.byMarkerIndex, 0);
          break;
        }
      }
    } else if (t.referee.phase() == Referee::Phase::AwaitTurnNext) {
      t.AnswerTurnEnd(4);
    } else {
      t.referee.OnDiceRoll(t.referee.turnOrder(), 1, 0);
    }
  }
  // Taken just before the refused roll, so that messages, rolls and crystals can all be compared
  // with the state it met.
  const std::size_t before = t.host.sent.size();
  const int rolls = t.referee.match().rolls();
  EXPECT_FALSE(t.referee.OnDiceRoll(1, 103, 0));
  EXPECT_EQ(t.host.sent.size(), before);
  EXPECT_EQ(t.referee.match().rolls(), rolls);
  EXPECT_EQ(t.host.crystals, 1);
}

TEST(Referee, TimeOutsCostWaitPointsAndTheLastOneGivesUp) {
  Table t(Config(2));
  t.LoadAll(2);
  int timeOuts = 0;
  double now = 0;
  while (!t.referee.over() && now < 100000) {
    if (t.referee.phase() == Referee::Phase::AwaitTurnNext) {
      t.AnswerTurnEnd(2);
      continue;
    }
    // Order 2 always plays in time, so every time-out counted below belongs to order 1.
    if (t.referee.turnOrder() == 2) {
      // Order 2 plays; order 1 never does.
      t.PlayTurn(2);
      continue;
    }
    const std::size_t before = t.host.sent.size();
    // The moment comes from the referee itself, so the test holds whatever turn and grace times
    // make it up. One millisecond earlier must do nothing; the exact deadline must act.
    now = t.referee.Deadline();
    t.referee.OnTimer(now - 0.001);
    ASSERT_EQ(t.host.sent.size(), before) << "nothing happens before the deadline";
    t.referee.OnTimer(now);
    ++timeOuts;
    ASSERT_GT(t.host.sent.size(), before);
    // The lost point has to be announced before anything the server then plays for the player.
    ASSERT_EQ(t.host.sent[before].id, SC_GAME_WAIT_POINT_DEC::kPacketId);
    const auto dec = t.host.Last<SC_GAME_WAIT_POINT_DEC>();
    // With 3 points the remainders run 2, 1, 0, and reaching 0 means giving up instead of being
    // played for.
    EXPECT_EQ(dec->byRemainPoint, 3 - timeOuts);
    if (dec->byRemainPoint > 0) {
      // The server played for the player.
      bool played = false;
      for (std::size_t i = before; i < t.host.sent.size(); ++i) {
        // Either message counts, as the deadline may fall while a roll is due or while a marker
        // choice is.
        played = played || t.host.sent[i].id == SC_GAME_DICE_RESULT::kPacketId ||
                 t.host.sent[i].id == SC_GAME_MARKER_MOVE::kPacketId;
      }
      EXPECT_TRUE(played);
    }
  }
  EXPECT_EQ(timeOuts, 3);
  const auto giveUp = t.host.Last<SC_GAME_PLAYER_GIVEUP>();
  ASSERT_TRUE(giveUp);
  EXPECT_EQ(giveUp->byPlayerOrder, 1);
  EXPECT_EQ(giveUp->byGiveUpType, 1);
  EXPECT_TRUE(t.referee.over());
  // The give-up leaves order 2 alone, which ends a two-player match with order 2 first and order 1
  // second.
  EXPECT_EQ(t.host.ranks[2], 1);
  EXPECT_EQ(t.host.ranks[1], 2);
  EXPECT_TRUE(t.host.over);
}

TEST(Referee, AutoPlayPlaysAtOnceWithoutPenalty) {
  Table t(Config(2));
  t.LoadAll(2);
  // With autoSeconds at 0 the deadline moves to the present, so the timer at time 0 rolls at once,
  // long before the 10 second turn is up. The result is marked as the server's and no wait point
  // is lost.
  ASSERT_TRUE(t.referee.OnAutoRoll(1, true, 0));
  EXPECT_EQ(t.referee.Deadline(), 0);
  t.referee.OnTimer(0);
  EXPECT_FALSE(t.host.Last<SC_GAME_WAIT_POINT_DEC>());
  EXPECT_EQ(t.host.Last<SC_GAME_DICE_RESULT>()->isServerProc, 1);
  EXPECT_EQ(t.referee.WaitPoints(1), 3);
}

TEST(Referee, AbsentPlayersDoNotHoldUpTheTurnExchange) {
  Table t(Config(4));
  // Set before the others load, since the referee asks the host who is connected when deciding
  // whether to keep waiting.
  t.host.connected[3] = false;  // order 3 never loaded
  for (uint8_t o : {1, 2, 4}) t.referee.OnLoadFin(o, 0);
  ASSERT_TRUE(t.host.Last<SC_GAME_TURN_DICE_READY>());
  ASSERT_TRUE(t.referee.OnDiceRoll(1, 1, 0));
  if (t.referee.phase() == Referee::Phase::AwaitChoice) {
    // If the roll calls for a choice, letting it time out brings the turn to its end just as well.
    t.referee.OnTimer(t.referee.Deadline());
  }
  ASSERT_EQ(t.referee.phase(), Referee::Phase::AwaitTurnNext);
  const auto finish = t.host.Last<SC_GAME_TURN_FINISH>();
  for (uint8_t o : {1, 2}) t.referee.OnTurnNext(o, finish->byPlayerOrder, finish->iCheckCode, 0);
  // The host's flag changes first, so that it already says order 4 is gone when the referee is
  // told. Orders 1 and 2 have answered and 3 was never there, so nobody is left to wait for.
  t.host.connected[4] = false;
  t.referee.OnDisconnected(4, 0);
  EXPECT_NE(t.referee.phase(), Referee::Phase::AwaitTurnNext) << "the last awaited device went away";
}

TEST(Referee, WholeMatchesEndWithEveryPlayerRankedOnce) {
  for (int players : {2, 3, 4}) {
    for (uint8_t seed = 1; seed <= 50; ++seed) {
      Table t(Config(players), seed);
      t.LoadAll(players);
      // The turn limit makes a match that never ends fail at the check below instead of hanging;
      // 150 matches are played in all, 50 for each player count.
      for (int turn = 0; turn < 5000 && !t.referee.over(); ++turn) t.PlayTurn(players);
      ASSERT_TRUE(t.referee.over()) << players << " players, seed " << int(seed);
      EXPECT_EQ(static_cast<int>(t.host.ranks.size()), players);
      EXPECT_EQ(t.host.Ids().back(), SC_GAME_OVER::kPacketId);
      std::vector<int> ranks;
      for (auto [order, rank] : t.host.ranks) ranks.push_back(rank);
      EXPECT_NE(std::find(ranks.begin(), ranks.end(), 1), ranks.end());
      // Places are unique 1..N and follow the final standings (a better standing, a better place).
      std::sort(ranks.begin(), ranks.end());
      // Once sorted, the places must read 1, 2 and so on, which rules out shared and skipped
      // places alike.
      for (int i = 0; i < players; ++i) EXPECT_EQ(ranks[static_cast<std::size_t>(i)], i + 1);
      std::array<int, rules::kMaxSeats> standing{};
      const rules::Match& m = t.referee.match();
      m.FinalRanks(std::span<int>(standing.data(), static_cast<std::size_t>(m.seatCount())));
      for (auto [a, ra] : t.host.ranks) {
        for (auto [b, rb] : t.host.ranks) {
          // Standings are listed by zone while the host's ranks are keyed by order, so each order
          // is converted first; zones count from 1, hence the - 1.
          const int sa = standing[static_cast<std::size_t>(Referee::ZoneOfOrder(players, a) - 1)];
          const int sb = standing[static_cast<std::size_t>(Referee::ZoneOfOrder(players, b) - 1)];
          // Only strictly better standings are compared. Equal ones prove nothing here, because
          // places are unique even where standings tie.
          if (sa < sb) {
            EXPECT_LT(ra, rb) << "orders " << int(a) << " and " << int(b);
          }
        }
      }
      // Every place is told before the match is over.
      const auto ids = t.host.Ids();
      EXPECT_EQ(std::count(ids.begin(), ids.end(), SC_GAME_PLAYER_FINISH::kPacketId), players);
    }
  }
}

TEST(DieSource, EveryThrowFollowsFromTheSeedAndTheFacesAreEven) {
  server::DieSource::Seed seed{};
  seed[0] = 42;
  // Two sources with one seed must stay in step, and FaceOf must give the same face from the seed
  // and the throw's number alone, counted from 0. That is what lets any throw be worked out again
  // later.
  server::DieSource a(seed), b(seed);
  std::array<int, 7> counts{};
  constexpr int kThrows = 60000;
  for (int i = 0; i < kThrows; ++i) {
    const int face = a.Next();
    ASSERT_EQ(face, b.Next());
    ASSERT_EQ(face, server::DieSource::FaceOf(seed, static_cast<uint64_t>(i)));
    ASSERT_GE(face, 1);
    ASSERT_LE(face, 6);
    ++counts[static_cast<std::size_t>(face)];
  }
  // Chi-square with 5 degrees of freedom; 20.5 is the 0.1% point.
  double chi = 0;
  // Each face is expected 60000 / 6 = 10000 times. If every count were off by 100, each face would
  // add 100 * 100 / 10000 = 1 and the sum would be 6, well below the limit. The seed is fixed, so
  // the outcome is the same on every run.
  for (int f = 1; f <= 6; ++f) {
    const double d = counts[static_cast<std::size_t>(f)] - kThrows / 6.0;
    chi += d * d / (kThrows / 6.0);
  }
  EXPECT_LT(chi, 20.5);
  // Built without a seed, each source has to draw its own, or all matches would share one series
  // of throws.
  server::DieSource fresh1, fresh2;
  EXPECT_NE(fresh1.seed(), fresh2.seed()) << "each match draws its own seed";
}

}  // namespace
