// The whole pass-and-play round trip, headless and through taps only: from the lobby set up a
// three-player match with typed names, play a few turns, leave, save, continue the save from the
// saved-games list, and find the same board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/save/load_game_popup.h"
#include "engine/input.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/player_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "shell_fixture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/sprite.h"

namespace {

// What the board shows: every seat's markers (state and cell) and their places on the screen, and
// whose turn it is.
struct BoardPicture {
  match::MatchRestore state;
  std::vector<Vec2> markerPlaces;
};

// The match of the running stage (none outside a stage).
IngameManager* StageMatch() {
  Scene_Stage* stage = Scene_Stage::Current();
  return stage ? stage->match() : nullptr;
}

BoardPicture TakePicture() {
  BoardPicture picture;
  const IngameManager* match = StageMatch();
  if (!match || !match->playerController) return picture;
  picture.state = match->CaptureMatch();
  for (const auto& seat : match->playerController->playerList) {
    if (!seat) continue;
    for (const auto& marker : seat->markerList) {
      if (const MarkerCom* m = marker.Get()) picture.markerPlaces.push_back(m->gameObject()->WorldPosition());
    }
  }
  return picture;
}

class PassAndPlayFlow : public ShellFixture {
 protected:
  Player* TurnPlayer() {
    IngameManager* match = StageMatch();
    return match ? match->TurnPlayer() : nullptr;
  }
  bool ReadyToRoll() {
    IngameManager* match = StageMatch();
    Player* turn = TurnPlayer();
    return turn && turn->isRollable() && !match->AnyMarkerMoving();
  }

  // One throw of the die by tapping it, and, when the player must choose, a tap on a movable marker.
  void PlayOneRoll() {
    ASSERT_TRUE(runner->RunUntil([&] { return ReadyToRoll(); }, 900)) << "the die never became ready";
    Player* roller = TurnPlayer();
    const int rollsBefore = StageMatch()->rollCount();
    ASSERT_TRUE(CommandScript::Tap("IngameUI/Dice"));
    ASSERT_TRUE(runner->RunUntil([&] { return StageMatch()->rollCount() > rollsBefore; }, 60));
    // Wait for the die to settle: the player chooses, or the move / the turn runs on by itself.
    ASSERT_TRUE(runner->RunUntil(
        [&] { return roller->isMovable() || ReadyToRoll(); }, 900));
    if (!roller->isMovable()) return;
    for (const auto& handle : roller->markerList) {
      MarkerCom* marker = handle.Get();
      if (!marker || !marker->isMovable()) continue;
      const eng::TapTarget* target = marker->gameObject()->GetComponent<eng::TapTarget>();
      ASSERT_NE(target, nullptr);
      const eng::Rect r = target->WorldRect();
      eng::Input::PushTap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
      runner->Step(1);
      break;
    }
    ASSERT_TRUE(runner->RunUntil([&] { return !roller->isMovable(); }, 60)) << "the marker tap was not taken";
  }

  // Sets up a pass-and-play match with typed names from the lobby, by taps.
  void SetUpNamedMatch(const std::vector<std::string>& names) {
    Click("Btn_PlayLocal");
    Click("UIPopup_SetPlayer_Local/Panel/Tab_" + std::to_string(names.size()) + "P/Btn");
    for (std::size_t i = 0; i < names.size(); ++i) {
      Click("UIPopup_SetPlayer_Local/Panel/Slot" + std::to_string(i + 1) + "/NameInput");
      Run("clear");
      Run("text " + names[i]);
    }
    Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
    Run("wait-scene Scene_Stage_4player");
    runner->Step(2);
  }

  // Leaves the match through the top bar and saves it under `name`; then continues the newest save
  // from the saved-games list, whose row shows the die face `pendingFace` (0: no face).
  void LeaveSaveAndContinue(const std::string& name, int pendingFace) {
    Click("TopPanelUI/Exit");
    ASSERT_TRUE(Box().isShown());
    Click("MessageBox/Panel/Btn_Ok");
    Click("SaveGamePopup/Frame/Input");
    Run("clear");
    Run("text " + name);
    Click("SaveGamePopup/Frame/Yes");
    Run("wait-scene Scene_Lobby");
    Click("Btn_PlayLocal");
    Click("UIPopup_SetPlayer_Local/Panel/Btn_LoadGame");
    auto* list = Popups().GetPopupAs<UIPopup_LoadGame_Local>(POPUP_TYPE::LOADGAME_LOCAL);
    ASSERT_TRUE(list && !list->m_rows.empty());
    const ui::Sprite* die = list->m_rows[0]->m_dieSprite.Get();
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->gameObject()->activeSelf(), pendingFace > 0);
    if (pendingFace > 0) {
      EXPECT_EQ(die->spriteName, "dice_0" + std::to_string(pendingFace));
    }
    Click("UIPopup_LoadGame_Local/Panel/ScrollView/Content/Rows/Row0/Btn_Load");
    Run("wait-scene Scene_Stage_4player");
    runner->Step(2);
  }

  static MarkerCom* MarkerOf(int seat, int marker) {
    return StageMatch()->playerController->SeatAt(seat)->Markers()[static_cast<std::size_t>(marker - 1)];
  }
  static void Place(int seat, int marker, IngameVariables::BoardArea area, int cell) {
    MarkerCom* m = MarkerOf(seat, marker);
    m->SetOnCell(Scene_Stage::CurrentBoard()->GetCell(area, cell, m->spawnCell.Get()));
  }
};

TEST_F(PassAndPlayFlow, ThreePlayersSaveLeaveAndContinueOnTheSameBoard) {
  StartAt("Scene_Lobby");

  // Set up: three players with their own names.
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Tab_3P/Btn");
  const std::vector<std::string> names{"Ann", "Ben", "Cat"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    Click("UIPopup_SetPlayer_Local/Panel/Slot" + std::to_string(i + 1) + "/NameInput");
    Run("clear");
    Run("text " + names[i]);
  }
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  IngameManager* match = StageMatch();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->roomInfo.type, GameType::Local);
  EXPECT_EQ(match->roomInfo.playerCount, 3);
  EXPECT_FALSE(Popups().m_openPopupList.size());  // the stage closed the lobby's popups

  // The typed names are on the panels of the three seats.
  IngameUIHandler* ui = Scene_Stage::Current()->uiHandler.Get();
  ASSERT_NE(ui, nullptr);
  for (std::size_t i = 0; i < names.size(); ++i) {
    LocalPlayerUI* panel = ui->localUiList[i].Get();
    ASSERT_TRUE(panel && panel->IsShown());
    EXPECT_EQ(panel->nameLabel->text, names[i]);
  }

  // A few turns: sixes bring markers out, then they walk.
  match->ScriptDice({6, 4, 6, 2, 6, 5, 3, 1, 2, 4});
  for (int roll = 0; roll < 10; ++roll) {
    SCOPED_TRACE(roll);
    PlayOneRoll();
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(runner->RunUntil([&] { return ReadyToRoll(); }, 900));
  const BoardPicture before = TakePicture();
  int markersOut = 0;
  for (const auto& seat : before.state.playerList) {
    for (const auto& m : seat.markerList) markersOut += m.onCellIndex != 0 ? 1 : 0;
  }
  EXPECT_GE(markersOut, 3);

  // Leave through the top bar; confirm; save under a name of our own.
  Click("TopPanelUI/Exit");
  ASSERT_TRUE(Box().isShown());
  Click("MessageBox/Panel/Btn_Ok");
  Click("SaveGamePopup/Frame/Input");
  Run("clear");
  Run("text Evening game");
  Click("SaveGamePopup/Frame/Yes");
  // The prompt says it saved before the lobby opens.
  SaveGamePopup* prompt = Scene_Stage::Current()->uiHandler->savePopup.Get();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(prompt->saved());
  EXPECT_TRUE(prompt->IsShown());
  EXPECT_EQ(prompt->noteLabel->text, "Saved");
  Run("wait-scene Scene_Lobby");

  // Continue it from the saved-games list.
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_LoadGame");
  auto* list = Popups().GetPopupAs<UIPopup_LoadGame_Local>(POPUP_TYPE::LOADGAME_LOCAL);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->visibleRowCount(), 1);
  EXPECT_EQ(list->m_rows[0]->m_nameLabel->text, "Evening game");
  EXPECT_EQ(list->m_rows[0]->m_playerCountLabel->text, "3 Players");
  // Saved while the player on turn was still to roll: no die face is shown.
  EXPECT_FALSE(list->m_rows[0]->m_dieSprite->gameObject()->activeSelf());
  Click("UIPopup_LoadGame_Local/Panel/ScrollView/Content/Rows/Row0/Btn_Load");
  Run("wait-scene Scene_Stage_4player");
  ASSERT_TRUE(runner->RunUntil([&] { return ReadyToRoll(); }, 300));

  const BoardPicture after = TakePicture();
  ASSERT_EQ(after.state.playerList.size(), before.state.playerList.size());
  EXPECT_EQ(after.state.ownTurnUserId, before.state.ownTurnUserId);
  for (std::size_t i = 0; i < before.state.playerList.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after.state.playerList[i].userId, before.state.playerList[i].userId);
    EXPECT_EQ(after.state.playerList[i].markerList, before.state.playerList[i].markerList);
  }
  ASSERT_EQ(after.markerPlaces.size(), before.markerPlaces.size());
  for (std::size_t i = 0; i < before.markerPlaces.size(); ++i) {
    EXPECT_NEAR(after.markerPlaces[i].x, before.markerPlaces[i].x, 0.5f) << "marker " << i;
    EXPECT_NEAR(after.markerPlaces[i].y, before.markerPlaces[i].y, 0.5f) << "marker " << i;
  }
}

// A continued save is the same match: the names typed at set-up are on the panels again, a
// captured marker stays out of the match, and a player who had to choose a marker chooses for the
// same die value instead of rolling again.
// The name fields hold the default names: a tap selects one, so typing replaces it; a name of one's
// own stays on a tap, and select-all lets the next typing replace it.
TEST_F(PassAndPlayFlow, TypingIntoADefaultNameReplacesItAndSelectAllReplacesOnesOwn) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Tab_2P/Btn");
  Click("UIPopup_SetPlayer_Local/Panel/Slot1/NameInput");
  Run("text Ann");
  Click("UIPopup_SetPlayer_Local/Panel/Slot2/NameInput");
  Run("text Bo");
  Click("UIPopup_SetPlayer_Local/Panel/Slot2/NameInput");
  Run("text b");  // "Bo" is Bo's own: the tap keeps it
  Click("UIPopup_SetPlayer_Local/Panel/Slot1/NameInput");
  Run("select-all");
  Run("text Amy");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  IngameUIHandler* ui = Scene_Stage::Current()->uiHandler.Get();
  EXPECT_EQ(ui->localUiList[0]->nameLabel->text, "Amy");
  EXPECT_EQ(ui->localUiList[2]->nameLabel->text, "Bob");
}

// Every person's panel has its own "Auto roll": it rolls for that seat alone, and while its throw
// waits for a marker choice the panel says "Choose a marker".
TEST_F(PassAndPlayFlow, EachPersonsAutoRollRollsForItsOwnSeatAndSaysWhenAChoiceWaits) {
  StartAt("Scene_Lobby");
  SetUpNamedMatch({"Ann", "Ben"});
  IngameManager* match = StageMatch();
  ASSERT_NE(match, nullptr);
  IngameUIHandler* ui = Scene_Stage::Current()->uiHandler.Get();
  LocalPlayerUI* annPanel = ui->localUiList[0].Get();
  LocalPlayerUI* benPanel = ui->localUiList[2].Get();
  for (LocalPlayerUI* panel : {annPanel, benPanel}) {
    ASSERT_TRUE(panel->autoPlay.root->activeInHierarchy());
    EXPECT_EQ(panel->autoPlay.button->text, "Auto roll");
    EXPECT_FALSE(panel->chooseHint->activeSelf());
  }
  Player* ann = match->playerController->SeatAt(0);
  Player* ben = match->playerController->SeatAt(2);
  Click("IngameUI/LocalPanels/Panel_3/AutoPlay");
  EXPECT_TRUE(ben->autoRollActive());
  EXPECT_FALSE(ann->autoRollActive()) << "Ben's switch is Ben's alone";
  EXPECT_EQ(benPanel->autoPlay.button->text, "Cancel");

  // Ben has a marker on the board: his six (rolled by itself) leaves him a choice.
  using IngameVariables::BoardArea;
  Place(2, 1, BoardArea::Area3, 10);
  match->ScriptDice({3, 6});
  ASSERT_TRUE(runner->RunUntil([&] { return ReadyToRoll(); }, 900));
  ASSERT_EQ(TurnPlayer(), ann);
  ASSERT_TRUE(CommandScript::Tap("IngameUI/Dice"));
  ASSERT_TRUE(runner->RunUntil([&] { return ben->isMovable(); }, 1800)) << "Ben's die did not roll by itself";
  runner->Step(1);
  EXPECT_TRUE(benPanel->chooseHint->activeInHierarchy());
  EXPECT_EQ(benPanel->chooseHint->FindChild("Text")->GetComponent<ui::Label>()->text, "Choose a marker");
  EXPECT_FALSE(annPanel->chooseHint->activeSelf());
  // Ben taps his marker: the hint goes.
  MarkerCom* walker = MarkerOf(2, 1);
  const eng::Rect r = walker->gameObject()->GetComponent<eng::TapTarget>()->WorldRect();
  eng::Input::PushTap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  ASSERT_TRUE(runner->RunUntil([&] { return !ben->isMovable(); }, 60));
  runner->Step(1);
  EXPECT_FALSE(benPanel->chooseHint->activeSelf());
}

TEST_F(PassAndPlayFlow, AContinuedSaveKeepsNamesDeadMarkersAndThePendingDieValue) {
  StartAt("Scene_Lobby");
  const std::vector<std::string> names{"Ann", "Ben", "Cat"};
  SetUpNamedMatch(names);
  IngameManager* match = StageMatch();
  ASSERT_NE(match, nullptr);
  ASSERT_TRUE(runner->RunUntil([&] { return ReadyToRoll(); }, 900));
  ASSERT_EQ(TurnPlayer()->listIndex, 0);

  // Ann's marker three cells behind one of Ben's: a 3 captures it (her only marker that can move).
  using IngameVariables::BoardArea;
  Place(0, 1, BoardArea::Area1, 9);
  Place(1, 1, BoardArea::Area1, 12);
  match->ScriptDice({3, 6});
  ASSERT_TRUE(CommandScript::Tap("IngameUI/Dice"));
  MarkerCom* victim = MarkerOf(1, 1);
  ASSERT_TRUE(runner->RunUntil([&] { return victim->_isDie && ReadyToRoll(); }, 1800)) << "the capture never ended";
  ASSERT_EQ(TurnPlayer()->listIndex, 0) << "a capture earns another roll";
  // The extra roll is a six: a marker may leave home or the one on the board walks on. Ann must choose.
  ASSERT_TRUE(CommandScript::Tap("IngameUI/Dice"));
  Player* ann = TurnPlayer();
  ASSERT_TRUE(runner->RunUntil([&] { return ann->isMovable(); }, 900));
  ASSERT_EQ(match->diceValue, 6);
  const match::MatchRestore before = match->CaptureMatch();

  LeaveSaveAndContinue("Capture and a six", 6);
  match = StageMatch();
  ASSERT_NE(match, nullptr);
  IngameUIHandler* ui = Scene_Stage::Current()->uiHandler.Get();
  ASSERT_NE(ui, nullptr);
  for (std::size_t i = 0; i < names.size(); ++i) {
    LocalPlayerUI* panel = ui->localUiList[i].Get();
    ASSERT_TRUE(panel && panel->IsShown());
    EXPECT_EQ(panel->nameLabel->text, names[i]) << "panel " << i;
  }
  // Dead and shown dead at home; a six does not bring it out.
  MarkerCom* dead = MarkerOf(1, 1);
  EXPECT_TRUE(dead->_isDie);
  EXPECT_EQ(dead->onCell.Get(), dead->spawnCell.Get());
  EXPECT_EQ(dead->m_bodyData.pose, EntityResInfo::Pose::Die);
  EXPECT_EQ(match->playerController->SeatAt(1)->dieMarkerCount, 1);

  // Ann chooses for the same six; no die is thrown.
  match->ScriptDice({1, 1, 1});
  ASSERT_TRUE(runner->RunUntil([&] { return TurnPlayer() && TurnPlayer()->isMovable(); }, 900));
  EXPECT_EQ(TurnPlayer()->listIndex, 0);
  EXPECT_EQ(match->diceValue, 6);
  EXPECT_EQ(match->rollCount(), 0);
  const match::MatchRestore after = match->CaptureMatch();
  EXPECT_EQ(after.diceValue, 6);
  for (std::size_t i = 0; i < before.playerList.size(); ++i) {
    EXPECT_EQ(after.playerList[i].markerList, before.playerList[i].markerList) << "seat " << i;
    EXPECT_EQ(after.playerList[i].name, names[i]);
  }
  // A tap on the marker on the board moves it six cells on.
  MarkerCom* walker = MarkerOf(0, 1);
  const eng::Rect r = walker->gameObject()->GetComponent<eng::TapTarget>()->WorldRect();
  eng::Input::PushTap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  runner->Step(1);
  ASSERT_TRUE(runner->RunUntil([&] { return !walker->isMoving() && !TurnPlayer()->isMovable(); }, 900));
  EXPECT_EQ(walker->CellRefOf(walker->onCell.Get()), (rules::CellRef{2, 5})) << "12 + 6 on a four-area board";
}

}  // namespace
