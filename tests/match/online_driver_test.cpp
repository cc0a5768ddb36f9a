// The online match driver against recorded server message sequences: the event queue's hold and
// release, every event, the turn timer, the automatic choice, the numbering between server and board,
// seats from the room's records, and a rejoin from the server's board.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/time.h"
#include "match/match_fixture.h"
#include "match/online/ingame_packet_manager.h"
#include "match/online/online_match_driver.h"

namespace {

using matchtest::MatchFixture;

// What the driver sent, one line per request.
class RecordingSender : public match::OnlineMatchSender {
 public:
  explicit RecordingSender(std::vector<std::string>& log) : m_log(log) {}
  void GAME_LOAD_FIN() override { m_log.push_back("LOAD_FIN"); }
  void GAME_GAUGE_ACTION(int waitSec) override { m_log.push_back("GAUGE " + std::to_string(waitSec)); }
  void GAME_DICE_ROLL(int gauge) override { m_log.push_back("ROLL " + std::to_string(gauge)); }
  void GAME_SELECT_MARKER(int marker) override { m_log.push_back("SELECT " + std::to_string(marker)); }
  void GAME_TURN_NEXT(int order, std::int32_t code) override {
    m_log.push_back("TURN_NEXT " + std::to_string(order) + " " + std::to_string(code));
  }

 private:
  // A reference to the fixture's list, because the sender itself is moved into the driver. The
  // list must outlive the driver, and tests go on reading it through `sent`.
  std::vector<std::string>& m_log;
};

// What the panels were told.
class RecordingView : public match::OnlineMatchView {
 public:
  // The seat is the position in the client's list, where the user is 0, not the server's player
  // order: with the user at order 2, order 3 is recorded as seat 1.
  std::vector<std::pair<int, int>> cautions;  // (seat, points)
  std::vector<int> prices;
  std::vector<bool> autoPlay;
  // The value is the share of the time still left: 1 at the start of the wait and 0 when it has
  // run out.
  std::vector<std::pair<int, float>> timer;  // (seat, value)
  void SetTimerProgress(const Player& seat, float value) override { timer.emplace_back(seat.listIndex, value); }
  void SetCaution(const Player& seat, int points) override { cautions.emplace_back(seat.listIndex, points); }
  void ChangeChancePrice(int price) override { prices.push_back(price); }
  void SetAutoPlay(bool on) override { autoPlay.push_back(on); }
  // Counts the calls alone, so a close is counted even when no picker was open.
  int chanceCloses = 0;
  void CloseChance() override { ++chanceCloses; }
};

// Ticks the match every frame, as the stage scene does.
class MatchTicker : public eng::Component {
 public:
  // The handle is asked again on each frame, and a null answer skips the tick, so the ticker may
  // outlast the match.
  eng::Handle<IngameManager> match;
  void Update() override {
    if (IngameManager* m = match.Get()) m->Tick(eng::Time::deltaTime());
  }
};

// Counts result popups. It is a component so that the manager can refer to it through an engine
// handle.
class ResultView : public eng::Component, public match::IngameView {
 public:
  int results = 0;
  void ShowResultPopup() override { ++results; }
};

constexpr int kMe = 12;  // the signed-in user: player order 2, server zone 2

// Builds an online match around the shared packet queue. The helpers below speak in server numbers
// and only put messages in the queue; the match plays them when frames run, and its answers land
// in `sent` and `view`. On the client side the board is turned so that the user's zone is area 1.
// With the user in zone 2, server cell 209 is cell(1, 9) and 312 is cell(2, 12). Seats count from
// 0 and markers from 1, so marker(0, 3) is server marker 23.
class OnlineDriverTest : public MatchFixture {
 protected:
  std::vector<std::string> sent;
  RecordingView view;
  bool rejoinUsed = false;
  // Not owned: the match holds the driver. The pointer dangles once m_manager is reset, and
  // BuildOnline sets it anew.
  match::OnlineMatchDriver* driver = nullptr;
  eng::Handle<eng::GameObject> m_ticker;

  // The packet manager is one object shared by the whole process, so messages or a hold left by
  // another test would otherwise reach this one. After a reset the queue is held and empty.
  void SetUp() override { IngamePacketManager::Get()->Reset(); }
  void TearDown() override {
    // The base goes first because a match that goes away clears and releases the queue. Resetting
    // afterwards leaves the queue in its starting, held state.
    MatchFixture::TearDown();
    IngamePacketManager::Get()->Reset();
  }

  // Four players 11..14 with orders 1..4 in zones 1..4 (or two players 11, 12 in zones 1 and 3).
  void BuildOnline(int players = 4, std::optional<SC_ROOM_PLAY_INFO> playInfo = std::nullopt) {
    // A first build does not reset the queue here, so messages a test queued beforehand are still
    // waiting when the match starts.
    if (board) {
      // A second match in the test: the first one's objects go first.
      m_manager.reset();
      eng::GameObject::Destroy(board->gameObject());
      eng::GameObject::Destroy(dice->gameObject());
      if (eng::GameObject* t = m_ticker.Get()) eng::GameObject::Destroy(t);
      Step();
      // Comes after the old match is gone, since its departure releases the queue. The new match
      // must begin with the queue held.
      IngamePacketManager::Get()->Reset();
    }
    match::MatchSetup m;
    m.SetRoomInfo(GameType::Online, players);
    m.signedInUserId = kMe;
    std::vector<USER_INFO_RECORD> records;
    std::vector<MATCHINGROOM_USER_INFO> infos;
    std::vector<INGAME_USER_ZONE_INFO> zones;
    // The user is i = 1: id 12 and order 2, in zone 2, or in zone 3 when there are two players (1
    // + 2 * 1).
    for (int i = 0; i < players; ++i) {
      USER_INFO_RECORD r;
      r.iUid = 11 + i;
      r.szNickname = "P" + std::to_string(i + 1);
      records.push_back(r);
      infos.push_back({r.iUid, static_cast<std::uint8_t>(i + 1), 1});
      zones.push_back({static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(players == 2 ? 1 + 2 * i : i + 1)});
    }
    m.SetPlayers(records, infos, zones);
    IngameManager& game = NewMatch(std::move(m));
    // Four areas whatever `players` is: a two-player match still uses zones 1 and 3, and its empty
    // areas remain on the board.
    board = match::BuildBoardObjects(rules::Board::ForPlayerCount(4));
    board->markerTapTargets = false;
    eng::Handle<eng::GameObject> diceObject = eng::GameObject::Create("Dice");
    dice = diceObject->AddComponent<match::HeadlessDice>();
    // Short times keep the tests quick: at 1/60 s a frame these are 12 and 6 frames.
    dice->rollAniTime = 0.2f;
    dice->diceResultWaitTime = 0.1f;
    game.Init(dice);
    board->Init(game);
    match::OnlineDriverOptions options;
    options.sender = std::make_unique<RecordingSender>(sent);
    options.view = [this] { return &view; };
    options.playInfoPkt = std::move(playInfo);
    options.onRejoinStarted = [this] { rejoinUsed = true; };
    auto owned = std::make_unique<match::OnlineMatchDriver>(game, std::move(options));
    // Taken before the move below, which leaves `owned` empty.
    driver = owned.get();
    game.SetOnlineDriver(std::move(owned));
    m_ticker = eng::GameObject::Create("Ticker");
    m_ticker->AddComponent<MatchTicker>()->match = eng::HandleOf(&game);
    game.StartGame();
  }

  template <class T>
  void Receive(const T& message) {
    // Queues only. Nothing is played until a frame runs with the queue released, so a Step or
    // RunUntil has to follow before the effect can be checked.
    IngamePacketManager::Get()->Enqueue(message);
  }
  void Ready(int order, int waitSec = 10, int price = -1) {
    SC_GAME_TURN_DICE_READY m;
    m.byPlayerOrder = static_cast<std::uint8_t>(order);
    m.byWaitSec = static_cast<std::uint8_t>(waitSec);
    m.iChancePriceGem = price;
    Receive(m);
  }
  // `server` marks a die thrown by the server in the player's place; such a die is shown after a
  // delay.
  void Dice(int order, int face, bool server = false) {
    SC_GAME_DICE_RESULT m;
    m.byPlayerOrder = static_cast<std::uint8_t>(order);
    m.byDiceEye = static_cast<std::uint8_t>(face);
    m.isServerProc = server ? 1 : 0;
    Receive(m);
  }
  // Each pair is a server marker number and 1 or 0 for whether it may be chosen. `waitSec` is the
  // time for this choice, separate from the time for the roll.
  void Select(int order, std::vector<std::pair<int, int>> markers, int waitSec = 10) {
    SC_GAME_SELECT_MARKER m;
    m.byPlayerOrder = static_cast<std::uint8_t>(order);
    for (auto [index, enable] : markers) m.lstMarkers.push_back({static_cast<std::uint8_t>(index), 0, static_cast<std::uint8_t>(enable)});
    m.byWaitSec = static_cast<std::uint8_t>(waitSec);
    Receive(m);
  }
  // `to` is a server cell number, and `caught` lists the server numbers of the markers sent home
  // by this move.
  void Move(int marker, int to, std::vector<int> caught = {}) {
    SC_GAME_MARKER_MOVE m;
    m.byMarkerIndex = static_cast<std::uint8_t>(marker);
    m.sMapPosMove = static_cast<std::int16_t>(to);
    for (int c : caught) m.lstCatchMarkers.push_back({static_cast<std::uint8_t>(c), 0});
    Receive(m);
  }
  // The driver returns `code` in TURN_NEXT once the turn has been played out, so a distinct code
  // per test shows which finish was answered.
  void Finish(int order, int code) {
    SC_GAME_TURN_FINISH m;
    m.byPlayerOrder = static_cast<std::uint8_t>(order);
    m.iCheckCode = code;
    Receive(m);
  }
  // Compares whole lines, so "GAUGE 1" does not match "GAUGE 10". It searches everything logged so
  // far, so a line from an earlier turn counts too unless `sent` was cleared.
  bool Sent(const std::string& line) const { return std::find(sent.begin(), sent.end(), line) != sent.end(); }
  // Takes the server's player order, not the seat index. The order must belong to a seated player,
  // as the result is dereferenced unchecked.
  Player& Order(int order) { return *seats().GetPlayer(order); }
  // The marker's zone must be occupied: GetClientMarker answers null for a zone without a seat,
  // which is why the checks for empty zones call it directly.
  MarkerCom& ServerMarker(int index) { return *manager().GetClientMarker(index); }
};

TEST_F(OnlineDriverTest, SeatsPutTheUserFirstAndZonesMapToAreas) {
  BuildOnline();
  ASSERT_EQ(seats().Me(), &seat(0));
  EXPECT_EQ(seat(0).userId, kMe);
  EXPECT_EQ(seat(0).serverZoneIndex, 2);
  // Server cell 312 is cell 12 of area 2; server marker 44 is marker 4 of the seat in zone 4 (area 3).
  MarkerCom& m44 = ServerMarker(44);
  EXPECT_EQ(m44.markerIndex, 4);
  EXPECT_EQ(m44.ownPlayer->serverZoneIndex, 4);
  EXPECT_EQ(m44.ownPlayer->ownArea, IngameVariables::BoardArea::Area3);
  // The user's zone 2 is area 1, so zone 3 becomes area 2, and the last two digits give cell 12.
  EXPECT_EQ(manager().GetClientCell(312, m44), cell(2, 12));
  EXPECT_EQ(manager().GetClientCell(44, m44), m44.spawnCell.Get()) << "below 100 is the marker's home";
  EXPECT_EQ(manager().GetServerMarkerIndex(marker(0, 3)), 23);
  EXPECT_EQ(manager().GetClientMarker(54), nullptr) << "no seat in zone 5";
  // Compares the whole log: loading is answered during the build, before any frame, and nothing
  // else is sent.
  EXPECT_EQ(sent, std::vector<std::string>{"LOAD_FIN"});
}

TEST_F(OnlineDriverTest, TwoPlayersSitOppositeEachOther) {
  BuildOnline(2);
  // The user, an empty seat, the opponent: the two zones two apart.
  ASSERT_EQ(seats().playerList.size(), 3u);
  EXPECT_EQ(seat(0).userId, kMe);
  EXPECT_TRUE(seat(1).isEmpty());
  EXPECT_EQ(seat(2).userId, 11);
  EXPECT_EQ(seat(2).ownArea, IngameVariables::BoardArea::Area3);
  // The user sits in zone 3 here, so counting round from there makes zone 3 area 1, zone 4 area 2
  // and zone 1 area 3. Server cell 105 is therefore cell 5 of area 3.
  EXPECT_EQ(manager().GetClientCell(105, marker(2, 1)), cell(3, 5));
}

TEST_F(OnlineDriverTest, ThreePlayersFillThreeAreasAndLeaveTheFourthEmpty) {
  // A friend room started with three of its four seats: zones 1 to 3.
  BuildOnline(3);
  ASSERT_EQ(seats().playerList.size(), 4u);
  EXPECT_EQ(seat(0).userId, kMe);
  int empty = 0;
  std::set<int> zones;
  // Searches for the empty seat instead of naming its index, so the check does not depend on where
  // the list puts it.
  for (std::size_t i = 0; i < seats().playerList.size(); ++i) {
    if (seat(static_cast<int>(i)).isEmpty()) {
      ++empty;
    } else {
      zones.insert(seat(static_cast<int>(i)).serverZoneIndex);
    }
  }
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(zones, (std::set<int>{1, 2, 3}));
  EXPECT_NE(manager().GetClientMarker(31), nullptr);
  EXPECT_EQ(manager().GetClientMarker(41), nullptr) << "nobody sits in zone 4";
}

TEST_F(OnlineDriverTest, AWholeTurnOfTheUserByTaps) {
  BuildOnline();
  Ready(2, 10, 3);
  Step();
  EXPECT_TRUE(Sent("GAUGE 10"));
  EXPECT_EQ(view.prices, std::vector<int>{3});
  ASSERT_EQ(manager().TurnPlayer(), &seat(0));
  ASSERT_TRUE(seat(0).isRollable());
  EXPECT_FLOAT_EQ(driver->waitSec_server, 10.0f) << "started at the end of the frame";
  Step();
  EXPECT_FLOAT_EQ(driver->waitSec_server, 10.0f - 1.0f / 60.0f) << "the turn timer runs";
  ASSERT_FALSE(view.timer.empty());
  EXPECT_EQ(view.timer.back().first, 0);
  // One frame of 1/60 s out of 10 s uses 1/600 of the time.
  EXPECT_NEAR(view.timer.back().second, 1.0f - 1.0f / 600.0f, 1e-4);

  dice->RollDice(false);
  EXPECT_TRUE(Sent("ROLL 1"));
  EXPECT_EQ(seat(0).state, PlayerState::RollDice);
  // The state is already RollDice, so this second roll must not reach the server.
  dice->RollDice(false);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "ROLL 1"), 1) << "one roll per turn";

  Dice(2, 6);
  Select(2, {{21, 1}, {22, 1}, {23, 1}, {24, 1}});
  Step();
  EXPECT_EQ(dice->value(), 6);
  EXPECT_TRUE(IngamePacketManager::Get()->isLock) << "held while the die shows its face";
  // The die message has been played and holds the queue, so the marker choice behind it is the one
  // message left.
  EXPECT_EQ(IngamePacketManager::Get()->eventQueue.size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return seat(0).isMovable(); }, 200));
  // The gauge is requested once for the roll and again for the choice. Both waits are 10 s, so the
  // two lines are equal and have to be counted.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "GAUGE 10"), 2);
  EXPECT_TRUE(driver->awaitingChoice());
  EXPECT_FALSE(Sent("SELECT 21"));
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(marker(0, k).enableSelect) << k;

  marker(0, 2).OnClick();
  EXPECT_TRUE(Sent("SELECT 22"));
  EXPECT_FALSE(driver->awaitingChoice());
  marker(0, 3).OnClick();
  EXPECT_FALSE(Sent("SELECT 23")) << "a second tap sends nothing";

  // The move and the turn finish arrive in one frame: the finish waits until the marker has stopped.
  Move(22, 209);
  Finish(2, 777);
  Step();
  EXPECT_TRUE(marker(0, 2).isMoving());
  EXPECT_FALSE(Sent("TURN_NEXT 2 777"));
  ASSERT_TRUE(RunUntil([&] { return Sent("TURN_NEXT 2 777"); }, 600));
  EXPECT_EQ(marker(0, 2).onCell.Get(), cell(1, 9));
  EXPECT_EQ(seat(0).networkCheckCode, 777);
  EXPECT_FALSE(IngamePacketManager::Get()->isLock);
}

// Covers the two cases in which the user is not asked: a single allowed marker, and several
// allowed markers of which the local rules can move none. In the second, the first allowed one is
// sent, 23 out of 23 and 24.
TEST_F(OnlineDriverTest, TheOnlyAllowedMarkerIsSentAtOnce) {
  struct Case {
    const char* name;
    int face;
    std::vector<std::pair<int, int>> markers;
    const char* expected;
  };
  const Case cases[] = {
      // One marker allowed among four listed.
      {"one choosable", 6, {{21, 0}, {22, 1}, {23, 0}, {24, 0}}, "SELECT 22"},
      // The board's rules would move none (a 3 with every marker at home), the server allows two.
      {"none movable here", 3, {{23, 1}, {24, 1}}, "SELECT 23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a SELECT line from the case before could satisfy the wait below at once.
    sent.clear();
    BuildOnline();
    Ready(2);
    Dice(2, c.face);
    Select(2, c.markers);
    ASSERT_TRUE(RunUntil([&] { return Sent(c.expected); }, 300));
    EXPECT_FALSE(driver->awaitingChoice());
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(marker(0, k).enableSelect) << "no highlight, marker " << k;
  }
}

TEST_F(OnlineDriverTest, AnotherPlayersChoiceIsShownAndTapsSendNothing) {
  BuildOnline();
  Ready(3);
  Dice(3, 6);
  Select(3, {{31, 1}, {32, 1}});
  ASSERT_TRUE(RunUntil([&] { return Order(3).isMovable(); }, 300));
  EXPECT_FALSE(IngamePacketManager::Get()->isLock) << "released at once";
  EXPECT_TRUE(ServerMarker(31).enableSelect);
  EXPECT_TRUE(ServerMarker(32).enableSelect);
  EXPECT_FALSE(ServerMarker(33).enableSelect);
  ServerMarker(31).OnClick();
  // Matches on the start of the line, so it also rules out "SELECT 0", the line sent when the time
  // to choose runs out.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("SELECT", 0) == 0; }), 0);
  EXPECT_FALSE(Sent("GAUGE 10")) << "the gauge is the user's only";
}

// A marker or gauge of 0 tells the server that time ran out, where a roll by the user sends 1. The
// roll and the choice each have their own 1 s wait, about 60 frames, so both limits below leave
// room.
TEST_F(OnlineDriverTest, TheTimerRunningOutLetsTheServerPlay) {
  BuildOnline();
  Ready(2, 1);
  ASSERT_TRUE(RunUntil([&] { return Sent("ROLL 0"); }, 120)) << "time out before rolling";
  EXPECT_EQ(seat(0).state, PlayerState::RollDice);
  EXPECT_FALSE(Sent("ROLL 1"));
  ASSERT_FALSE(view.timer.empty());
  EXPECT_FLOAT_EQ(view.timer.back().second, 0.0f);

  Dice(2, 6, true);
  Select(2, {{21, 1}, {22, 1}}, 1);
  ASSERT_TRUE(RunUntil([&] { return Sent("SELECT 0"); }, 300)) << "time out before choosing";
  EXPECT_FALSE(driver->awaitingChoice());
  EXPECT_FALSE(IngamePacketManager::Get()->isLock);
}

// The two samples lie on either side of the half second: still 0 after 0.3 s, and 5 after 0.6 s.
// The face must reach both the die and the manager.
TEST_F(OnlineDriverTest, ADieTheServerThrewShowsAfterHalfASecond) {
  BuildOnline();
  Ready(3);
  Dice(3, 5, true);
  Step(6, 0.05f);  // 0.3 s
  EXPECT_EQ(dice->value(), 0) << "not shown yet";
  Step(6, 0.05f);  // 0.6 s
  EXPECT_EQ(dice->value(), 5);
  EXPECT_EQ(manager().diceValue, 5);
}

TEST_F(OnlineDriverTest, ACaptureSendsTheVictimHomeBeforeTheTurnFinishPlays) {
  BuildOnline();
  // The user's marker 21 one cell behind marker 31 of the next seat (zone 3 is area 2).
  Place(0, 1, 1, 11);
  MarkerCom& victim = ServerMarker(31);
  // This is server cell 212, where the move below ends: a die of 1 takes the user's marker from
  // cell 11 to cell 12 and onto the victim.
  victim.SetOnCell(cell(1, 12));
  Ready(2);
  Dice(2, 1);
  Select(2, {{21, 1}});
  // No tap is needed, as 21 is the only marker offered.
  ASSERT_TRUE(RunUntil([&] { return Sent("SELECT 21"); }, 300));
  Move(21, 212, {31});
  Finish(2, 5);
  ASSERT_TRUE(RunUntil([&] { return victim.isMoving(); }, 600)) << "the victim walks home";
  EXPECT_FALSE(Sent("TURN_NEXT 2 5"));
  // The finish is already queued while the victim walks, so its answer may only appear after both
  // walks, the capturing marker's and the victim's.
  ASSERT_TRUE(RunUntil([&] { return Sent("TURN_NEXT 2 5"); }, 2000));
  EXPECT_FALSE(victim.isMoving());
  EXPECT_EQ(victim.onCell.Get(), victim.spawnCell.Get());
  EXPECT_EQ(marker(0, 1).onCell.Get(), cell(1, 12));
}

// With Auto on the server plays the user's turns: taps, the timer and the server's own choice list
// send nothing; with Auto off again the user plays as before.
TEST_F(OnlineDriverTest, OnAutoTheDeviceSendsNoRollChoiceOrTimerActionForTheSeat) {
  BuildOnline();
  sent.clear();  // the load answer
  driver->SetUserAutoPlay(true);
  Ready(2, 1);
  Step();
  dice->RollDice(false);
  dice->RollDice(true);
  // 120 frames are 2 s, twice the turn's 1 s, so a timer still acting for the user would have sent
  // "ROLL 0" by now.
  Step(120);  // past the turn's time
  Dice(2, 6, true);
  Select(2, {{21, 1}, {22, 1}}, 1);
  // 5 s, enough for the server's die to be shown and for the 1 s choice to run out as well.
  Step(300);
  marker(0, 1).OnClick();
  Select(2, {{22, 1}});  // even a single allowed marker is the server's to move
  Step(60);
  // front() must not be called on an empty vector, hence the check inside the message.
  EXPECT_TRUE(sent.empty()) << (sent.empty() ? "" : sent.front());
  EXPECT_FALSE(driver->awaitingChoice());
  EXPECT_FALSE(IngamePacketManager::Get()->isLock) << "the queue goes on to the server's move";

  driver->SetUserAutoPlay(false);
  Ready(2, 10);
  Step();
  EXPECT_TRUE(Sent("GAUGE 10"));
  dice->RollDice(false);
  EXPECT_TRUE(Sent("ROLL 1"));
}

// The count rises by one at each of the three moments, so a close that is missing or doubled shows
// up at the step where it happens.
TEST_F(OnlineDriverTest, TheChancePickerClosesWhenATurnStartsOrEndsAndWhenTheMatchEnds) {
  BuildOnline();
  Ready(2);
  Step();
  EXPECT_EQ(view.chanceCloses, 1) << "a picker of the turn before";
  Finish(2, 5);
  Step();
  EXPECT_EQ(view.chanceCloses, 2) << "the turn ended";
  SC_GAME_OVER over;
  over.iRoomNumber = 7;
  Receive(over);
  Step(120);
  EXPECT_EQ(view.chanceCloses, 3) << "the match ended";
}

TEST_F(OnlineDriverTest, WaitPointsGiveUpFinishAndGameOver) {
  BuildOnline();
  auto* results = eng::GameObject::Create("View")->AddComponent<ResultView>();
  manager().view = eng::HandleOf<match::IngameView>(results);
  SC_GAME_WAIT_POINT_DEC wait;
  wait.byPlayerOrder = 3;
  wait.byRemainPoint = 2;
  Receive(wait);
  SC_GAME_PLAYER_GIVEUP giveUp;
  giveUp.byPlayerOrder = 3;
  Receive(giveUp);
  SC_GAME_PLAYER_FINISH finish;
  finish.byPlayerOrder = 2;
  finish.byRankOrder = 1;
  finish.iRewardGameMoney = 900;
  Receive(finish);
  SC_GAME_OVER over;
  over.iRoomNumber = 7;
  Receive(over);
  // The end of the match holds the queue for good, so this turn stays in it: one message is left
  // below and no seat is on turn.
  Ready(4);  // after the end: held
  Step();
  // Order 3 sits in zone 3, next after the user, which is seat 1; 2 is the number of points left.
  EXPECT_EQ(view.cautions, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(Order(3).state, PlayerState::GiveUp);
  EXPECT_EQ(seat(0).state, PlayerState::PlayEnd);
  EXPECT_EQ(seat(0).rank, 1);
  ASSERT_TRUE(seat(0).finishData.has_value());
  EXPECT_EQ(seat(0).finishData->iRewardGameMoney, 900);
  EXPECT_EQ(manager().FinalRank(seat(0)), 1);
  EXPECT_EQ(results->results, 1);
  EXPECT_TRUE(IngamePacketManager::Get()->isLock);
  EXPECT_EQ(IngamePacketManager::Get()->eventQueue.size(), 1u);
  EXPECT_EQ(manager().TurnPlayer(), nullptr);
}

// Ignoring and holding differ: an ignored message is lost on arrival, while a held one stays in
// the queue and is played later.
TEST_F(OnlineDriverTest, EventsWhileIgnoringAreDroppedAndTheQueueWaitsForTheMatch) {
  IngamePacketManager& queue = *IngamePacketManager::Get();
  EXPECT_TRUE(queue.isLock) << "held from the start";
  queue.IgnorePacket();
  Ready(1);
  EXPECT_TRUE(queue.eventQueue.empty());
  queue.UnignorePacket();
  Ready(1);
  Dice(1, 4);
  EXPECT_EQ(queue.eventQueue.size(), 2u);
  // Releasing the queue is not enough: without a match to play the messages, PlayQueue must leave
  // both in place rather than drop them.
  queue.UpdateUnlock();
  queue.PlayQueue();
  EXPECT_EQ(queue.eventQueue.size(), 2u) << "no match plays them yet";
  BuildOnline();
  Step();
  EXPECT_EQ(manager().TurnPlayer(), &Order(1));
  // Both messages go in a single frame, since a turn start does not hold the queue for the die
  // behind it.
  EXPECT_TRUE(queue.eventQueue.empty());
}

TEST_F(OnlineDriverTest, ARejoinedMatchStartsFromTheServersBoard) {
  SC_ROOM_PLAY_INFO info;
  info.iRoomNumber = 31;
  // Each entry is a player order, a server marker and its cell. A cell below 100 means home, so
  // {4, 44, 44} is marker 44 at home, while 215 is cell 15 of the user's area 1.
  info.lstMarkerInfo = {{2, 21, 215}, {3, 33, 310}, {4, 44, 44}};
  info.lstPlayerInfo = {{2, 0, 4}, {3, 0, 1}};
  info.byCurTurnOrder = 3;
  info.byAutoRoll = 1;
  BuildOnline(4, info);
  // Checked before any frame has run: the board is already in place when the build returns.
  EXPECT_EQ(marker(0, 1).onCell.Get(), cell(1, 15));
  EXPECT_EQ(ServerMarker(33).onCell.Get(), cell(2, 10));
  EXPECT_EQ(ServerMarker(44).onCell.Get(), ServerMarker(44).spawnCell.Get());
  EXPECT_EQ(view.cautions, (std::vector<std::pair<int, int>>{{0, 4}, {1, 1}}));
  EXPECT_EQ(view.autoPlay, std::vector<bool>{true});
  EXPECT_TRUE(rejoinUsed);
  EXPECT_EQ(manager().TurnPlayer(), &Order(3));
  EXPECT_FALSE(IngamePacketManager::Get()->isLock);
  // The rest of the turn plays on the rebuilt board.
  Move(33, 313);
  Finish(3, 9);
  ASSERT_TRUE(RunUntil([&] { return Sent("TURN_NEXT 3 9"); }, 600));
  EXPECT_EQ(ServerMarker(33).onCell.Get(), cell(2, 13));
}

// The queue outlives the match, so a match destroyed in mid-turn must leave behind no hold, no
// waiting message and no executor pointing at itself.
TEST_F(OnlineDriverTest, LeavingTheStageClearsAndReleasesTheQueue) {
  BuildOnline();
  Dice(3, 2);
  Step();
  EXPECT_TRUE(IngamePacketManager::Get()->isLock);
  // Stays in the queue behind the die's hold, so there is something to clear when the match goes.
  Ready(4);
  m_manager.reset();
  EXPECT_TRUE(IngamePacketManager::Get()->eventQueue.empty());
  EXPECT_FALSE(IngamePacketManager::Get()->isLock);
  EXPECT_EQ(IngamePacketManager::Get()->executor(), nullptr);
}

}  // namespace
