/*
 * Runs the stage scene headless and checks what its screens show: player panels, die, save prompt,
 * capture effects, texts per language and the level-up panel. A test calls StartMatch, which hands
 * a match set-up to the stage and loads it, and then reaches the running stage through match(),
 * seats(), ui() and dice(). Input goes in as taps or direct calls, and runner.Step lets the scene
 * act on it before the widgets are read. Widgets belong to the loaded stage, so tests that start
 * several matches fetch them again after each StartMatch.
 */
#include <gtest/gtest.h>

#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "engine/game_object.h"
#include "engine/dont_destroy.h"
#include "match/board_manager.h"
#include "app/stage/camera_controller.h"
#include "app/stage/coin.h"
#include "app/stage/level_up_ui.h"
#include "app/stage/player_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_widgets.h"
#include "stage_test_support.h"
#include "ui/art/views.h"
#include "ui/camera.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "util/enum_util.h"

namespace {

// Gives one flag per panel in use, in panel order, so the length tells the panel count too. A null
// panel counts as hidden.
std::vector<bool> PanelsShown() {
  std::vector<bool> shown;
  for (PlayerUI* p : IngameUIHandler::Get()->PanelsInUse()) shown.push_back(p && p->IsShown());
  return shown;
}

// The shown list has an entry for every panel in use, hidden ones included: two players give
// {true, false, true, false}, because they sit at seats 0 and 2 of a four-panel stage.
struct PanelCase {
  GameType type;
  int players;
  std::vector<bool> shown;
};

TEST_F(StageTest, PanelsShowExactlyTheSeatsInUse) {
  const PanelCase cases[] = {
      {GameType::Local, 2, {true, false, true, false}},
      {GameType::AI, 2, {true, false, true, false}},
      {GameType::Local, 3, {true, true, true, false}},
      {GameType::AI, 4, {true, true, true, true}},
      {GameType::Local, 5, {true, true, true, true, true}},
      {GameType::Local, 6, {true, true, true, true, true, true}},
  };
  for (const PanelCase& c : cases) {
    StartMatch(c.type, c.players);
    EXPECT_EQ(PanelsShown(), c.shown) << static_cast<int>(c.type) << " " << c.players;
    // A shown panel is bound to the seat it shows.
    const auto panels = ui().PanelsInUse();
    for (std::size_t i = 0; i < panels.size(); ++i)
      if (c.shown[i]) {
        EXPECT_EQ(panels[i]->targetPlayer, seats().SeatAt(static_cast<int>(i)));
      }
  }
}

// The name comes from the player record and the pictures go with the panel: the second record,
// index 1, sits at panel 2 and so shows "Player 2" beside Marker_03.
TEST_F(StageTest, TwoPlayerPanelsShowTheirNamesAndMarkerPictures) {
  StartMatch(GameType::Local, 2);
  const auto panels = ui().PanelsInUse();
  auto* p1 = dynamic_cast<LocalPlayerUI*>(panels[0]);
  auto* p3 = dynamic_cast<LocalPlayerUI*>(panels[2]);
  ASSERT_TRUE(p1 && p3);
  EXPECT_EQ(p1->nameLabel->text, "Player 1");
  EXPECT_EQ(p3->nameLabel->text, "Player 2");
  EXPECT_EQ(p1->markerSprite->spriteName, "Marker_01");
  EXPECT_EQ(p3->markerSprite->spriteName, "Marker_03");
  EXPECT_EQ(p3->markerBGSprite->spriteName, "MarkerBG_03");
}

TEST_F(StageTest, TheTurnHighlightFollowsTheTurn) {
  StartMatch(GameType::Local, 2);
  const auto panels = ui().PanelsInUse();
  EXPECT_TRUE(panels[0]->TurnObjActive());
  EXPECT_FALSE(panels[2]->TurnObjActive());
  // Play until the turn passes to the other seat.
  Player* first = seats().SeatAt(0);
  // PlaySeatByTaps taps at most once a frame, and the step lets the tap work. The limit of 2000
  // frames ends the loop if the turn stays put, and the assertion after it then fails.
  for (int i = 0; i < 2000 && match().TurnPlayer() == first; ++i) {
    PlaySeatByTaps(*first);
    runner.Step(1);
  }
  ASSERT_EQ(match().TurnPlayer(), seats().SeatAt(2));
  EXPECT_FALSE(panels[0]->TurnObjActive());
  EXPECT_TRUE(panels[2]->TurnObjActive());
  // The die went to the turn player's panel.
  Vec2 pos;
  // The area number is one above the seat index here: seat 2 is looked up as area 3. The position
  // is compared only if the lookup succeeded.
  ASSERT_TRUE(ui().DicePosOfArea(3, pos));
  EXPECT_NEAR(dice().gameObject()->WorldPosition().x, pos.x, 1e-3);
  EXPECT_NEAR(dice().gameObject()->WorldPosition().y, pos.y, 1e-3);
}

TEST_F(StageTest, InAMatchAgainstTheComputerTheDieIgnoresTapsOutOfTurn) {
  StartMatch(GameType::AI, 2);
  Player* me = seats().Me();
  ASSERT_EQ(match().TurnPlayer(), me);
  // Hand the turn to the computer by playing; then tapping the die must not roll for it.
  for (int i = 0; i < 3000 && match().TurnPlayer() == me; ++i) {
    PlaySeatByTaps(*me);
    runner.Step(1);
  }
  Player* computer = match().TurnPlayer();
  ASSERT_NE(computer, me);
  ASSERT_TRUE(computer->isAI);
  const int rolls = match().rollCount();
  TapObject(*dice().gameObject());
  // One frame only: a longer run could let the computer's own roll raise the count and hide what
  // the tap did.
  runner.Step(1);
  EXPECT_EQ(match().rollCount(), rolls) << "the computer rolls after its own wait, not on our tap";
}

TEST_F(StageTest, LeavingAPassAndPlayMatchOffersTheSaveAndNoGoesToTheLobby) {
  StartMatch(GameType::Local, 3);
  Scene_Stage::Current()->GoToLobby();
  SaveGamePopup* prompt = ui().savePopup.Get();
  ASSERT_TRUE(prompt->IsShown());
  EXPECT_FALSE(prompt->input->value.empty()) << "filled with the date and time";
  // Under the prompt nothing else takes taps: a tap on the die does not roll.
  const int rolls = match().rollCount();
  TapObject(*dice().gameObject());
  runner.Step(1);
  EXPECT_EQ(match().rollCount(), rolls);

  // A handle is kept rather than a pointer, because the stage owns the match controller and
  // destroys it on leaving; the handle then gives null, where a pointer would dangle.
  const eng::Handle<IngameManager> controller = eng::HandleOf(&match());
  ui::Button* no = prompt->gameObject()->FindChild("Frame/No")->GetComponent<ui::Button>();
  TapButton(no);
  runner.Step(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
  EXPECT_EQ(controller.Get(), nullptr) << "the match controller is discarded with the stage";
  // SetUp emptied the data directory, so a false result here shows that No stored nothing.
  EXPECT_FALSE(SaveManager::Get().LoadSaveDataList());
}

TEST_F(StageTest, LeavingAMatchAgainstTheComputerNeverOffersTheSave) {
  StartMatch(GameType::AI, 4);
  Scene_Stage::Current()->GoToLobby();
  EXPECT_FALSE(ui().savePopup->IsShown());
  runner.Step(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
}

TEST_F(StageTest, ACaptureZoomsTheCameraAndThrowsTenCoins) {
  StartMatch(GameType::Local, 2);
  Player* a = seats().SeatAt(0);
  Player* b = seats().SeatAt(2);
  ASSERT_EQ(match().TurnPlayer(), a);
  BoardManager* board = Scene_Stage::CurrentBoard();
  // a's marker 1 on its start cell, b's marker 1 three cells ahead of it; a throws a 3.
  MarkerCom* hunter = a->Markers()[0];
  MarkerCom* victim = b->Markers()[0];
  // The cells make the throw land exactly on the victim: cell 9 plus 3 is cell 12, both counted in
  // Area1.
  hunter->SetOnCell(board->GetCell(IngameVariables::BoardArea::Area1, 9, hunter->spawnCell.Get()));
  victim->SetOnCell(board->GetCell(IngameVariables::BoardArea::Area1, 12, victim->spawnCell.Get()));
  // Must be set before the tap, since the tap starts the roll that uses it.
  match().ScriptDice({3});

  CoinManager* coins = CoinManager::Get();
  CameraController* cam = ui().cameraController.Get();
  ASSERT_TRUE(coins && cam);
  TapObject(*dice().gameObject());
  bool zoomed = false;
  float smallestView = 1.0f;
  std::size_t mostCoins = 0;
  // Waits for both conditions, as the victim may be marked dead while it is still moving. The
  // limit of 600 frames is ten seconds at the fixture's step of 1/60.
  for (int i = 0; i < 600 && !(victim->_isDie && !victim->isMoving()); ++i) {
    runner.Step(1);
    // Zoom and coins come and go during the run, so each frame's values are folded into a flag, a
    // minimum and a maximum to be checked afterwards.
    zoomed = zoomed || cam->animating();
    smallestView = std::min(smallestView, cam->camera->size());
    mostCoins = std::max(mostCoins, coins->ActiveCoins().size());
  }
  EXPECT_TRUE(zoomed);
  EXPECT_LT(smallestView, 0.35f);
  EXPECT_EQ(mostCoins, 10u);
  EXPECT_TRUE(victim->_isDie);
  EXPECT_EQ(victim->state, MarkerState::Wait);
  EXPECT_EQ(hunter->onCell.Get(), board->GetCell(IngameVariables::BoardArea::Area1, 12, hunter->spawnCell.Get()));
  // The zoom ends with the whole board in view again; the coins go back to their pool.
  runner.Step(6 * 60);
  // 6 * 60 frames at 1/60 of a second make six seconds, the time allowed for the zoom to run out
  // and the coins to return.
  EXPECT_FALSE(cam->animating());
  EXPECT_FLOAT_EQ(cam->camera->size(), 1.0f);
  EXPECT_TRUE(coins->ActiveCoins().empty());
}

// The stage's own texts in each language, as the shipped localization files hold them; the auto-play
// labels are the same fixed texts in every language.
struct StageTexts {
  SystemLanguage language;
  const char* localTitle;
  const char* computerTitle;
  const char* saveTitle;
  const char* saveQuestion;
  const char* yes;
  const char* no;
  const char* result;
  const char* ok;
  const char* saveFailedPrefix;
  const char* autoRoll;
  const char* cancel;
};

// Returns a reference, so the fallback has to be static: a local string would be gone when the
// caller reads it. A null root or a missing frame yields the fallback, which fails the comparison
// with a readable text instead of crashing.
const std::string& FrameTitle(const eng::GameObject* root) {
  static const std::string kNone = "<no frame>";
  const eng::GameObject* frame = root ? root->FindChild("Frame") : nullptr;
  const auto* f = frame ? frame->GetComponent<stage::PopupFrame>() : nullptr;
  return f ? f->title : kNone;
}

std::string ButtonText(const eng::GameObject* root, std::string_view path) {
  const eng::GameObject* obj = root ? root->FindChild(path) : nullptr;
  const auto* b = obj ? obj->GetComponent<ui::Button>() : nullptr;
  return b ? b->text : "<no button>";
}

std::string TopTitle() {
  const eng::GameObject* title = IngameUIHandler::Get()->gameObject()->FindChild("TopPanelUI/Title");
  const auto* l = title ? title->GetComponent<ui::Label>() : nullptr;
  return l ? l->text : "<no title>";
}

TEST_F(StageTest, StageTextsFollowTheChosenLanguage) {
  eng::GameObject* info = eng::GameObject::Create("game_info").Get();
  info->tag = "game_info";
  // Each StartMatch loads a scene, and this object must outlive those loads for the language set
  // on it to reach the next stage.
  info->AddComponent<eng::DontDestroy>();
  auto* platform = info->AddComponent<PlatformManager>();
  ASSERT_NE(LocalizeManager::Get(), nullptr);

  const StageTexts cases[] = {
      {SystemLanguage::English, "Pass and Play", "Versus Computer", "Save Game",
       "Do you want to save this match and continue it later?", "Yes", "No", "Result", "OK",
       "The match could not be saved: ", "Auto roll", "Cancel"},
      {SystemLanguage::Korean, "함께 하기", "컴퓨터 대전", "게임 저장", "이 게임을 저장하고 나중에 이어서 하시겠습니까?",
       "예", "아니요", "결과", "확인", "게임을 저장하지 못했습니다: ", "자동 굴리기", "취소"},
      // Back again: a stage built after the change shows the new language.
      {SystemLanguage::English, "Pass and Play", "Versus Computer", "Save Game",
       "Do you want to save this match and continue it later?", "Yes", "No", "Result", "OK",
       "The match could not be saved: ", "Auto roll", "Cancel"},
  };
  for (const StageTexts& c : cases) {
    SCOPED_TRACE(EnumUtil::Name(c.language));
    // Set before StartMatch because the widgets take their texts while the stage is built.
    platform->SetLanguageType(c.language);

    StartMatch(GameType::Local, 2);
    EXPECT_EQ(TopTitle(), c.localTitle);
    const eng::GameObject* save = ui().savePopup->root.Get();
    EXPECT_EQ(FrameTitle(save), c.saveTitle);
    const eng::GameObject* message = save->FindChild("Frame/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<ui::Label>()->text, c.saveQuestion);
    EXPECT_EQ(ButtonText(save, "Frame/Yes"), c.yes);
    EXPECT_EQ(ButtonText(save, "Frame/No"), c.no);
    for (const eng::GameObject* result : {ui().resultUI->root.Get(), ui().totalResultUI->root.Get()}) {
      EXPECT_EQ(FrameTitle(result), c.result);
      EXPECT_EQ(ButtonText(result, "Frame/OK"), c.ok);
    }
    PlayerUI* own = ui().localUiList.front().Get();
    EXPECT_EQ(own->autoPlay.button->text, c.autoRoll);
    // The same button starts and stops auto-play, so its label must change with the state.
    own->SwitchAutoPlay(true);
    EXPECT_EQ(own->autoPlay.button->text, c.cancel);
    own->SwitchAutoPlay(false);

    // Only pass-and-play matches are saved: Yes on another kind of match fails, says why in the
    // chosen language, and stays on the stage.
    StartMatch(GameType::AI, 2);
    EXPECT_EQ(TopTitle(), c.computerTitle);
    SaveGamePopup* prompt = ui().savePopup.Get();
    // Opened directly, since GoToLobby offers no save in this kind of match.
    prompt->Show();
    prompt->OnClick_Yes();
    const std::string& error = prompt->errorLabel->text;
    // rfind with position 0 can match only at the very start, so the result is 0 when the error
    // begins with the prefix and npos otherwise.
    EXPECT_EQ(error.rfind(c.saveFailedPrefix, 0), 0u) << error;
    EXPECT_GT(error.size(), std::string(c.saveFailedPrefix).size()) << "the reason follows";
    EXPECT_TRUE(prompt->IsShown());
  }
}

}  // namespace

namespace {

// The level-up panel opens with the result only when a finish raised the level, and its OK closes it.
TEST_F(StageTest, TheLevelUpPanelOpensWithTheResultOnlyAfterALevelRose) {
  for (const bool rose : {false, true}) {
    SCOPED_TRACE(rose);
    StartMatch(GameType::Local, 2);
    UIPopup_LevelUp* panel = ui().levelUpPopup.Get();
    ASSERT_NE(panel, nullptr);
    // Only stores level 7 and 120 points; the panel waits for ShowResultPopup.
    if (rose) ui().SetLevelUpData(7, 120);
    EXPECT_FALSE(panel->IsShown()) << "nothing shows before the result";
    ui().ShowResultPopup();
    EXPECT_EQ(panel->IsShown(), rose);
    if (!rose) continue;
    EXPECT_EQ(panel->levelLabel->text, "Level 7");
    EXPECT_EQ(panel->expLabel->text, "EXP +120");
    // The pending mark is cleared once the panel opens, so the same rise is not announced twice.
    EXPECT_FALSE(ui().pendingLevelUp);
    TapButton(panel->gameObject()->FindChild("Frame/OK")->GetComponent<ui::Button>());
    runner.Step(2);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(ui().totalResultUI->IsShown()) << "the result stays under it";
  }
}

}  // namespace
