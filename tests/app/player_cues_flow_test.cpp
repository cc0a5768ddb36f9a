// What a player sees and hears around a match, driven through the headless client by taps: click
// sounds, "coming soon" notices, the computer's names, worn accessories, leaving and saving, a cleared
// player name, Korean texts and names, and "Play again" after a whole match against the computer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/setup/setup_popups.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/marker_presenter.h"
#include "app/stage/player_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/save_game_popup.h"
#include "app/stage/scene_stage.h"
#include "app/stage/seat_status.h"
#include "app/stage/top_panel_ui.h"
#include "data/localize_manager.h"
#include "economy/equip_item_manager.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "app/stage/dice_com.h"
#include "app/stage/stage_widgets.h"
#include "match/marker_times.h"
#include "ui/art/palette.h"
#include "engine/object_util.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "shell_fixture.h"
#include "ui/art/views.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/recording_painter.h"
#include "util/string_util.h"

namespace {

// The match of the running stage (owned by its stage scene).
IngameManager* StageMatch() {
  // Null outside the stage. The pointer is borrowed from the running stage scene, so it must be
  // fetched again after a scene change, as the "Play again" test does.
  Scene_Stage* stage = Scene_Stage::Current();
  return stage ? stage->match() : nullptr;
}

// Helpers turn panel indexes and set-up choices into taps. Both Start...Match helpers expect the
// lobby to be showing with no popup over it, and return once the stage scene has run two frames,
// so that tests can read its panels straight away.
class PlayerCuesFlow : public ShellFixture {
 protected:
  // Worn items sit in a singleton that outlives a single test, so it is deleted here. Otherwise
  // the accessories one test puts on could show up in the next one's match.
  void TearDown() override {
    EquipItemManger::Delete();
    ShellFixture::TearDown();
  }
  static std::string Txt(const char* key) { return LocalizeManager::Get()->GetTXT(key); }
  static IngameUIHandler& Ui() { return *IngameUIHandler::Get(); }
  // The index counts from 0 while the panel objects are named from 1, so index 0 is Panel_1 and
  // index 2 is Panel_3. Neither this nor PanelShown checks the range.
  static std::string PanelName(std::size_t i) { return Ui().localUiList[i]->nameLabel->text; }
  static bool PanelShown(std::size_t i) { return Ui().localUiList[i]->IsShown(); }

  // Passing 2 picks the two-player button; every other value picks the four-player one.
  void StartComputerMatch(int players) {
    Click("Btn_PlayAI");
    Click(players == 2 ? "UIPopup_AiStep/Panel/Player_2/Btn" : "UIPopup_AiStep/Panel/Player_4/Btn");
    Click("UIPopup_AiStep/Panel/Btn_Play");
    Run("wait-scene Scene_Stage_4player");
    runner->Step(2);
  }
  // The tab is the end of the tab object's name: "3P" taps
  // UIPopup_SetPlayer_Local/Panel/Tab_3P/Btn.
  void StartLocalMatch(const std::string& tab) {
    Click("Btn_PlayLocal");
    Click("UIPopup_SetPlayer_Local/Panel/Tab_" + tab + "/Btn");
    Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
    Run("wait-scene Scene_Stage_4player");
    runner->Step(2);
  }
  SaveGamePopup& SavePrompt() { return *Ui().savePopup; }
};

TEST_F(PlayerCuesFlow, EveryTappedButtonClicks) {
  StartAt("Scene_Lobby");
  eng::SilentAudio* audio = eng::Audio::Silent();
  ASSERT_NE(audio, nullptr);
  // The order matters, because each tap needs the screen the one before it left: the local set-up
  // opens, changes tab and closes, then the computer set-up opens and its Play button starts the
  // match used below.
  for (const char* path : {"Btn_PlayLocal", "UIPopup_SetPlayer_Local/Panel/Tab_3P/Btn",
                           "UIPopup_SetPlayer_Local/Panel/Btn_Back", "Btn_PlayAI", "UIPopup_AiStep/Panel/Btn_Play"}) {
    SCOPED_TRACE(path);
    // The count is read just before the tap and only has to grow. Comparing lastEffect alone would
    // not do here, as it would still hold the click of the previous tap.
    const std::size_t before = audio->effectCount();
    Click(path);
    EXPECT_GT(audio->effectCount(), before);
  }
  // In the match too: the leave button.
  Run("wait-scene Scene_Stage_4player");
  const std::size_t before = audio->effectCount();
  Click("TopPanelUI/Exit");
  EXPECT_GT(audio->effectCount(), before);
  EXPECT_EQ(audio->lastEffect(), "UI_CLICK");
}

TEST_F(PlayerCuesFlow, LobbyButtonsOfScreensNotBuiltYetSayTheyAreComing) {
  StartAt("Scene_Lobby");
  // Every lobby button has its screen now; the notice a missing one would show still reads right.
  Scene_Lobby::ShowComingSoon("Lobby_Store");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), Txt("Lobby_ComingSoon"));
  // The notice has to name the feature in the current language, so the localised text of the key
  // passed in is searched for inside the message.
  EXPECT_NE(Box().message().find(Txt("Lobby_Store")), std::string::npos) << Box().message();
  Click("MessageBox/Panel/Btn_Confirm");
  EXPECT_FALSE(Box().isShown());
  // Built screens open without a notice.
  for (auto [button, popup] : {std::pair{"Btn_PlayAI", POPUP_TYPE::AI_STEP}, std::pair{"Btn_EditProfile", POPUP_TYPE::STATISTICS},
                                std::pair{"Btn_PlayOnline", POPUP_TYPE::MATCHING_MULTIMODE},
                                std::pair{"Btn_PlayFriend", POPUP_TYPE::FRIENDGAME_STEP_01},
                                std::pair{"Btn_FriendsInfo", POPUP_TYPE::FRIENDS_INFO},
                                std::pair{"Btn_Achievements", POPUP_TYPE::ACHIEVEMENTS},
                                std::pair{"Btn_Store", POPUP_TYPE::STORE}, std::pair{"Btn_EquipShop", POPUP_TYPE::EQUIPSHOP},
                                std::pair{"Btn_EquipInven", POPUP_TYPE::EQUIPINVENTORY},
                                std::pair{"Btn_Setting", POPUP_TYPE::OPTION}}) {
    SCOPED_TRACE(button);
    // Every row starts from the bare lobby; otherwise the popup of the row before would still be
    // up when the next button is tapped.
    Popups().CloseAllPopup();
    Click(button);
    EXPECT_TRUE(IsOpen(popup));
    EXPECT_FALSE(Box().isShown());
  }
}

TEST_F(PlayerCuesFlow, ComputersAreNumberedFromOneWhateverSeatsTheyTake) {
  StartAt("Scene_Lobby");
  StartComputerMatch(2);
  // Two players sit opposite: panels 1 and 3.
  EXPECT_TRUE(PanelShown(0));
  EXPECT_FALSE(PanelShown(1));
  EXPECT_TRUE(PanelShown(2));
  // The number counts computers, not seats: the third panel is "Computer 1" here, and "Computer 2"
  // in the four-player match below, where the second panel comes before it.
  EXPECT_EQ(PanelName(2), "Computer 1");
  // Leaving a computer match takes one confirmation and goes straight to the lobby, unlike a local
  // match, which shows the save prompt first. The lobby must be there before the next set-up can
  // be tapped.
  Back();
  Click("MessageBox/Panel/Btn_Ok");
  Run("wait-scene Scene_Lobby");
  StartComputerMatch(4);
  EXPECT_EQ(PanelName(1), "Computer 1");
  EXPECT_EQ(PanelName(2), "Computer 2");
  EXPECT_EQ(PanelName(3), "Computer 3");
}

TEST_F(PlayerCuesFlow, WornAccessoriesTravelIntoAComputerMatch) {
  StartAt("Scene_Lobby");
  // This has to come before the match starts, since the test is about the set travelling from the
  // manager into the new match's player.
  EquipItemManger::Get()->SetEquipData(1, 7, 14);  // crown, sunglasses, scarf
  StartComputerMatch(4);
  Player* me = StageMatch()->playerController->Me();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->m_equipData, (std::array<int, 3>{1, 7, 14}));
  // The look is checked on every marker the user owns, not just on the player's data. The three
  // ids keep their order of head, face and neck: 1 gives the crown, 7 the sunglasses and 14 the
  // scarf.
  for (const auto& h : me->markerList) {
    const MarkerPresenter* presenter = h->gameObject()->GetComponent<MarkerPresenter>();
    ASSERT_NE(presenter, nullptr);
    const ui::art::Accessories& wear = presenter->body->look.wear;
    EXPECT_EQ(wear.head, ui::art::HeadWear::Crown);
    EXPECT_EQ(wear.face, ui::art::FaceWear::Sunglasses);
    EXPECT_EQ(wear.neck, ui::art::NeckWear::Scarf);
  }
}

TEST_F(PlayerCuesFlow, LeavingAsksToLeaveTheMatchAndTheSavePromptLeadsBackNeedsANameAndSaysWhenItCut) {
  StartAt("Scene_Lobby");
  StartLocalMatch("3P");
  Click("TopPanelUI/Exit");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), Txt("Match_Leave"));
  EXPECT_EQ(Box().message(), Txt("Match_LeaveBody"));
  Click("MessageBox/Panel/Btn_Ok");
  // Confirming does not leave a local match yet: the save prompt comes up over the stage, and the
  // scene changes only when a valid name is accepted.
  ASSERT_TRUE(SavePrompt().IsShown());

  // Back returns to the match.
  Click("SaveGamePopup/Frame/Back");
  EXPECT_FALSE(SavePrompt().IsShown());
  Run("expect-scene Scene_Stage_4player");

  // No empty name.
  Click("TopPanelUI/Exit");
  Click("MessageBox/Panel/Btn_Ok");
  Click("SaveGamePopup/Frame/Input");
  Run("clear");
  // Nothing but spaces follows the command word, so the field holds no visible character when Yes
  // is tapped. The prompt must then stay open with its error instead of saving.
  Run("text    ");
  Click("SaveGamePopup/Frame/Yes");
  EXPECT_TRUE(SavePrompt().IsShown());
  EXPECT_EQ(SavePrompt().errorLabel->text, Txt("Save_NameEmpty"));
  Run("expect-scene Scene_Stage_4player");

  // A name typed past its longest length is cut, and the prompt says so.
  Run("clear");
  // An empty note here is the starting point: the text found after the long name can only come
  // from the cut.
  EXPECT_EQ(SavePrompt().noteLabel->text, "");
  // The 45 letters must be more than the field's maxLength. With a limit of 45 or above nothing
  // would be cut, and the checks below would fail.
  Run("text " + std::string(45, 'n'));
  EXPECT_EQ(SavePrompt().input->value, std::string(SavePrompt().input->maxLength, 'n'));
  // Only the limit's digits are looked for, so the wording of the note can change without breaking
  // the test.
  EXPECT_NE(SavePrompt().noteLabel->text.find(std::to_string(SavePrompt().input->maxLength)), std::string::npos)
      << SavePrompt().noteLabel->text;
  // The shortened name is a valid one: the same button that was refused above now finishes the
  // save and returns to the lobby.
  Click("SaveGamePopup/Frame/Yes");
  Run("wait-scene Scene_Lobby");
}

TEST_F(PlayerCuesFlow, AClearedPlayerNameIsThePlaceholderItShowed) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Tab_3P/Btn");
  // Slot 2 is emptied first and then left by tapping slot 1, so the match starts with no text in
  // it. The name expected for it, "Player 2", carries the slot's own number, counted from 1.
  Click("UIPopup_SetPlayer_Local/Panel/Slot2/NameInput");
  Run("clear");
  Click("UIPopup_SetPlayer_Local/Panel/Slot1/NameInput");
  Run("clear");
  Run("text Ann");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  EXPECT_EQ(PanelName(0), "Ann");
  EXPECT_EQ(PanelName(1), "Player 2");
}

TEST_F(PlayerCuesFlow, ANameCutAtItsLongestLengthIsReportedInTheSetUp) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayLocal");
  auto& local = *Popups().GetPopupAs<UIPopup_SetPlayer_Local>(POPUP_TYPE::SETPLAYER_LOCAL);
  EXPECT_EQ(local.noteLabel->text, "");
  Click("UIPopup_SetPlayer_Local/Panel/Slot1/NameInput");
  Run("clear");
  // The name has 21 characters, so the field's limit has to be below that for the cut to happen.
  // It is plain ASCII, which makes the byte count from size() equal to the number of letters.
  Run("text Bartholomew the Third");
  EXPECT_EQ(local.inputList[0]->value.size(), local.inputList[0]->maxLength);
  // The expected note is built from the localised template and the field's own limit, so changing
  // either one does not break the test.
  EXPECT_EQ(local.noteLabel->text,
            StringUtil::Format(Txt("Setup_NameCut"), static_cast<int>(local.inputList[0]->maxLength)));
}

TEST_F(PlayerCuesFlow, KoreanTextsAndTypedKoreanNamesReachTheScreens) {
  StartAt("Scene_Lobby");
  Run("language Korean");
  Run("expect-scene Scene_Lobby");
  // The button is looked up after the language change, so that the caption read is the one now on
  // screen and no pointer from before the change is used.
  const eng::GameObject* title = CommandScript::FindTappable("Btn_PlayLocal");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<ui::Button>()->text, "함께 하기");
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Tab_2P/Btn");
  Click("UIPopup_SetPlayer_Local/Panel/Slot1/NameInput");
  Run("clear");
  Run("text 민수");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  EXPECT_EQ(PanelName(0), "민수");
  // The stage's title repeats the caption of the lobby button that led to the match, so both
  // strings must be the same Korean text.
  EXPECT_EQ(Ui().topPanel->gameObject()->FindChild("Title")->GetComponent<ui::Label>()->text, "함께 하기");
}

// A whole match against the computer, the user's rolls on auto-play and its choices made for it: the
// result screen opens with the congratulation tune, the user's panel and area show the rank, and
// "Play again" starts the same set-up at once.
TEST_F(PlayerCuesFlow, AWholeComputerMatchEndsOnTheResultAndPlayAgainStartsTheSameSetUp) {
  StartAt("Scene_Lobby");
  StartComputerMatch(2);
  IngameManager* match = StageMatch();
  Player* me = match->playerController->Me();
  ASSERT_NE(me, nullptr);
  Click("IngameUI/LocalPanels/Panel_1/AutoPlay");
  // Auto-play covers the rolls only. This component makes the choices for the seats listed in it,
  // here just the user's, so the match can run to its end without further taps.
  auto* chooser = Scene_Stage::Current()->gameObject()->AddComponent<match::ComputerChoiceForSeats>();
  chooser->match = eng::HandleOf(match);
  chooser->seats.push_back(me->listIndex);

  GameResultUI* result = Ui().resultUI.Get();
  eng::SilentAudio* audio = eng::Audio::Silent();
  // The audio keeps only its latest effect, and another sound may follow the tune before the
  // result is shown. The wait therefore looks at it on every check and remembers that it was
  // heard.
  bool tune = false;
  ASSERT_TRUE(runner->RunUntil(
      [&] {
        if (audio->lastEffect() == "CONGRATULATION") tune = true;
        return result->IsShown();
      },
      200000))
      << "the match never ended";
  EXPECT_TRUE(tune);
  EXPECT_GT(match->rollCount(), 20) << "a whole match takes many rolls";
  EXPECT_GT(me->rank, 0);
  // The rank on the result screen must match the player's own. Together with the checks around it,
  // this allows only 1 or 2, the places of a two-player match.
  EXPECT_EQ(result->shown.rank, me->rank);
  EXPECT_LE(result->shown.rank, 2);
  EXPECT_TRUE(result->playAgainButton->activeSelf());
  const SeatStatusView* panelStatus =
      Ui().localUiList[0]->gameObject()->FindChild("SeatStatus")->GetComponent<SeatStatusView>();
  // One more frame lets the panel's status view take over the rank before it is read.
  runner->Step(1);
  EXPECT_EQ(panelStatus->shownRank(), me->rank);

  // The name is copied out now because the player belongs to the finished match, which "Play
  // again" replaces.
  const std::string myName = me->name;
  Click("GameResultUI/Frame/PlayAgain");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  IngameManager* again = StageMatch();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->roomInfo.type, GameType::AI);
  EXPECT_EQ(again->roomInfo.playerCount, 2);
  // Zero rolls, after more than 20 in the match before, shows that this is a fresh match and not
  // the old one shown again.
  EXPECT_EQ(again->rollCount(), 0);
  ASSERT_NE(again->playerController->Me(), nullptr);
  EXPECT_EQ(again->playerController->Me()->name, myName);
  EXPECT_FALSE(again->matchOver());
}

// The lobby's captions: one font size for all of them, inside the screen, and clear of every button.
TEST_F(PlayerCuesFlow, LobbyCaptionsKeepOneSizeInsideTheScreenAndClearOfTheButtons) {
  StartAt("Scene_Lobby");
  std::vector<const ui::Label*> captions;
  std::vector<const ui::Button*> buttons;
  // Other labels and captions on hidden objects are left out, since they cannot clash with
  // anything on screen.
  for (const ui::Label* l : eng::GameObject::FindObjectsOfType<ui::Label>())
    if (l->gameObject()->name == "Caption" && l->gameObject()->activeInHierarchy()) captions.push_back(l);
  // Buttons with style None are skipped, so a caption may lie over their area.
  for (const ui::Button* b : eng::GameObject::FindObjectsOfType<ui::Button>())
    if (b->gameObject()->activeInHierarchy() && b->style != ui::ButtonStyle::None) buttons.push_back(b);
  ASSERT_GE(captions.size(), 9u);
  ui::RecordingPainter painter;
  for (const ui::Label* l : captions) l->ComputeLayout(painter);  // the group learns the smallest size
  // This is read only after the loop above. Taken during the first pass, the size could still be
  // larger than the one a later, longer caption brings the group down to.
  const float size = captions.front()->ComputeLayout(painter).fontSize;
  auto rectOf = [](const ui::Widget& w) {
    const Vec2 p = w.gameObject()->WorldPosition();
    return ui::Rect::Centered({p.x, p.y}, {w.size.x, w.size.y});
  };
  for (const ui::Label* l : captions) {
    SCOPED_TRACE(l->text);
    const ui::Label::Layout layout = l->ComputeLayout(painter);
    EXPECT_FLOAT_EQ(layout.fontSize, size);
    const float textW = painter.MeasureText(layout.lines.front(), layout.fontSize, true).x;
    const ui::Rect box = rectOf(*l);
    // The check uses the room the letters take, not the whole label, centred in the label's box.
    // With a font size of 20 the text rectangle is 24 high. Only the first line is measured, so
    // captions are taken to be one line long.
    const ui::Rect text = ui::Rect::Centered(box.Center(), {textW, layout.fontSize * 1.2f});
    EXPECT_GE(text.x, 4.0f);
    EXPECT_LE(text.Right(), 716.0f);
    for (const ui::Button* b : buttons) {
      const ui::Rect r = rectOf(*b);
      // The comparisons are strict, so edges that only touch do not count: text ending at x = 100
      // clears a button that starts at x = 100.
      const bool overlap = text.x < r.Right() && r.x < text.Right() && text.y < r.Bottom() && r.y < text.Bottom();
      EXPECT_FALSE(overlap) << b->gameObject()->name;
    }
  }
}

// A copy of the shipped resources with the first colour set and the hop times changed: the match
// shows the table's colours on its board, panels, markers and die, and hops at the table's pace.
TEST_F(PlayerCuesFlow, TheColourAndDefineTablesDriveTheBoardTheSeatsTheDieAndTheHops) {
  namespace fs = std::filesystem;
  const fs::path shipped = eng::Resources::Root();
  // The edits go into a copy inside the fixture's own directory, which leaves the shipped tables
  // as they are for the other tests.
  const fs::path copy = fs::path(m_dir.path()) / "resources";
  fs::copy(shipped, copy, fs::copy_options::recursive);
  {
    std::ifstream in(copy / "Table" / "Table_IngameColor.csv");
    std::vector<std::string> lines;
    // The whole table is held in memory and the input closed before the same file is opened for
    // writing, because opening it for output empties it.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    // Colour set 0: HomePanel 123456, Block ABCDEF, Dice 654321 (columns 1, 8 and 13).
    std::vector<std::string> cells;
    // Three heading lines come first, as in the define table written below, so index 3 is the
    // first row of data. The check on its first cell stops the test if the layout ever shifts.
    std::stringstream row(lines.at(3));
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.at(0), "0");
    cells.at(1) = "123456";
    cells.at(8) = "ABCDEF";
    cells.at(13) = "654321";
    std::string joined;
    // A comma goes before each cell except the first, which puts the row back together with its
    // columns in the same places.
    for (std::size_t i = 0; i < cells.size(); ++i) joined += (i ? "," : "") + cells[i];
    lines.at(3) = joined;
    std::ofstream out(copy / "Table" / "Table_IngameColor.csv");
    for (const std::string& line : lines) out << line << "\n";
  }
  {
    // The whole define table is replaced by these four times. Leaving the block closes the file,
    // so its contents are on disk before the resources are read.
    std::ofstream out(copy / "Table" / "Table_Define.csv");
    out << "Key,Value\nstring,int\nconstant name,value (times in milliseconds)\n"
           "Marker_StartAniTime,400\nMarker_AttackAniTime,900\nMarker_TotalAniTime,1200\nMarker_AniTime,250\n";
  }
  eng::Resources::SetRoot(copy);
  // The root, seat colours, marker times and colour source are shared by the whole process. A
  // destructor puts them back even when an ASSERT leaves the test early, and it runs before the
  // fixture's TearDown.
  struct Restore {
    fs::path root;
    ~Restore() {
      eng::Resources::SetRoot(root);
      ui::art::ResetSeatColors();
      match::MarkerTimes::ResetToDefaults();
      match::SetSeatColorSource({});
    }
  } restore{shipped};

  StartAt("Scene_Lobby");
  Click("Btn_PlayAI");
  // Blue is the colour that uses set 0, the row edited above. The assertion on colorIndex below
  // guards this, as another set would still have its shipped colours.
  Click("UIPopup_AiStep/Panel/Color_Blue/Btn");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  Player* me = StageMatch()->playerController->Me();
  ASSERT_NE(me, nullptr);
  ASSERT_EQ(me->colorIndex, 0);
  const Color home = ui::Rgb(0x123456);
  const ui::art::BoardDesc& board = Scene_Stage::Current()->boardView->board();
  // Area numbers start at 1 and the list at 0, so area 1 is found at index 0.
  const ui::art::BoardArea& myArea = board.areas[static_cast<std::size_t>(IngameVariables::AreaNumber(me->ownArea) - 1)];
  EXPECT_EQ(myArea.style.homePanel, home);
  EXPECT_EQ(myArea.style.column, ui::Rgb(0xABCDEF));
  EXPECT_EQ(Ui().localUiList[0]->card->seatColor, home);
  for (const auto& h : me->markerList) {
    EXPECT_EQ(h->gameObject()->GetComponent<MarkerPresenter>()->body->look.body, home);
    // Milliseconds in the table become seconds on the marker: 250 gives 0.25. The names differ
    // between the two sides, with Marker_AttackAniTime arriving as backHomeAniTime: 900 gives 0.9.
    EXPECT_FLOAT_EQ(h->moveAniTime, 0.25f);
    EXPECT_FLOAT_EQ(h->startAniTime, 0.4f);
    EXPECT_FLOAT_EQ(h->backHomeAniTime, 0.9f);
    EXPECT_FLOAT_EQ(h->moveTotalAniTimeLimit, 1.2f);
  }
  EXPECT_EQ(me->color, ui::Rgb(0x654321));
  // The die is compared with the user's dice colour, so the test first waits for the user's turn;
  // during the computer's turn the tint need not be this one.
  ASSERT_TRUE(runner->RunUntil([&] { return StageMatch()->TurnPlayer() == me; }, 3000));
  EXPECT_EQ(Ui().diceCom->m_resultView->look.tint, ui::Rgb(0x654321));
}

}  // namespace
