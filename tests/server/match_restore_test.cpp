// Running matches stored and played on: a referee replaying the stored steps stands exactly where the
// original stood and goes on to the same end; steps that do not fit are refused; the stored set-up
// reads back; and the storage calls keep the stakes, the paid seats and the dice records.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>

#include "matchdata/die_source.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "referee/referee.h"
#include "rooms/stored_match.h"
#include "storage/sqlite_storage.h"

namespace {

using server::GameMode;
using server::Referee;
using server::RefereeConfig;
using server::RefereeStep;

// A host that keeps the steps, the finishes and the last messages; every device follows the match
// unless told otherwise.
class StepHost : public server::RefereeHost {
 public:
  // Record appends here in call order, and this same list is what the tests later hand to Restore,
  // so its order must stay as the referee produced it.
  std::vector<RefereeStep> steps;
  // Keyed by order. A finish reported twice overwrites its own entry, so comparing two of these
  // maps checks the ranks and not the number of reports.
  std::map<uint8_t, int> ranks;
  // Five entries so that orders 1 to 4 index it directly; entry 0 belongs to no player.
  std::array<bool, 5> connected{true, true, true, true, true};
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
  bool over = false;

  // Keeps the assembled packet bytes instead of the message object, so that Last has to parse them
  // back and the tests read what was actually written to the wire.
  void Broadcast(uint16_t id, const IXBinaryWritable& message) override {
    const auto packet = PacketAssembler::AssemblePacket(id, 1, 0, message);
    const auto b = packet->bytes();
    sent.push_back({id, std::vector<uint8_t>(b.begin(), b.end())});
  }
  bool Connected(uint8_t order) const override { return connected[order]; }
  void Finished(uint8_t order, int rank, int, SC_GAME_PLAYER_FINISH&) override { ranks[order] = rank; }
  bool PayChance(uint8_t, int32_t) override { return true; }
  void Over() override { over = true; }
  void Record(const RefereeStep& step) override { steps.push_back(step); }

  // Searches from the newest message back. The bytes are copied first because OpenPacket works on
  // a mutable buffer and the stored packet must stay readable for later calls. An empty result
  // means either that no such message was sent or that its body did not parse, so callers that
  // dereference at once rely on the phase to imply the message.
  template <class M>
  std::optional<M> Last() const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->first != M::kPacketId) continue;
      std::vector<uint8_t> bytes = it->second;
      wire::OpenPacket(bytes, 0);
      M m;
      if (!wire::ParseBody(bytes, m).ok) return std::nullopt;
      return m;
    }
    return std::nullopt;
  }
};

// The tests' deadlines follow from these numbers: a restore at 100 waits for loading until 100 + 5
// = 105, and a connected player's turn started at 100 runs to 100 + 10 + 1 = 111. Changing a value
// here means changing those expectations too.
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

// The same fill gives the same seed and so the same faces, which is what lets a second referee
// repeat a match. Byte 3 is set apart from the rest, wrapping at 256: a fill of 3 gives 22 and a
// fill of 31 gives 218.
server::DieSource::Seed Seed(uint8_t fill) {
  server::DieSource::Seed seed{};
  seed.fill(fill);
  seed[3] = static_cast<uint8_t>(fill * 7 + 1);
  return seed;
}

// One input of a scripted match, chosen from the turn number so both runs take the same ones.
enum class Move { Roll, Timer, Chance, Auto, Leave };

// The host is declared before the referee because members are built in that order and the referee
// is handed the host in its constructor. The constructor uses n, not players, since players is set
// only after the referee.
struct Game {
  StepHost host;
  Referee referee;
  int players;
  // Simulated seconds, moved on by PlayTurn alone. No real clock is read, so a run repeats
  // exactly.
  double now = 0;
  int turn = 0;
  Game(int n, uint8_t seed, GameMode mode = GameMode::Classic)
      : referee(host, Config(n, mode), server::DieSource(Seed(seed))), players(n) {
    referee.Start(now);
    for (uint8_t o = 1; o <= n; ++o) referee.OnLoadFin(o, now);
  }

  // Plays the devices' part at a turn end: each connected order echoes the player order and check
  // code of the newest finish message. In another phase it does nothing, so it can be called after
  // any move.
  void AnswerTurnEnd() {
    if (referee.phase() != Referee::Phase::AwaitTurnNext) return;
    const auto finish = host.Last<SC_GAME_TURN_FINISH>();
    for (uint8_t o = 1; o <= players; ++o) {
      if (host.Connected(o)) referee.OnTurnNext(o, finish->byPlayerOrder, finish->iCheckCode, now);
    }
  }

  // Plays one turn of whoever is on turn: a mix of rolls, time-outs, chance rolls, auto-play and
  // (once) a player leaving, so every kind of step is stored.
  void ChooseFirst() {
    // Takes the first marker the latest offer allows, a fixed rule that makes two runs with equal
    // dice choose alike. If the offer allows none, nothing is sent and the phase stays as it was.
    const uint8_t order = referee.turnOrder();
    const auto offer = host.Last<SC_GAME_SELECT_MARKER>();
    for (const MARKER_INFO& m : offer->lstMarkers) {
      if (m.enableSelect) {
        referee.OnSelectMarker(order, m.byMarkerIndex, now);
        break;
      }
    }
  }

  void PlayTurn(const std::vector<Move>& script) {
    // A turn left halfway (a roll without its choice, a turn end not answered) is completed first.
    if (referee.phase() == Referee::Phase::AwaitChoice) ChooseFirst();
    AnswerTurnEnd();
    if (referee.over()) return;
    // The script repeats: with four moves, turn 5 takes the move at index 1. The counter belongs
    // to the Game and goes on across calls with different scripts.
    const Move move = script[static_cast<std::size_t>(turn++) % script.size()];
    const uint8_t order = referee.turnOrder();
    now += 1;
    switch (move) {
      case Move::Roll:
        break;
      case Move::Timer:
        // Twenty seconds exceed the turn time plus grace of Config (10 + 1), so the timer call
        // falls after the deadline of a turn that has just begun.
        now += 20;
        referee.OnTimer(now);
        break;
      case Move::Chance:
        if (referee.phase() == Referee::Phase::AwaitRoll) referee.OnDiceRoll(order, 106, now);
        break;
      case Move::Auto:
        // Flips the present setting, so a script that reaches this move again for the same player
        // switches auto-play off.
        referee.OnAutoRoll(order, !referee.AutoRoll(order), now);
        referee.OnTimer(now);
        break;
      case Move::Leave:
        // With order 2 on turn order 1 leaves, with order 3 or 4 on turn order 2 leaves, and with
        // order 1 on turn nobody does. The one leaving is thus never the player whose turn is
        // being played.
        if (order != 1) referee.OnLeave(order == 2 ? 1 : 2, now);  // someone not on turn leaves
        break;
    }
    // The move above may already have rolled or passed the turn on. The normal roll is made only
    // if the same player is still being waited for; otherwise it would be sent in another player's
    // turn.
    if (referee.phase() == Referee::Phase::AwaitRoll && referee.turnOrder() == order) {
      referee.OnDiceRoll(order, 1, now);
    }
    if (referee.phase() == Referee::Phase::AwaitChoice && referee.turnOrder() == order) ChooseFirst();
    AnswerTurnEnd();
  }
};

// Where everything stands: the board, the turn, wait points and auto-play of every order, the die.
std::string Position(const Referee& r, int players) {
  // Built as text so that a failed comparison prints both positions in full. A playing seat with
  // three wait points and auto-play on reads "w3ap ", and one no longer playing ends in "x ".
  std::string out;
  const SC_ROOM_PLAY_INFO info = r.PlayInfo(1, 1);
  for (const ROOM_MARKER_INFO& m : info.lstMarkerInfo) {
    out += std::to_string(m.byMarkerIndex) + "@" + std::to_string(m.sMapPos) + " ";
  }
  for (uint8_t o = 1; o <= players; ++o) {
    out += "w" + std::to_string(r.WaitPoints(o)) + (r.AutoRoll(o) ? "a" : "") + (r.Playing(o) ? "p " : "x ");
  }
  // The die's counters are included because two boards can look alike while one die has been
  // thrown further, and the matches would then part at the next roll.
  out += "seat on turn " + std::to_string(r.match().turn()) + " phase" + std::to_string(int(r.match().phase())) + " throws" +
         std::to_string(r.die().throws()) + " rolls" + std::to_string(r.die().rolls().size());
  return out;
}

struct RestoreCase {
  int players;
  GameMode mode;
  uint8_t seed;
  std::vector<Move> script;
  int stopAfterTurns;
  // Where the stop falls after the full turns: No adds nothing, AfterRoll makes one more roll and
  // leaves its result unanswered, and AtChoice plays on until a roll offers a choice. The default
  // lets cases leave the field out.
  enum class Halfway { No, AfterRoll, AtChoice } rollLast = Halfway::No;
};

using Halfway = RestoreCase::Halfway;

// GoogleTest finds this function by its name and the argument's namespace and uses it to describe
// a failing case, so it has to stay in the same namespace as RestoreCase.
void PrintTo(const RestoreCase& c, std::ostream* os) {
  *os << c.players << " players, " << (c.mode == GameMode::Popular ? "POPULAR" : "CLASSIC") << ", seed " << int(c.seed)
      << ", stop after " << c.stopAfterTurns << " turns"
      << (c.rollLast == Halfway::AfterRoll ? " and a roll" : c.rollLast == Halfway::AtChoice ? " at a choice" : "");
}

// Two players sit at seats 0 and 2, which give orders 1 and 2; four players sit at seats 0 to 3,
// which give orders 1 to 4.
uint8_t OrderOfSeat(int players, int seat) { return static_cast<uint8_t>(players == 2 ? seat / 2 + 1 : seat + 1); }

class RefereeRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RefereeRestore, ReplayedStepsStandWhereTheMatchStoodAndGoOnToTheSameEnd) {
  const RestoreCase& c = GetParam();
  // The stop comes at the case's turn, or halfway when the script ends the match sooner.
  Game dry(c.players, c.seed, c.mode);
  int length = 0;
  while (!dry.referee.over() && length < 4000) {
    // The dry run measures the match: the case's script up to the wanted stop, then plain rolls to
    // the end. The limit of 4000 turns keeps a match that never ends from hanging the test.
    dry.PlayTurn(length < c.stopAfterTurns ? c.script : std::vector<Move>{Move::Roll});
    ++length;
  }
  // Half the measured length caps the stop, so a wanted stop of 40 becomes 30 in a match of 60
  // turns and stays 40 in one of 100. The original takes the same seed and script, so its turns up
  // to here match the dry run's.
  const int stop = std::min(c.stopAfterTurns, length / 2);
  Game original(c.players, c.seed, c.mode);
  for (int i = 0; i < stop && !original.referee.over(); ++i) original.PlayTurn(c.script);
  // The stop comes right after a roll: before its choice, or before the devices answered its end.
  for (int k = 0; c.rollLast != Halfway::No && k < 200 && !original.referee.over(); ++k) {
    if (original.referee.phase() == Referee::Phase::AwaitRoll) {
      original.referee.OnDiceRoll(original.referee.turnOrder(), 1, original.now);
    }
    // Leaving before AnswerTurnEnd is what keeps the turn end unanswered for AfterRoll. For
    // AtChoice a roll without a choice is answered and the next player rolls.
    if (c.rollLast == Halfway::AfterRoll || original.referee.phase() == Referee::Phase::AwaitChoice) break;
    original.AnswerTurnEnd();
  }
  if (c.rollLast == Halfway::AtChoice) {
    // The loop above gives up after 200 rounds. Without this check the case could go on from an
    // ordinary position and pass without testing a choice.
    ASSERT_EQ(original.referee.phase(), Referee::Phase::AwaitChoice);
  }
  ASSERT_FALSE(original.referee.over()) << "the case must stop halfway";
  // A stop in the middle of a turn: the roll is thrown, the choice not yet made.
  const bool midChoice = original.referee.phase() == Referee::Phase::AwaitChoice;

  Game restored(c.players, c.seed, c.mode);
  StepHost& host = restored.host;
  // Only the host of this Game is used from here on. Its own referee has already started a match
  // and sent messages, which would hide whether the replay sends something. The steps are not
  // cleared, so a step recorded during construction would fail the check below as well.
  host.sent.clear();
  host.connected.fill(false);
  // A new die from the same seed: Restore has to throw the faces again and find them equal to the
  // stored ones. The time 100 given to it is unrelated to the original's clock.
  Referee replay(host, Config(c.players, c.mode), server::DieSource(Seed(c.seed)));
  ASSERT_TRUE(replay.Restore(original.host.steps, 100));
  EXPECT_TRUE(host.sent.empty()) << "a replay sends nothing";
  EXPECT_TRUE(host.steps.empty()) << "a replay stores nothing again";
  EXPECT_EQ(host.ranks, original.host.ranks) << "finishes during the replay are reported again (paid once)";
  EXPECT_EQ(Position(replay, c.players), Position(original.referee, c.players));
  EXPECT_EQ(replay.phase(), Referee::Phase::Loading) << "the devices load the board again first";
  EXPECT_EQ(replay.Deadline(), 100 + 5) << "they have the loading time to come back";

  // The devices come back: the interrupted turn starts again with its full time.
  host.connected.fill(true);
  for (uint8_t o = 1; o <= c.players; ++o) replay.OnRejoined(o);
  std::vector<uint8_t> playing;
  for (uint8_t o = 1; o <= c.players; ++o) {
    if (replay.Playing(o)) playing.push_back(o);
  }
  ASSERT_GE(playing.size(), 2u);
  // Every seat still playing is waited for, not only the devices already back.
  host.connected.fill(false);
  host.connected[playing[0]] = true;
  // One device reports loaded while the others are marked as not connected. This tells waiting for
  // seats apart from waiting for connections, as a wait for connected devices alone would end
  // here.
  replay.OnLoadFin(playing[0], 100);
  EXPECT_EQ(replay.phase(), Referee::Phase::Loading) << "the other players' devices are not back yet";
  host.connected.fill(true);
  for (uint8_t o = 1; o <= c.players; ++o) replay.OnLoadFin(o, 100);
  if (midChoice) {
    EXPECT_EQ(replay.phase(), Referee::Phase::AwaitChoice);
    // The messages were cleared before Restore and the replay sent none, so an offer found here
    // was sent again for the returning devices.
    EXPECT_TRUE(host.Last<SC_GAME_SELECT_MARKER>());
  } else {
    EXPECT_EQ(replay.phase(), Referee::Phase::AwaitRoll);
    const auto ready = host.Last<SC_GAME_TURN_DICE_READY>();
    ASSERT_TRUE(ready);
    // The expected order comes from the match's seat on turn and not from the original's phase,
    // because after AfterRoll the original may still await answers to its turn end while the
    // replay is already at the next roll.
    EXPECT_EQ(ready->byPlayerOrder, OrderOfSeat(c.players, original.referee.match().turn()));
  }
  EXPECT_EQ(replay.Deadline(), 100 + 10 + 1) << "the full turn time and the grace of a connected player";

  // Both go on with the same inputs and end alike; the die throws the same faces.
  const std::size_t storedSteps = original.host.steps.size();
  for (int i = 0; i < 2000 && !original.referee.over(); ++i) original.PlayTurn({Move::Roll});
  ASSERT_TRUE(original.referee.over());
  const std::vector<RefereeStep> rest(original.host.steps.begin() + static_cast<std::ptrdiff_t>(storedSteps),
                                      original.host.steps.end());
  std::vector<RefereeStep> all = original.host.steps;
  Referee again(host, Config(c.players, c.mode), server::DieSource(Seed(c.seed)));
  // The first replay reported its finishes to this same host. They are cleared so that the
  // comparison below sees only what the replay of the whole list reports.
  host.ranks.clear();
  ASSERT_TRUE(again.Restore(all, 200));
  EXPECT_TRUE(again.over()) << "a match whose last step was stored ends in the replay";
  EXPECT_EQ(host.ranks, original.host.ranks);
  EXPECT_EQ(again.die().rolls().size(), original.referee.die().rolls().size());
  EXPECT_FALSE(rest.empty());
}

// The first three cases share a seed and stop before any full turn: at the very start, after the
// first roll, and at the first choice. The later ones mix the other moves, both modes and both
// player counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefereeRestore,
    ::testing::Values(RestoreCase{2, GameMode::Classic, 3, {Move::Roll}, 0},
                      RestoreCase{2, GameMode::Classic, 3, {Move::Roll}, 0, Halfway::AfterRoll},
                      RestoreCase{2, GameMode::Classic, 3, {Move::Roll}, 0, Halfway::AtChoice},
                      RestoreCase{2, GameMode::Classic, 5, {Move::Roll, Move::Timer, Move::Roll}, 25},
                      RestoreCase{2, GameMode::Classic, 4, {Move::Roll}, 20, Halfway::AfterRoll},
                      RestoreCase{2, GameMode::Classic, 6, {Move::Roll}, 31, Halfway::AtChoice},
                      RestoreCase{4, GameMode::Classic, 7, {Move::Roll}, 33, Halfway::AtChoice},
                      RestoreCase{4, GameMode::Popular, 9, {Move::Roll, Move::Chance, Move::Auto, Move::Roll}, 40},
                      RestoreCase{4, GameMode::Classic, 11, {Move::Roll, Move::Roll, Move::Leave, Move::Timer}, 30},
                      RestoreCase{2, GameMode::Popular, 13, {Move::Auto, Move::Roll, Move::Auto, Move::Chance}, 61}));

TEST(RefereeRestoreChecks, StepsThatDoNotFitAreRefused) {
  Game g(2, 21);
  for (int i = 0; i < 12; ++i) g.PlayTurn({Move::Roll});
  const std::vector<RefereeStep> good = g.host.steps;
  ASSERT_GT(good.size(), 4u);
  auto firstRoll = std::find_if(good.begin(), good.end(), [](const RefereeStep& s) { return s.kind == RefereeStep::Kind::Roll; });
  ASSERT_NE(firstRoll, good.end());
  // An index rather than the iterator, since each case below spoils its own copy of the list.
  const std::size_t at = static_cast<std::size_t>(firstRoll - good.begin());

  struct Bad {
    const char* what;
    std::function<void(std::vector<RefereeStep>&)> spoil;
  };
  // Each entry changes one thing at the first roll. The face moves to a different valid one, 6
  // becoming 1 and 2 becoming 3, so only the seed can expose it; 3 minus the order swaps 1 and 2;
  // the last entry puts the same roll in twice.
  const std::vector<Bad> cases = {
      {"a face the seed did not throw", [&](auto& s) { s[at].value = s[at].value % 6 + 1; }},
      {"a face that is no face", [&](auto& s) { s[at].value = 9; }},
      {"a roll by the player not on turn", [&](auto& s) { s[at].order = static_cast<uint8_t>(3 - s[at].order); }},
      {"an order nobody has", [&](auto& s) { s[at].order = 7; }},
      {"a step after the match would wait for a choice",
       [&](auto& s) { s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), s[at]); }},
  };
  for (const Bad& bad : cases) {
    std::vector<RefereeStep> steps = good;
    bad.spoil(steps);
    StepHost host;
    Referee r(host, Config(2), server::DieSource(Seed(21)));
    EXPECT_FALSE(r.Restore(steps, 0)) << bad.what;
  }
  StepHost host;
  Referee r(host, Config(2), server::DieSource(Seed(22)));
  EXPECT_FALSE(r.Restore(good, 0)) << "another seed throws other faces";
}

TEST(StoredMatch, TheSetUpReadsBackAndAnythingElseIsRefused) {
  server::StoredMatchSetup s;
  s.betIndex = 2;
  s.maxPlayers = 4;
  s.mode = 1;
  s.friendRoom = true;
  s.start = 1700000123;
  s.seed = Seed(5);
  // Three seats at a table for four must read back, so having fewer seats than maxPlayers is no
  // ground for refusal by itself.
  s.seats = {{11, 1, 3}, {12, 2, 0}, {13, 3, 1}};
  const std::string text = server::EncodeMatchSetup(s);
  EXPECT_EQ(server::DecodeMatchSetup(text), s);
  const std::vector<std::string> bad = {
      "",
      text + " colour=2",
      text.substr(0, text.find(" seed=")),
      "bet=0 players=5 mode=0 friend=0 start=1 seed=" + std::string(64, '0') + " seat=1:1:0 seat=2:2:0",
      "bet=0 players=2 mode=0 friend=0 start=1 seed=" + std::string(64, '0') + " seat=1:2:0 seat=2:1:0",
      "bet=0 players=2 mode=0 friend=0 start=1 seed=" + std::string(63, '0') + " seat=1:1:0 seat=2:2:0",
      "bet=x players=2 mode=0 friend=0 start=1 seed=" + std::string(64, '0') + " seat=1:1:0 seat=2:2:0",
      "bet=0 players=2 mode=0 friend=0 start=1 seed=" + std::string(64, '0') + " seat=1:1:0",
  };
  for (const std::string& t : bad) EXPECT_FALSE(server::DecodeMatchSetup(t)) << t;
  // The first entry alone is not what is refused: one step of an unknown kind makes the whole list
  // unusable.
  const std::vector<server::LiveMatchStep> unknown = {{1, 1, 4}, {9, 1, 0}};
  EXPECT_FALSE(server::FromStoredSteps(unknown));
}

// --- storage ---

struct Db {
  // Every Db opens its own in-memory database, which ends with it, so tests share no accounts or
  // matches.
  std::unique_ptr<server::SqliteStorage> s = server::SqliteStorage::Open(":memory:", nullptr);
  int32_t NewUser(const std::string& nick, int32_t coins) {
    server::NewAccount a;
    a.login = {2, "h-" + nick};
    a.nickname = nick;
    a.nicknameKey = nick;
    a.nationCode = "UN";
    a.gameMoney = coins;
    return s->CreateAccount(a).uid;
  }
  int64_t Coins(int32_t uid) { return s->LoadAccount(uid)->gameMoney; }
};

server::LiveMatch Live(int32_t room, std::vector<int32_t> uids, int32_t stake) {
  server::LiveMatch m;
  m.room = room;
  m.format = server::kStoredMatchFormat;
  // Storage treats the set-up as plain text and returns it unchanged, so it need not be in the
  // form EncodeMatchSetup writes.
  m.setup = "set-up of " + std::to_string(room);
  m.startedAt = 1700000000;
  for (int32_t uid : uids) m.stakes.push_back({uid, stake});
  return m;
}

TEST(LiveMatchStorage, AMatchIsStoredWithItsStakesAndStepsAndEndsWithItsDiceRecord) {
  Db db;
  const int32_t a = db.NewUser("ann", 1000), b = db.NewUser("bob", 300);
  std::vector<server::MoneyResult> after(2);
  // Ann could pay 500 but Bob has only 300, so the call must fail without keeping Ann's stake or
  // the match.
  EXPECT_EQ(db.s->StartLiveMatch(Live(1001, {a, b}, 500), "match stake", after), server::StoreStatus::Insufficient);
  EXPECT_EQ(db.Coins(a), 1000) << "all stakes or none";
  EXPECT_TRUE(db.s->LoadLiveMatches().empty());
  ASSERT_EQ(db.s->StartLiveMatch(Live(1001, {a, b}, 200), "match stake", after), server::StoreStatus::Ok);
  EXPECT_EQ(after[0].gameMoney, 800);
  EXPECT_EQ(after[1].gameMoney, 100);
  const std::vector<server::LiveMatchStep> first = {{1, 1, 6}, {2, 1, 0}}, second = {{3, 2, 0}};
  ASSERT_EQ(db.s->AppendLiveMatchSteps(1001, first), server::StoreStatus::Ok);
  ASSERT_EQ(db.s->AppendLiveMatchSteps(1001, second), server::StoreStatus::Ok);
  EXPECT_EQ(db.s->AppendLiveMatchSteps(4242, second), server::StoreStatus::NotFound);
  const auto live = db.s->LoadLiveMatches();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].setup, "set-up of 1001");
  EXPECT_EQ(live[0].stakes, (std::vector<server::LiveMatchStake>{{a, 200}, {b, 200}}));
  EXPECT_EQ(live[0].steps, (std::vector<server::LiveMatchStep>{{1, 1, 6}, {2, 1, 0}, {3, 2, 0}}));

  // Each seat is paid once, however often its finish is reported (a replay after a restart).
  server::MatchFinish win;
  win.uid = a;
  win.rewardGameMoney = 380;
  win.won = true;
  // All three calls succeed but only one pays: 1000 - 200 + 380 = 1180. Paying each time would
  // leave 1940.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(db.s->RecordLiveMatchFinish(1001, 1, win, "match reward", nullptr));
  EXPECT_EQ(db.Coins(a), 1180);
  EXPECT_EQ(db.s->LoadAccount(a)->winCount, 1);

  EXPECT_TRUE(db.s->MatchNumberKept(1001));
  ASSERT_EQ(db.s->EndLiveMatch(1001, "{\"room\":1001}"), server::StoreStatus::Ok);
  EXPECT_TRUE(db.s->LoadLiveMatches().empty());
  EXPECT_TRUE(db.s->MatchNumberKept(1001)) << "the dice record keeps the number";
  EXPECT_FALSE(db.s->MatchNumberKept(1002));
  const auto records = db.s->LoadDiceRecords(10);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].room, 1001);
  EXPECT_EQ(records[0].json, "{\"room\":1001}");
  ASSERT_EQ(db.s->StartLiveMatch(Live(250000, {b}, 10), "match stake", after), server::StoreStatus::Ok);
  // The limit shuts out the running match 250000, and the ended match 1001 still counts through
  // its dice record.
  EXPECT_EQ(db.s->HighestMatchNumber(100000), 1001);
  EXPECT_EQ(db.s->HighestMatchNumber(300000), 250000);
}

TEST(LiveMatchStorage, ARefundGivesBackTheStakesOfUnpaidSeatsInOneTransaction) {
  Db db;
  const int32_t a = db.NewUser("ann", 1000), b = db.NewUser("bob", 1000), c = db.NewUser("cy", 1000);
  std::vector<server::MoneyResult> after(3);
  ASSERT_EQ(db.s->StartLiveMatch(Live(7, {a, b, c}, 400), "match stake", after), server::StoreStatus::Ok);
  server::MatchFinish first;
  first.uid = b;
  first.rewardGameMoney = 700;
  first.won = true;
  ASSERT_TRUE(db.s->RecordLiveMatchFinish(7, 2, first, "match reward", nullptr));
  ASSERT_EQ(db.s->RefundLiveMatch(7, "match refund"), server::StoreStatus::Ok);
  EXPECT_EQ(db.Coins(a), 1000);
  // 1000 - 400 + 700 = 1300; returning the stake as well would make it 1700.
  EXPECT_EQ(db.Coins(b), 1300) << "a paid seat keeps its prize and is not refunded";
  EXPECT_EQ(db.Coins(c), 1000);
  EXPECT_TRUE(db.s->LoadLiveMatches().empty());
  EXPECT_EQ(db.s->RefundLiveMatch(7, "match refund"), server::StoreStatus::Ok) << "a second refund gives nothing";
  EXPECT_EQ(db.Coins(a), 1000);
}

}  // namespace

namespace {

TEST(RefereeRestoreChecks, APlayerWhoNeverComesBackIsPlayedByTimeOutsAndGivesUp) {
  Game g(2, 31);
  for (int i = 0; i < 10; ++i) g.PlayTurn({Move::Roll});
  ASSERT_FALSE(g.referee.over());
  StepHost host;
  host.connected.fill(false);
  Referee r(host, Config(2), server::DieSource(Seed(31)));
  ASSERT_TRUE(r.Restore(g.host.steps, 0));
  // Only order 1 comes back; the loading wait ends at its time-out.
  host.connected[1] = true;
  r.OnRejoined(1);
  r.OnLoadFin(1, 0);
  EXPECT_EQ(r.phase(), Referee::Phase::Loading);
  double now = 0;
  for (int i = 0; i < 500 && !r.over(); ++i) {
    // Time jumps straight to the next deadline, and max keeps it from running backwards if that
    // deadline has already passed. Order 2 never acts here, so only the timer moves its turns on.
    now = std::max(now, r.Deadline());
    r.OnTimer(now);
    if (r.phase() == Referee::Phase::AwaitRoll && r.turnOrder() == 1) r.OnDiceRoll(1, 1, now);
    if (r.phase() == Referee::Phase::AwaitChoice && r.turnOrder() == 1) r.OnSelectMarker(1, 0, now);
    if (r.phase() == Referee::Phase::AwaitTurnNext) {
      const auto finish = host.Last<SC_GAME_TURN_FINISH>();
      // Order 1 answers turn ends in the same round, with the values of the latest finish message,
      // as a present device would.
      r.OnTurnNext(1, finish->byPlayerOrder, finish->iCheckCode, now);
    }
  }
  ASSERT_TRUE(r.over());
  const auto giveUp = host.Last<SC_GAME_PLAYER_GIVEUP>();
  ASSERT_TRUE(giveUp);
  EXPECT_EQ(giveUp->byPlayerOrder, 2);
  EXPECT_EQ(host.ranks.at(1), 1);
  EXPECT_EQ(host.ranks.at(2), 2);
  EXPECT_TRUE(host.over);
}

}  // namespace
