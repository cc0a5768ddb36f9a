// Seats: built from the set-up's records, filled, coloured, ordered; turn order, ranks, accessories,
// and the server's numbering of markers and cells.

#include <gtest/gtest.h>

#include "match/match_fixture.h"

namespace {

using matchtest::MatchFixture;

struct SeatCase {
  const char* name;
  GameType type;
  int players;
  int playerColor;
  std::vector<int> userIds;
  std::vector<int> colors;
  std::vector<bool> ai;
  std::vector<std::string> names;
};

class SeatBuildTest : public MatchFixture, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(SeatBuildTest, SeatsFollowTheSetUp) {
  const SeatCase& c = GetParam();
  Build(c.type, c.players, c.playerColor);
  std::vector<int> ids, colors;
  std::vector<bool> ai;
  std::vector<std::string> names;
  for (const auto& p : seats().playerList) {
    ids.push_back(p->userId);
    colors.push_back(p->colorIndex);
    ai.push_back(p->isAI);
    names.push_back(p->name);
    EXPECT_EQ(IngameVariables::AreaNumber(p->ownArea), p->listIndex + 1);
    EXPECT_EQ(p->markerList.size(), p->isEmpty() ? 0u : 4u);
  }
  EXPECT_EQ(ids, c.userIds);
  EXPECT_EQ(colors, c.colors);
  EXPECT_EQ(ai, c.ai);
  EXPECT_EQ(names, c.names);
  EXPECT_EQ(board->board().areaCount(), rules::Board::AreaCountForPlayers(c.players));
  // The board's areas take the colours from the first seat's on.
  EXPECT_EQ(board->Area(IngameVariables::BoardArea::Area1)->colorIndex, c.colors.front());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeatBuildTest,
    ::testing::Values(
        SeatCase{"LocalTwo", GameType::Local, 2, 0, {0, -1, 1}, {0, 1, 2}, {false, false, false}, {"", "", ""}},
        SeatCase{"AiThree", GameType::AI, 3, 1, {100, 1, 2}, {1, 2, 3}, {false, true, true},
                 {"", "Computer 1", "Computer 2"}},
        SeatCase{"AiTwo", GameType::AI, 2, 3, {100, -1, 3, -1}, {3, 0, 1, 2}, {false, false, true, false},
                 {"", "", "Computer 1", ""}},
        SeatCase{"LocalSix", GameType::Local, 6, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5},
                 {false, false, false, false, false, false}, {"", "", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

class SeatsTest : public MatchFixture {
 protected:
  // An online match: records with player orders, the signed-in user holding `myOrder`.
  void BuildOnline(const std::vector<int>& orders, int myOrder, const std::vector<std::pair<int, int>>& zones = {}) {
    match::MatchSetup m;
    m.SetRoomInfo(GameType::Online, static_cast<int>(orders.size()));
    m.signedInUserId = 1000 + myOrder;
    std::vector<USER_INFO_RECORD> users;
    std::vector<MATCHINGROOM_USER_INFO> room;
    std::vector<INGAME_USER_ZONE_INFO> zoneList;
    for (int order : orders) {
      USER_INFO_RECORD u;
      u.iUid = 1000 + order;
      users.push_back(u);
      MATCHINGROOM_USER_INFO r;
      r.iUid = u.iUid;
      r.byPlayerOrder = static_cast<std::uint8_t>(order);
      room.push_back(r);
    }
    for (auto [order, zone] : zones) {
      INGAME_USER_ZONE_INFO z;
      z.byPlayerOrder = static_cast<std::uint8_t>(order);
      z.byZoneIndex = static_cast<std::uint8_t>(zone);
      zoneList.push_back(z);
    }
    m.SetPlayers(users, room, zoneList);
    IngameManager& game = NewMatch(std::move(m));
    board = match::BuildBoardObjects(rules::Board::ForAreaCount(4));
    board->markerTapTargets = false;
    game.Init();
    board->Init(game);
  }
  std::vector<int> Orders() {
    std::vector<int> out;
    for (const auto& p : seats().playerList) out.push_back(p->orderIndex);
    return out;
  }
};

TEST_F(SeatsTest, OnlineFourPlayersPutTheUserFirst) {
  BuildOnline({1, 2, 3, 4}, 3);
  EXPECT_EQ(Orders(), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(seats().Me(), &seat(0));
  EXPECT_EQ(seat(0).ownArea, IngameVariables::BoardArea::Area1);
}

TEST_F(SeatsTest, OnlineThreePlayersRotateAroundTheEmptySeat) {
  BuildOnline({1, 2, 3}, 2);
  EXPECT_EQ(Orders(), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_TRUE(seat(2).isEmpty());
}

TEST_F(SeatsTest, OnlineTwoPlayersSitOpposite) {
  BuildOnline({1, 2}, 2);
  ASSERT_EQ(seats().playerList.size(), 3u);
  EXPECT_EQ(Orders(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(seats().Me(), &seat(0));
}

TEST_F(SeatsTest, ServerNumberingMapsZonesToAreas) {
  // The signed-in user owns zone 2 of four.
  BuildOnline({1, 2, 3, 4}, 1, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
  ASSERT_EQ(seat(0).serverZoneIndex, 2);
  EXPECT_EQ(board->areaMap.AreaOf(2), 1);
  EXPECT_EQ(board->areaMap.AreaOf(3), 2);
  EXPECT_EQ(board->areaMap.AreaOf(4), 3);
  EXPECT_EQ(board->areaMap.AreaOf(1), 4);
  const MarkerCom& mine = marker(0, 1);
  EXPECT_EQ(manager().GetClientCell(312, mine), cell(2, 12));
  EXPECT_EQ(manager().GetClientCell(57, mine), mine.spawnCell.Get());
  EXPECT_EQ(manager().GetClientCell(909, mine), nullptr);  // no such zone
  EXPECT_EQ(manager().GetClientMarker(44), &marker(2, 4));  // zone 4 sits in area 3
  EXPECT_EQ(manager().GetServerMarkerIndex(marker(2, 4)), 44);
  EXPECT_EQ(manager().GetClientMarker(94), nullptr);
  EXPECT_EQ(seats().GetPlayer(3), &seat(2));
  EXPECT_EQ(seats().GetPlayer(7), nullptr);
}

TEST_F(SeatsTest, TurnOrderSkipsEmptyAndFinishedSeatsAndStopsWithOneLeft) {
  Build(GameType::Local, 4);
  EXPECT_EQ(seats().GetNextTurnPlayer(nullptr), &seat(0));
  EXPECT_EQ(seats().GetNextTurnPlayer(&seat(3)), &seat(0));
  seat(1).state = PlayerState::PlayEnd;
  seats().endPlayerList.push_back(&seat(1));
  EXPECT_EQ(seats().GetNextTurnPlayer(&seat(0)), &seat(2));
  seat(2).state = PlayerState::PlayEnd;
  seat(3).state = PlayerState::PlayEnd;
  seats().endPlayerList.push_back(&seat(2));
  seats().endPlayerList.push_back(&seat(3));
  // Three of four finished: the match is over, even if the last player could still move.
  EXPECT_EQ(seats().GetNextTurnPlayer(&seat(0)), nullptr);
}

TEST_F(SeatsTest, LosingAllFourMarkersRanksFourEvenWithTwoPlayers) {
  Build(GameType::Local, 2);
  for (int k = 1; k <= 4; ++k) Kill(2, k);
  int rank = 0;
  seats().Notify_PlayEnd(seat(2), rank);
  EXPECT_EQ(rank, 4);
  EXPECT_EQ(seat(2).rank, 4);
  ASSERT_EQ(seats().endPlayerList.size(), 1u);
}

TEST_F(SeatsTest, RanksComeFromTheScoresAtTheMomentOfFinishing) {
  Build(GameType::Local, 2);
  // Seat 0: two in the goal (116, 115), two dead; seat 2 still plays with one in the goal (114).
  Place(0, 1, 1, 19);
  Place(0, 2, 1, 19);
  Kill(0, 3);
  Kill(0, 4);
  Place(2, 1, 3, 19);
  int rank = 0;
  seats().Notify_PlayEnd(seat(0), rank);
  EXPECT_EQ(rank, 1);
  // Seat 2 later finishes with three in the goal: it ranks first as well.
  Place(2, 2, 3, 19);
  Place(2, 3, 3, 19);
  Kill(2, 4);
  seats().Notify_PlayEnd(seat(2), rank);
  EXPECT_EQ(rank, 1);
  EXPECT_EQ(seat(2).m_gameScore, 114 + 113 + 112);
}

TEST_F(SeatsTest, AccessoriesComeFromTheEquipmentRecordOfTheUser) {
  match::MatchSetup m;
  m.SetRoomInfo(GameType::Local, 3);
  // User ids unlike the positions: the records are matched by position in the user list.
  std::vector<USER_INFO_RECORD> users(3);
  const int ids[] = {7, 3, 9};
  for (int i = 0; i < 3; ++i) users[static_cast<std::size_t>(i)].iUid = ids[i];
  m.SetPlayers(users);
  EQUIP_INFO a;
  a.iEquipHead = 5;
  a.iEquipFace = 6;
  a.iEquipNeck = 7;
  EQUIP_INFO b;
  b.iEquipHead = 8;
  m.SetPlayerEquips({a, b});
  IngameManager& game = NewMatch(std::move(m));
  board = match::BuildBoardObjects(rules::Board::ForAreaCount(4));
  game.Init();
  board->Init(game);
  EXPECT_EQ(seat(0).m_equipData, (std::array<int, 3>{5, 6, 7}));
  EXPECT_EQ(seat(1).m_equipData, (std::array<int, 3>{8, 0, 0}));
  EXPECT_EQ(seat(2).m_equipData, (std::array<int, 3>{0, 0, 0}));  // no record at its position
  EXPECT_EQ(marker(0, 2).m_bodyData.equip, (std::array<int, 3>{5, 6, 7}));
  EXPECT_EQ(marker(1, 1).spriteName, "Marker_02");
  EXPECT_EQ(marker(1, 1).bgName, "MarkerBG_02");
}

TEST_F(SeatsTest, MarkersTakeTapsOnlyOnTheirTurnAndFinishedSeatsStayFinished) {
  Build(GameType::Local, 2);
  manager().StartGame();
  EXPECT_TRUE(marker(0, 1).tapEnabled);
  EXPECT_FALSE(marker(2, 1).tapEnabled);
  seat(2).state = PlayerState::PlayEnd;
  seat(2).Notify_TurnState(true);
  EXPECT_EQ(seat(2).state, PlayerState::PlayEnd);
  seat(0).Notify_TurnState(false);
  EXPECT_EQ(seat(0).state, PlayerState::Wait);
  EXPECT_FALSE(marker(0, 1).tapEnabled);
}

TEST_F(SeatsTest, SaveAndContinueRestoresSeatsAndMarkers) {
  Build(GameType::Local, 2);
  manager().StartGame();
  Place(0, 1, 2, 5);
  Place(2, 3, 3, 19);  // in the goal
  Kill(2, 4);          // dead: it stays out of the match
  const match::MatchRestore saved = manager().CaptureMatch();
  EXPECT_EQ(saved.ownTurnUserId, 0);
  ASSERT_EQ(saved.playerList.size(), 3u);
  EXPECT_TRUE(saved.playerList[1].markerList.empty());
  EXPECT_EQ(saved.playerList[0].markerList[0], (match::MarkerRestore{MarkerState::Idle, 1, 2, 5}));

  // Continue it in a fresh stage.
  m_manager.reset();
  eng::GameObject::Destroy(board->gameObject());
  world.ApplyPendingSceneLoad();
  match::MatchSetup setup;
  setup.SetLoadGame(saved);
  setup.eventSink = &recorder;
  IngameManager& m = NewMatch(std::move(setup));
  board = match::BuildBoardObjects(rules::Board::ForAreaCount(4));
  m.Init();
  board->Init(m);
  m.StartGame();
  // Two players fill four seats (1, empty, 3, empty); the three saved seats are restored over them.
  ASSERT_EQ(seats().playerList.size(), 4u);
  EXPECT_TRUE(seat(3).isEmpty());
  EXPECT_EQ(seat(0).ownArea, IngameVariables::BoardArea::Area1);
  EXPECT_EQ(seat(2).ownArea, IngameVariables::BoardArea::Area3);
  EXPECT_EQ(seat(0).userId, 0);
  EXPECT_EQ(seat(2).userId, 1);
  EXPECT_EQ(marker(0, 1).onCell.Get(), cell(2, 5));
  EXPECT_EQ(marker(2, 3).state, MarkerState::Goal);
  // The goal score is the one it took before the save, not a fresh one.
  ASSERT_GT(saved.playerList[2].markerList[2].goalScore, 0);
  EXPECT_EQ(marker(2, 3).m_goalScore, saved.playerList[2].markerList[2].goalScore);
  // The captured marker stays dead at home: a six does not bring it out.
  EXPECT_TRUE(saved.playerList[2].markerList[3].isDie);
  EXPECT_TRUE(marker(2, 4)._isDie);
  EXPECT_EQ(seat(2).dieMarkerCount, 1);
  EXPECT_EQ(marker(2, 4).onCell.Get(), marker(2, 4).spawnCell.Get());
  m.diceValue = 6;
  EXPECT_FALSE(marker(2, 4).isStartable());
  EXPECT_EQ(m.TurnPlayer(), &seat(0));
}

TEST_F(SeatsTest, SavingDuringAMoveKeepsWhereTheMoveEnds) {
  Build(GameType::Local, 2);
  Place(0, 1, 1, 9);
  for (int k = 2; k <= 4; ++k) Kill(0, k);
  manager().StartGame();
  manager().ScriptDice({5});
  manager().RollingDice(false);
  RunUntil([&] { return marker(0, 1).isMoving() && marker(0, 1).onCell.Get() != cell(1, 9); });
  const match::MatchRestore saved = manager().CaptureMatch();
  EXPECT_EQ(saved.playerList[0].markerList[0].onCellArea, 2);
  EXPECT_EQ(saved.playerList[0].markerList[0].onCellIndex, 1);
  // While a marker moves the save names the seat the rules have given the turn to: a 5 earns no
  // extra roll, so the next seat (user 1) continues.
  EXPECT_EQ(saved.ownTurnUserId, 1);
  EXPECT_EQ(saved.diceValue, 0);
  EXPECT_EQ(saved.playerList[0].markerList[0].state, MarkerState::Moving);
}

}  // namespace
