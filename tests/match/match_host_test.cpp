// The match's pieces (die, board, seats, markers) against a stand-in for their match: they need
// nothing of the match controller but match::MatchHost, and tell it what they did.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/dice_view.h"
#include "match/marker_com.h"
#include "match/match_host.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/rules/board_topology.h"
#include "match/rules/match_state.h"

namespace {

// Records what the pieces tell it and answers as a test sets it.
class RecordingHost : public match::MatchHost {
 public:
  std::vector<std::string> told;
  // The seats get a reference to their host while it is still being built: the members declared
  // below don't exist yet when this constructor runs.
  PlayerController seats{*this};
  BoardManager* attached = nullptr;
  Player* turn = nullptr;
  bool choosing = false;
  rules::Match rules;

  // TurnPlayer and TurnSeat answer from the same pointer, so a test sets both by assigning `turn`;
  // null means no seat is on turn.
  Player* TurnPlayer() const override { return turn; }
  const match::Seat* TurnSeat() const override { return turn; }
  const match::Seat* UserSeat() const override { return nullptr; }
  BoardManager* board() const override { return attached; }
  const rules::Match& rulesMatch() const override { return rules; }
  std::uint64_t choiceSeed() const override { return 1; }
  // Compares addresses, so it holds for just the one seat on turn, and for none while `turn` is
  // null, whatever `choosing` says.
  bool CheckMovable(const match::Seat& seat) const override { return choosing && &seat == TurnSeat(); }
  // The rules match above is never started in these tests, so the host gives no rules answer here
  // and CheckMovable alone decides.
  std::optional<bool> RulesMovable(const MarkerCom&) const override { return std::nullopt; }
  std::optional<bool> RulesStartable(const MarkerCom&) const override { return std::nullopt; }
  MarkerCom* ComputerChoice(const Player&) const override { return nullptr; }
  int GetServerMarkerIndex(const MarkerCom& marker) const override { return marker.markerIndex; }
  MarkerCom* GetClientMarker(int) const override { return nullptr; }

  // Reached through the board's Init. The board is stored and noted before the markers are
  // created, so "attach" comes ahead of anything that creating them might report.
  void AttachBoard(BoardManager& board) override {
    attached = &board;
    told.push_back("attach");
    seats.CreateMarkers(board);
  }
  void RollingDice(bool force) override { told.push_back(force ? "roll forced" : "roll tapped"); }
  void RollingEnd() override { told.push_back("roll shown"); }
  bool ChooseMarker(MarkerCom& marker) override {
    told.push_back("choose " + std::to_string(marker.markerIndex));
    return true;
  }
  void OnMarkerChosenOnline(MarkerCom& marker) override { told.push_back("online " + std::to_string(marker.markerIndex)); }
  void MarkerMoveStarted(MarkerCom& marker) override { told.push_back("start " + std::to_string(marker.markerIndex)); }
  // The flags become suffixes in a fixed order, so marker 1 ending on a capture reads "end 1
  // captured". The seat is not part of the line.
  void MarkerMoveEnded(MarkerCom& marker, bool goal, bool dead, bool captured) override {
    told.push_back("end " + std::to_string(marker.markerIndex) + (goal ? " goal" : "") + (dead ? " dead" : "") +
                   (captured ? " captured" : ""));
  }
  void PlayerMoveEnd(Player&, bool, bool, bool) override { told.push_back("seat end"); }
  void PlacedAtOnce() override { told.push_back("placed"); }
};

// The world and its scope are declared before the host, so they are built first and outlive the
// host and its seats.
class MatchHostTest : public ::testing::Test {
 protected:
  eng::World world;
  eng::World::ScopedCurrent current{world};
  RecordingHost host;
  BoardManager* board = nullptr;

  // The order matters: the seats must be filled before the board's Init, because that calls back
  // AttachBoard, which creates the markers for them.
  void SetUp() override {
    host.roomInfo = RoomInfo(GameType::Local, 4);
    std::vector<USER_INFO_RECORD> records(4);
    for (int i = 0; i < 4; ++i) records[static_cast<std::size_t>(i)].iUid = i;
    host.seats.AddPlayers(records, {});
    host.seats.Init();
    board = match::BuildBoardObjects(rules::Board::ForPlayerCount(4));
    board->markerTapTargets = false;
    board->Init(host);
  }
  Player& seat(int i) { return *host.seats.playerList[static_cast<std::size_t>(i)]; }
  // Markers count from 1 as in markerIndex, while the list counts from 0; seats count from 0.
  MarkerCom& marker(int s, int k) { return *seat(s).markerList[static_cast<std::size_t>(k - 1)].Get(); }
  CellCom* cell(int area, int index) { return board->GetCell(IngameVariables::AreaFromNumber(area), index); }
  // Tests the condition before each frame and once more after the last. 2000 frames of 1/60 s give
  // a move about 33 seconds of game time.
  bool RunUntil(const std::function<bool()>& done, int frames = 2000) {
    for (int i = 0; i < frames && !done(); ++i) world.RunFrame(1.0f / 60.0f);
    return done();
  }
};

TEST_F(MatchHostTest, TheBoardJoinsItsMatchAndTheSeatsPutTheirMarkersOnTheirHomeSpots) {
  EXPECT_EQ(host.told.front(), "attach");
  EXPECT_EQ(board->match(), &host);
  for (int s = 0; s < 4; ++s) {
    // Stops the test on a wrong count, since the loop below indexes four markers.
    ASSERT_EQ(seat(s).markerList.size(), 4u) << s;
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(marker(s, k).ownPlayer, &seat(s));
      EXPECT_EQ(marker(s, k).onCell.Get(), marker(s, k).spawnCell.Get());
      EXPECT_EQ(match::MarkersOn(*marker(s, k).spawnCell).size(), 1u);
    }
  }
}

TEST_F(MatchHostTest, AMarkerTellsItsMatchWhenItsMoveStartsAndEndsAndWhomItCaptured) {
  // Seat 1's marker stands three cells ahead of seat 0's on area 1's track.
  marker(0, 1).SetOnCell(cell(1, 9));
  marker(1, 1).SetOnCell(cell(1, 12));
  // Drops what set-up and the placements reported, so that the move's first line is at index 0.
  host.told.clear();
  // The die matches the distance: from index 9 to index 12 is 3 cells.
  host.diceValue = 3;
  marker(0, 1).PlayMove(cell(1, 12), 3);
  // Waits for both markers, as the captured one is still on its way home after the capturer has
  // started the capture.
  ASSERT_TRUE(RunUntil([&] { return !marker(0, 1).isMoving() && !marker(1, 1).isMoving(); }));
  ASSERT_GE(host.told.size(), 3u);
  // Both markers have index 1, so these two lines read alike; the final cells checked below tell
  // the seats apart.
  EXPECT_EQ(host.told[0], "start 1");
  EXPECT_EQ(host.told[1], "start 1");  // the captured marker starts home
  // The end reports are searched for rather than indexed, so their order and any lines between
  // them are left open.
  EXPECT_NE(std::find(host.told.begin(), host.told.end(), "end 1 captured"), host.told.end());
  EXPECT_NE(std::find(host.told.begin(), host.told.end(), "end 1 dead"), host.told.end());
  EXPECT_EQ(marker(0, 1).onCell.Get(), cell(1, 12));
  EXPECT_EQ(marker(1, 1).onCell.Get(), marker(1, 1).spawnCell.Get());
  EXPECT_TRUE(marker(1, 1)._isDie);
  EXPECT_EQ(match::MarkersOn(*cell(1, 12)).size(), 1u);
}

TEST_F(MatchHostTest, ATapAsksTheMatchWhoseTurnItIsAndWhetherItMayChoose) {
  marker(0, 1).SetOnCell(cell(1, 9));
  host.diceValue = 2;
  host.told.clear();
  struct Case {
    int turnSeat;
    bool choosing;
    const char* told;  // nullptr: the tap is ignored
  };
  // Marker 1 of seat 0 is tapped each time: on seat 1's turn, on its own turn without a choice to
  // make, and on its own turn while choosing. Only the last may reach the match.
  const Case cases[] = {{1, true, nullptr}, {0, false, nullptr}, {0, true, "choose 1"}};
  for (const Case& c : cases) {
    host.told.clear();
    host.turn = &seat(c.turnSeat);
    host.choosing = c.choosing;
    marker(0, 1).OnClick();
    if (c.told) {
      EXPECT_EQ(host.told, std::vector<std::string>{c.told}) << c.turnSeat << c.choosing;
    } else {
      EXPECT_TRUE(host.told.empty()) << c.turnSeat << c.choosing;
    }
  }
}

TEST_F(MatchHostTest, ADieTellsOnlyTheMatchWhoseDieItIsThatItsThrowWasShown) {
  eng::Handle<eng::GameObject> own = eng::GameObject::Create("Dice");
  eng::Handle<eng::GameObject> stray = eng::GameObject::Create("OldDice");
  auto* die = own->AddComponent<match::HeadlessDice>();
  auto* old = stray->AddComponent<match::HeadlessDice>();
  die->match = eng::HandleOf(static_cast<match::MatchHost*>(&host));
  // Both dice know the same match, so what tells them apart is diceCom, set below to `die` alone.
  old->match = die->match;
  host.diceCom = eng::HandleOf(static_cast<match::DiceView*>(die));
  host.told.clear();
  die->OnClick_RollDice();
  EXPECT_EQ(host.told, std::vector<std::string>{"roll tapped"});
  host.told.clear();
  old->SetDiceValue(4);
  die->SetDiceValue(5);
  // Waits for both dice, so a report from the stray one would be in the list by the time it is
  // compared.
  ASSERT_TRUE(RunUntil([&] { return !die->RollAniPlaying() && !old->RollAniPlaying(); }));
  // Comparing the whole list also proves the count: two throws were shown, one was told.
  EXPECT_EQ(host.told, std::vector<std::string>{"roll shown"});
}

}  // namespace
