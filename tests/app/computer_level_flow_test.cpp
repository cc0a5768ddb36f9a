// The computer's level, driven through the headless client by taps: the set-up offers Easy, Normal
// and Hard in the player's language and remembers the last choice across runs, and the computer
// seats of the match it starts move as that level chooses.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/setup/setup_popups.h"
#include "app/stage/scene_stage.h"
#include "data/localize_manager.h"
#include "engine/settings_store.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/rules/computer_levels.h"
#include "shell_fixture.h"
#include "ui/label.h"

namespace {

using rules::ComputerLevel;

IngameManager* StageMatch() {
  Scene_Stage* stage = Scene_Stage::Current();
  return stage ? stage->match() : nullptr;
}

class ComputerLevelFlow : public ShellFixture {
 protected:
  UIPopup_AiStep& AiStep() { return *Popups().GetPopupAs<UIPopup_AiStep>(POPUP_TYPE::AI_STEP); }
  bool LevelShown(ComputerLevel level) {
    const auto i = static_cast<std::size_t>(level);
    return AiStep().m_level_On[i]->activeSelf() && !AiStep().m_level_Off[i]->activeSelf();
  }
  static const char* Button(ComputerLevel level) {
    switch (level) {
      case ComputerLevel::Easy: return "UIPopup_AiStep/Panel/Level_Easy/Btn";
      case ComputerLevel::Normal: return "UIPopup_AiStep/Panel/Level_Normal/Btn";
      case ComputerLevel::Hard: break;
    }
    return "UIPopup_AiStep/Panel/Level_Hard/Btn";
  }
};

TEST_F(ComputerLevelFlow, TheSetUpOffersTheLevelsInThePlayersLanguageAndRemembersTheLastOne) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayAI");
  // The first time: Normal, and nothing is stored until the player chooses.
  EXPECT_TRUE(LevelShown(ComputerLevel::Normal));
  EXPECT_FALSE(eng::Stores::Plain().HasKey(UIPopup_AiStep::kComputerLevelKey));
  EXPECT_FALSE(LevelShown(ComputerLevel::Easy));
  EXPECT_FALSE(LevelShown(ComputerLevel::Hard));
  const std::array<const char*, 3> keys{"Setup_Level_Easy", "Setup_Level_Normal", "Setup_Level_Hard"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string text = LocalizeManager::Get()->GetTXT(keys[i]);
    EXPECT_FALSE(text.empty()) << keys[i];
    const ui::Label* label = AiStep().m_level_On[i]->FindChild("Text")->GetComponent<ui::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, text);
  }
  for (ComputerLevel level : {ComputerLevel::Hard, ComputerLevel::Easy}) {
    SCOPED_TRACE(rules::ToString(level));
    Click(Button(level));
    EXPECT_TRUE(LevelShown(level));
    EXPECT_FALSE(LevelShown(ComputerLevel::Normal));
    Click("UIPopup_AiStep/Panel/Btn_Prev");
    // The stored settings are read again, as on the next run.
    eng::Stores::Reset();
    Click("Btn_PlayAI");
    EXPECT_TRUE(LevelShown(level));
    EXPECT_EQ(AiStep().level(), level);
  }
}

// The computer seats of the started match play at the chosen level: wherever Hard and Normal would
// move differently, the seat moves Hard's marker.
TEST_F(ComputerLevelFlow, TheComputerSeatsOfTheMatchPlayTheChosenLevel) {
  StartAt("Scene_Lobby");
  Click("Btn_PlayAI");
  Click(Button(ComputerLevel::Hard));
  Click("UIPopup_AiStep/Panel/Player_2/Btn");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  IngameManager* match = StageMatch();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->computerLevel, ComputerLevel::Hard);
  Player* me = match->playerController->Me();
  ASSERT_NE(me, nullptr);
  int computers = 0;
  for (const auto& seat : match->playerController->playerList) {
    if (seat->isEmpty()) continue;
    if (seat.get() == me) {
      EXPECT_FALSE(seat->isAI);
      continue;
    }
    ++computers;
    EXPECT_TRUE(seat->isAI);
    EXPECT_EQ(seat->computerLevel, ComputerLevel::Hard);
  }
  EXPECT_EQ(computers, 1);

  // The user's seat plays itself (auto-roll and Normal's choice) so the match runs on.
  Click("IngameUI/LocalPanels/Panel_1/AutoPlay");
  auto* chooser = Scene_Stage::Current()->gameObject()->AddComponent<match::ComputerChoiceForSeats>();
  chooser->match = eng::HandleOf(match);
  chooser->seats.push_back(me->listIndex);

  int differing = 0;
  int looked = -1;  // the throw whose choice was looked at last
  const rules::Match& rules = match->rulesMatch();
  for (int frame = 0; frame < 200000 && differing < 2 && !match->matchOver(); ++frame) {
    runner->Step(1);
    const int seat = rules.turn();
    if (rules.phase() != rules::Phase::Choose || seat == me->listIndex || rules.rolls() == looked) continue;
    looked = rules.rolls();
    const int hard = rules::ChooseMove(ComputerLevel::Hard, rules,
                                       rules::ChoiceSeed(match->choiceSeed(), seat, rules.rolls()));
    const int normal = rules.ComputerChoice();
    if (rules.Marker(seat, hard).step == rules.Marker(seat, normal).step) continue;
    // Step until the choice is made, then see which marker moved.
    std::array<int, 4> before{};
    for (int k = 0; k < 4; ++k) before[static_cast<std::size_t>(k)] = rules.Marker(seat, k).step;
    const int rolls = rules.rolls();
    while (rules.phase() == rules::Phase::Choose && rules.rolls() == rolls && frame < 200000) {
      runner->Step(1);
      ++frame;
    }
    int moved = -1;
    for (int k = 0; k < 4; ++k) {
      if (rules.Marker(seat, k).step != before[static_cast<std::size_t>(k)] && moved < 0) moved = k;
    }
    EXPECT_EQ(moved, hard) << "seat " << seat << " at roll " << rolls;
    ++differing;
  }
  EXPECT_GE(differing, 1) << "no position where Hard and Normal differ came up";
}

}  // namespace
