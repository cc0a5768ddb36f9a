// Saving a running pass-and-play match from its stage and continuing it in a later run.

#include "match/save/saved_match.h"

#include <gtest/gtest.h>

#include <map>

#include "match/board_manager.h"
#include "match/cell_com.h"
#include "app/stage/player_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_test_support.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace {

using IngameVariables::BoardArea;

// Where every marker of every seat stands: (seat, marker) -> (area, cell index).
using Positions = std::map<std::pair<int, int>, rules::CellRef>;

// Each test drives a match to a chosen point, saves it, wipes the in-memory stores, continues the
// save and compares the new stage with what was noted before. The stage is built anew on
// continuing, so seat and marker pointers taken earlier must not be used afterwards; the tests
// fetch them again through MarkerOf and SeatAt.
class SavedMatchTest : public StageTest {
 protected:
  // Keys are seat and marker numbers and values are area and cell numbers, not pointers, so a
  // snapshot of one stage can be compared with a snapshot of the stage built after a reload.
  Positions Where() {
    Positions out;
    for (const auto& p : seats().playerList)
      for (MarkerCom* m : p->Markers()) out[{p->listIndex, m->markerIndex}] = m->CellRefOf(m->onCell.Get());
    return out;
  }

  // A new run: the stores are read again from disk by a fresh save manager.
  void RestartRun() {
    eng::Stores::Reset();
    SaveManager::Delete();
  }

  // Continues the newest save as the load list does, on the board for its player count.
  void ContinueNewestSave() {
    // The front of the list is taken as the newest save. An ASSERT that fails in here leaves only
    // this helper, and the calling test goes on to its next line.
    auto list = SaveManager::Get().LoadSaveDataList();
    ASSERT_TRUE(list);
    std::string error;
    match::MatchSetup setup;
    // The return value is both verdict and board choice: 0 means the save could not be used and
    // error says why, otherwise it is the player count that LoadStage needs. The setup is handed
    // over before the stage loads, and is moved from after that.
    const int players = SavedMatch::PrepareContinue(SaveManager::Get(), setup, list->front().saveDate, &error);
    ASSERT_GT(players, 0) << error;
    match::HandOverMatch(std::move(setup));
    LoadStage(players);
  }

  // Puts a marker straight onto a cell without a roll or a walk. Seats count from 0 but markers
  // from 1, hence the minus one: marker 1 is element 0 of the seat's list.
  void Arrange(int seat, int marker, BoardArea area, int cell) {
    MarkerCom* m = seats().SeatAt(seat)->Markers()[static_cast<std::size_t>(marker - 1)];
    m->SetOnCell(Scene_Stage::CurrentBoard()->GetCell(area, cell, m->spawnCell.Get()));
  }
  MarkerCom* MarkerOf(int seat, int marker) {
    return seats().SeatAt(seat)->Markers()[static_cast<std::size_t>(marker - 1)];
  }
};

// Two players sit on the four-seat board in seats 0 and 2, while their user ids are 0 and 1. Seat
// number and user id therefore differ for the second player, and the save has to keep both apart.
TEST_F(SavedMatchTest, ATwoPlayerSaveMadeThroughTheLeavePromptContinuesInAreasOneAndThree) {
  StartMatch(GameType::Local, 2, 4);
  // Play by taps until both players have markers out on the board.
  auto onBoard = [&](int seat) {
    for (MarkerCom* m : seats().SeatAt(seat)->Markers())
      if (m->isIdle()) return true;
    return false;
  };
  // Stops only when the player on turn may roll and no marker is moving. A marker saved in motion
  // comes back at the end of its move, so the exact comparison of positions below needs a match at
  // rest. The bound of 36000 frames keeps a stuck match from hanging the test.
  for (int i = 0; i < 60 * 600 && !(onBoard(0) && onBoard(2) && match().TurnPlayer() &&
                                     match().TurnPlayer()->isRollable() && !match().AnyMarkerMoving());
       ++i) {
    // There may be no player on turn in a given frame; the frame is then just stepped.
    if (Player* turn = match().TurnPlayer()) PlaySeatByTaps(*turn);
    runner.Step(1);
  }
  // The loop can also end by running out of frames, so its goal is checked again before anything
  // is saved.
  ASSERT_TRUE(onBoard(0) && onBoard(2));
  const Positions before = Where();
  const int turnUser = match().TurnPlayer()->userId;

  // Leave: the prompt, a name, Yes.
  Scene_Stage::Current()->GoToLobby();
  SaveGamePopup* prompt = ui().savePopup.Get();
  ASSERT_TRUE(prompt->IsShown());
  prompt->input->value = "Sunday game";
  TapButton(prompt->gameObject()->FindChild("Frame/Yes")->GetComponent<ui::Button>());
  // "Saved" for a moment, then the lobby.
  runner.Step(2);
  EXPECT_EQ(prompt->noteLabel->text, "Saved");
  ASSERT_TRUE(runner.RunUntil([] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; }, 120));

  RestartRun();
  auto list = SaveManager::Get().LoadSaveDataList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().saveName, "Sunday game");
  // The stored list reaches up to the last seat in use: seat 0, the empty seat 1 with user id -1,
  // and seat 2. Seat 3 is not stored, yet the continued board has all four seats again.
  ASSERT_EQ(list->front().playerList.size(), 3u) << "a two-player save lists three seats";
  EXPECT_EQ(list->front().playerList[1].userId, -1);

  ContinueNewestSave();
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Stage_4player");
  ASSERT_EQ(seats().playerList.size(), 4u);
  EXPECT_EQ(seats().SeatAt(0)->ownArea, BoardArea::Area1);
  EXPECT_EQ(seats().SeatAt(2)->ownArea, BoardArea::Area3);
  EXPECT_TRUE(seats().SeatAt(1)->isEmpty());
  EXPECT_TRUE(seats().SeatAt(3)->isEmpty());
  EXPECT_EQ(seats().SeatAt(0)->userId, 0);
  EXPECT_EQ(seats().SeatAt(2)->userId, 1);
  EXPECT_EQ(Where(), before);
  ASSERT_NE(match().TurnPlayer(), nullptr);
  EXPECT_EQ(match().TurnPlayer()->userId, turnUser);
  // The panels show the two seats again.
  const auto panels = ui().PanelsInUse();
  EXPECT_TRUE(panels[0]->IsShown());
  EXPECT_FALSE(panels[1]->IsShown());
  EXPECT_TRUE(panels[2]->IsShown());
  EXPECT_FALSE(panels[3]->IsShown());

  // And the continued match plays on.
  const int rolls = match().rollCount();
  // Waits for one more roll than the continued match has counted so far, which shows that taps
  // still reach the restored players and the die.
  for (int i = 0; i < 600 && match().rollCount() == rolls; ++i) {
    if (Player* turn = match().TurnPlayer()) PlaySeatByTaps(*turn);
    runner.Step(1);
  }
  EXPECT_GT(match().rollCount(), rolls);
}

TEST_F(SavedMatchTest, ASaveTakenMidMoveRestoresTheMarkerAtItsMovesEnd) {
  StartMatch(GameType::Local, 2);
  Arrange(0, 1, BoardArea::Area1, 9);
  // The scripted value has to be set before the tap on the die, which is what starts the roll.
  match().ScriptDice({5});
  MarkerCom* mover = MarkerOf(0, 1);
  TapObject(*dice().gameObject());
  // Step until the marker is on its way, two or three hops in.
  for (int i = 0; i < 600 && !(mover->isMoving() && mover->CellRefOf(mover->onCell.Get()).index >= 11); ++i)
    runner.Step(1);
  // Reaching cell 11 from 9 is two hops of five, so the save below is taken with part of the walk
  // still ahead.
  ASSERT_TRUE(mover->isMoving());
  const rules::CellRef end = mover->CellRefOf(mover->moveEndCell.Get());
  EXPECT_EQ(end, (rules::CellRef{2, 1})) << "five cells on from the start cell: 10, 11, 12, 13, then area 2's 1";
  // If the marker already stood on its last cell, the test would pass even if the save stored the
  // current cell instead of the move's end.
  ASSERT_NE(mover->CellRefOf(mover->onCell.Get()), end);

  ASSERT_TRUE(SavedMatch::SaveRunningMatch(SaveManager::Get(), match(), "mid move"));
  RestartRun();
  ContinueNewestSave();
  MarkerCom* restored = MarkerOf(0, 1);
  EXPECT_EQ(restored->CellRefOf(restored->onCell.Get()), end);
  EXPECT_TRUE(restored->isIdle());
  // A save taken while a marker moves continues with the player the match would give the turn to.
  ASSERT_NE(match().TurnPlayer(), nullptr);
  EXPECT_TRUE(match().TurnPlayer()->isRollable());
}

TEST_F(SavedMatchTest, ACapturedMarkerWalkingHomeStaysOutOfTheMatch) {
  StartMatch(GameType::Local, 2);
  Arrange(0, 1, BoardArea::Area1, 9);
  Arrange(2, 1, BoardArea::Area1, 12);
  // A 3 takes the marker from cell 9 to cell 12, where seat 2's marker stands, and so captures it.
  match().ScriptDice({3});
  MarkerCom* victim = MarkerOf(2, 1);
  TapObject(*dice().gameObject());
  // Both conditions are needed: the save must fall into the walk itself, after the capture and
  // before the victim is back on its spawn cell.
  for (int i = 0; i < 600 && !(victim->_backHome && victim->isMoving()); ++i) runner.Step(1);
  ASSERT_TRUE(victim->_backHome && victim->isMoving()) << "the captured marker is walking home";

  ASSERT_TRUE(SavedMatch::SaveRunningMatch(SaveManager::Get(), match(), "capture"));
  RestartRun();
  ContinueNewestSave();
  MarkerCom* back = MarkerOf(2, 1);
  EXPECT_EQ(back->state, MarkerState::Wait);
  EXPECT_TRUE(back->_isDie) << "a captured marker is out of the match for good";
  // The save was taken on the way, but the walk is not resumed: the marker is already on its spawn
  // cell when the match continues.
  EXPECT_EQ(back->onCell.Get(), back->spawnCell.Get());
  EXPECT_EQ(seats().SeatAt(2)->dieMarkerCount, 1);
  EXPECT_EQ(MarkerOf(0, 1)->CellRefOf(MarkerOf(0, 1)->onCell.Get()), (rules::CellRef{1, 12}));
  // Dead, it does not leave home on a six; the seat's other markers do.
  match().diceValue = 6;
  // The die value is set by hand so that the start rule can be asked directly, without a roll or a
  // turn. Marker 2 of the same seat is the control: it shows that the 6 does allow a start and
  // that only being dead prevents it.
  EXPECT_FALSE(back->isStartable());
  EXPECT_TRUE(MarkerOf(2, 2)->isStartable());
}

TEST_F(SavedMatchTest, NamesFinishedSeatsAndGoalScoresComeBackWithTheSave) {
  StartMatch(GameType::Local, 3);
  const char* names[] = {"Ann", "Ben", "Cat"};
  for (int i = 0; i < 3; ++i) seats().SeatAt(i)->name = names[i];
  // Seat 1 has finished first: all four markers in the goal.
  for (int k = 1; k <= 4; ++k) Arrange(1, k, BoardArea::Area2, 19);
  Player& finished = *seats().SeatAt(1);
  int rank = 0;
  seats().Notify_PlayEnd(finished, rank);
  finished.ChangeState(PlayerState::PlayEnd);
  std::vector<int> scores;
  // Scores are collected in marker order before the save, so the comparison at the end also
  // notices scores that come back on the wrong marker.
  for (MarkerCom* m : finished.Markers()) scores.push_back(m->m_goalScore);

  auto entry = SavedMatch::SaveRunningMatch(SaveManager::Get(), match(), "named");
  ASSERT_TRUE(entry);
  RestartRun();
  auto list = SaveManager::Get().LoadSaveDataList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->front().playerList.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->front().playerList[static_cast<std::size_t>(i)].name, names[i]);

  ContinueNewestSave();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(seats().SeatAt(i)->name, names[i]);
  // The panels show the names too.
  const auto panels = ui().PanelsInUse();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panels[static_cast<std::size_t>(i)]->nameLabel->text, names[i]);
  Player& again = *seats().SeatAt(1);
  EXPECT_TRUE(again.isPlayEnd());
  EXPECT_EQ(again.rank, rank);
  ASSERT_EQ(seats().endPlayerList.size(), 1u) << "the end of the match counts the seat that finished before";
  // The entry must be the seat object of the new stage, so the address is compared and not just
  // the user id.
  EXPECT_EQ(seats().endPlayerList.front(), &again);
  std::vector<int> scoresAgain;
  for (MarkerCom* m : again.Markers()) scoresAgain.push_back(m->m_goalScore);
  EXPECT_EQ(scoresAgain, scores) << "goal scores are the ones taken before the save";
  ASSERT_NE(match().TurnPlayer(), nullptr);
  // The finished seat is still in the player list, but the turn has to pass it by.
  EXPECT_NE(match().TurnPlayer(), &again);
}

TEST_F(SavedMatchTest, ASaveTakenWhileAPlayerMustChooseContinuesWithTheSameDieValue) {
  StartMatch(GameType::Local, 2);
  Arrange(0, 1, BoardArea::Area1, 9);
  // With a 4 both markers have a legal move: the first goes from 9 to 13, the second from 11 over
  // 12 and 13 to cell 2 of area 2. With a single candidate there would be nothing to choose.
  Arrange(0, 2, BoardArea::Area1, 11);
  match().ScriptDice({4});
  TapObject(*dice().gameObject());
  Player* turn = match().TurnPlayer();
  ASSERT_NE(turn, nullptr);
  for (int i = 0; i < 600 && !turn->isMovable(); ++i) runner.Step(1);
  ASSERT_TRUE(turn->isMovable()) << "two markers may move: the player must choose";
  const int user = turn->userId;
  const int rolls = match().rollCount();

  ASSERT_TRUE(SavedMatch::SaveRunningMatch(SaveManager::Get(), match(), "choosing"));
  RestartRun();
  ContinueNewestSave();
  // The saved value is 4 and the script holds only ones, so a continued match that rolled again
  // would show up in the die value as well as in the roll count.
  match().ScriptDice({1, 1, 1});  // a new roll would show a 1
  for (int i = 0; i < 600 && !(match().TurnPlayer() && match().TurnPlayer()->isMovable()); ++i) runner.Step(1);
  Player* continued = match().TurnPlayer();
  ASSERT_NE(continued, nullptr);
  EXPECT_EQ(continued->userId, user);
  ASSERT_TRUE(continued->isMovable()) << "the player chooses again, without a new roll";
  EXPECT_EQ(match().diceValue, 4);
  EXPECT_EQ(match().rollCount(), 0) << "no die was thrown in the continued match (" << rolls << " before)";
  // Choosing moves the marker by the saved value.
  MarkerCom* mover = MarkerOf(0, 1);
  TapObject(*mover->gameObject());
  // Waits on both conditions because the tap may not have set the marker moving yet; until then
  // the player still counts as choosing.
  for (int i = 0; i < 600 && (mover->isMoving() || continued->isMovable()); ++i) runner.Step(1);
  EXPECT_EQ(mover->CellRefOf(mover->onCell.Get()), (rules::CellRef{1, 13}));
}

TEST_F(SavedMatchTest, AFivePlayerSaveContinuesOnTheFiveSeatBoard) {
  StartMatch(GameType::Local, 5);
  // Area 5 exists only on the larger board, so this position could not be restored on a four-area
  // one.
  Arrange(4, 2, BoardArea::Area5, 9);
  const Positions before = Where();
  ASSERT_TRUE(SavedMatch::SaveRunningMatch(SaveManager::Get(), match(), "five"));
  RestartRun();
  ContinueNewestSave();
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Stage_5player");
  EXPECT_EQ(Scene_Stage::CurrentBoard()->board().areaCount(), 5);
  EXPECT_EQ(Where(), before);
}

TEST_F(SavedMatchTest, ADamagedSaveIsReportedAndTheOthersStillContinue) {
  StartMatch(GameType::Local, 3);
  auto good = SavedMatch::SaveRunningMatch(SaveManager::Get(), match(), "good");
  ASSERT_TRUE(good);
  // A second save a second later, then its board state is cut short on disk.
  SaveManager manager(eng::Stores::Plain(), [] { return std::chrono::system_clock::now() + std::chrono::hours(1); });
  auto bad = SavedMatch::SaveRunningMatch(manager, match(), "bad");
  ASSERT_TRUE(bad);
  eng::PlainStore& store = eng::Stores::Plain();
  const std::string key = SaveFormat::GameDataKey(bad->saveDate);
  store.SetString(key, store.GetString(key).substr(0, 40));
  // The cut text must be written out before RestartRun, which drops the stores held in memory.
  ASSERT_TRUE(store.Save());
  RestartRun();

  std::string error;
  match::MatchSetup setup;
  EXPECT_EQ(SavedMatch::PrepareContinue(SaveManager::Get(), setup, bad->saveDate, &error), 0);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_FALSE(setup.roomInfo.loadGame) << "nothing changes for a save that cannot be read";
  // The same setup object is used again after the failure, showing that a refused save leaves it
  // fit for the next attempt.
  EXPECT_EQ(SavedMatch::PrepareContinue(SaveManager::Get(), setup, good->saveDate, &error), 3);
  EXPECT_TRUE(setup.roomInfo.loadGame);
}

// A marker saved on its home spot is at home whatever area (or state) the save names with it.
TEST_F(SavedMatchTest, AMarkerSavedOnItsHomeSpotIsAtHomeWhateverTheSavedArea) {
  GameDataFormat g;
  g.roomInfo = {1, 4, false, 0};
  for (int i = 0; i < 4; ++i) {
    // Marker 1 stands on cell 9; the others are on cell 0, the home spot, with differing areas.
    // For seat 0, marker 2 names area 0 and state 1, marker 3 names area 3, and marker 4 names the
    // seat's own area 1.
    PlayerData p{i, i, i, 0, 0, false, i + 1, 0, {{1, 1, i + 1, 9}, {1, 2, 0, 0}, {0, 3, 3, 0}, {0, 4, i + 1, 0}}};
    g.playerList.push_back(p);
  }
  g.ownTurnUserId = 0;
  // Validation has to accept these mismatched areas, so that it is the loading that is tested and
  // not a refusal.
  ASSERT_EQ(SaveFormat::ValidateGameData(g), "");
  ASSERT_TRUE(SaveManager::Get().SaveGame("homes", g));
  RestartRun();
  ContinueNewestSave();
  for (int seat = 0; seat < 4; ++seat) {
    for (int k = 2; k <= 4; ++k) {
      MarkerCom* m = MarkerOf(seat, k);
      EXPECT_EQ(m->onCell.Get(), m->spawnCell.Get()) << seat << "/" << k;
      EXPECT_EQ(m->state, MarkerState::Wait) << seat << "/" << k;
    }
  }
  match().diceValue = 6;
  EXPECT_TRUE(MarkerOf(0, 2)->isStartable());
}

// Works on the two data forms alone, without a stage. The numbers expected here are what gets
// stored for the enum values, for example 4 for Movable and 3 for Goal, so renumbering an enum
// would change the meaning of existing saves.
TEST(SavedMatchForm, StoredAndMatchFormsMapFieldForField) {
  match::MatchRestore r;
  r.roomInfo = RoomInfo(GameType::Local, 2);
  r.roomInfo.loadGameIndex = 3;
  r.playerList = {{0, 0, 0, 1, 0, false, 1, PlayerState::Movable, {{MarkerState::Goal, 1, 1, 19, false, 118}, {MarkerState::Idle, 2, 2, 7}}},
                  {-1, 1, 1, 0, 0, false, 2, PlayerState::Wait, {}},
                  {1, 2, 2, 0, 2, true, 3, PlayerState::PlayEnd, {{MarkerState::Wait, 1, 3, 0, true, 0}}, "", 1}};
  r.ownTurnUserId = 0;
  r.diceValue = 6;
  r.diceMaxCount = 1;
  const GameDataFormat g = SavedMatch::ToStored(r);
  EXPECT_EQ(g.roomInfo, (RoomInfoData{1, 2, false, 3}));
  EXPECT_EQ(g.playerList[0].state, 4);
  EXPECT_EQ(g.playerList[0].markerList[0], (MarkerData{3, 1, 1, 19, false, 118}));
  EXPECT_EQ(g.playerList[2].markerList[0], (MarkerData{0, 1, 3, 0, true, 0}));
  EXPECT_EQ(g.playerList[2].finishOrder, 1);
  EXPECT_EQ(g.diceValue, 6);
  EXPECT_EQ(g.diceMaxCount, 1);
  EXPECT_TRUE(g.playerList[2].isAI);
  match::MatchRestore back = SavedMatch::FromStored(g);
  EXPECT_TRUE(back.roomInfo.loadGame);
  // FromStored switches loadGame on, while the original has it off. It is cleared so that the
  // comparison covers all the other fields.
  back.roomInfo.loadGame = false;
  EXPECT_EQ(back, r);
}

TEST(SavedMatchForm, AContinuedSaveWhoseTurnNamesNoPlayingSeatStartsWithTheFirstSeatThatPlays) {
  GameDataFormat g;
  g.roomInfo = {1, 3, false, 0};
  // User 5 has finished with all four markers in the goal, so user 6 is the first who still plays
  // and user 7 the second.
  g.playerList = {{5, 0, 0, 4, 1, false, 1, 7, {{3, 1, 1, 19}, {3, 2, 1, 19}, {3, 3, 1, 19}, {3, 4, 1, 19}}},
                  {6, 1, 1, 0, 0, false, 2, 0, {{0, 1, 2, 0}, {0, 2, 2, 0}, {0, 3, 2, 0}, {0, 4, 2, 0}}},
                  {7, 2, 2, 0, 0, false, 3, 0, {{0, 1, 3, 0}, {0, 2, 3, 0}, {0, 3, 3, 0}, {0, 4, 3, 0}}}};
  for (int saved : {-1, 42, 5}) {  // nobody, a stranger, a finished player
    g.ownTurnUserId = saved;
    EXPECT_EQ(SavedMatch::FromStored(g).ownTurnUserId, 6) << saved;
  }
  // User 7 is still playing but is not the first such seat, so this shows that a valid saved turn
  // is kept and the fallback is not applied to every save.
  g.ownTurnUserId = 7;
  EXPECT_EQ(SavedMatch::FromStored(g).ownTurnUserId, 7);
}

}  // namespace
