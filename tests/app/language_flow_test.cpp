// A language switch in the running client re-translates every popup: the one open under the options
// and every one opened after, without a restart. A popup is checked for any text still in English.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/economy/economy_popups.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "shell_fixture.h"
#include "ui/button.h"
#include "ui/label.h"

namespace {

class LanguageFlowTest : public ShellFixture {
 protected:
  // English texts that Korean says differently (as the files hold them before the switch).
  void RememberEnglish() {
    const auto& texts = LocalizeManager::Get()->cachedDict;
    for (const auto& [key, text] : texts) english.insert(text);
  }
  // Every English text still shown on the popup's panel.
  std::vector<std::string> EnglishLeft(POPUP_TYPE type) {
    std::vector<std::string> left;
    IUIPopup* popup = Popups().GetPopup(type);
    if (!popup) return {"<no popup>"};
    const auto& korean = LocalizeManager::Get()->cachedDict;
    std::set<std::string> koreanTexts;
    for (const auto& [key, text] : korean) koreanTexts.insert(text);
    auto check = [&](const std::string& text) {
      if (!text.empty() && english.count(text) && !koreanTexts.count(text)) left.push_back(text);
    };
    for (ui::Label* l : popup->gameObject()->GetComponentsInChildren<ui::Label>(true)) check(l->text);
    for (ui::Button* b : popup->gameObject()->GetComponentsInChildren<ui::Button>(true)) check(b->text);
    for (auto* f : popup->gameObject()->GetComponentsInChildren<AppView::PopupFrame>(true)) check(f->title);
    return left;
  }
  std::string Title(POPUP_TYPE type) {
    auto* f = Popups().GetPopup(type)->gameObject()->GetComponentInChildren<AppView::PopupFrame>(true);
    return f ? f->title : "<none>";
  }
  std::set<std::string> english;
};

TEST_F(LanguageFlowTest, SwitchingToKoreanTranslatesTheOpenPopupAndEveryPopupOpenedLater) {
  StartAt("Scene_Lobby");
  RememberEnglish();
  Click("Btn_PlayAI");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));
  const std::string englishTitle = Title(POPUP_TYPE::AI_STEP);
  // A popup whose texts were composed from the server's numbers, built but not open.
  auto* bonus = Popups().GetPopupAs<UIPopup_DailyBonus>(POPUP_TYPE::DAILYBONUS);
  ASSERT_NE(bonus, nullptr);
  bonus->InitData(3, 1500, 800);
  ASSERT_EQ(bonus->m_dayCountLabel->text, "Day 3");
  // The options over it; the language switch by taps.
  Popups().OpenPopup(POPUP_TYPE::OPTION);
  runner->Step(2);
  Click("UIPopup_Option/Panel/Btn_Language");
  Click("SelectLanguage/Lang_Korean/Btn");
  runner->Step(3);
  ASSERT_EQ(PlatformManager::Get()->GetLanguageType(), SystemLanguage::Korean);
  // The open set-up popup is in Korean.
  EXPECT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));
  EXPECT_NE(Title(POPUP_TYPE::AI_STEP), englishTitle);
  EXPECT_EQ(EnglishLeft(POPUP_TYPE::AI_STEP), std::vector<std::string>{});
  // Composed texts keep their numbers in the new language's sentence.
  EXPECT_EQ(bonus->m_dayCountLabel->text, "3일차");
  EXPECT_EQ(bonus->m_curCoinLabel->text, "1,500 코인");
  EXPECT_EQ(bonus->m_nextCoinLabel->text, "내일: 800 코인");
  // Popups opened afterwards, by taps from the lobby.
  struct Case {
    const char* button;
    POPUP_TYPE type;
  };
  for (const Case c : {Case{"Btn_PlayLocal", POPUP_TYPE::SETPLAYER_LOCAL}, Case{"Btn_PlayFriend", POPUP_TYPE::FRIENDGAME_STEP_01},
                       Case{"Btn_FriendsInfo", POPUP_TYPE::FRIENDS_INFO}, Case{"Btn_PlayOnline", POPUP_TYPE::MATCHING_MULTIMODE},
                       Case{"Btn_EditProfile", POPUP_TYPE::STATISTICS}}) {
    SCOPED_TRACE(c.button);
    Popups().CloseAllPopup();
    runner->Step(2);
    Click(c.button);
    runner->Step(2);
    ASSERT_TRUE(IsOpen(c.type));
    EXPECT_EQ(EnglishLeft(c.type), std::vector<std::string>{});
  }
}

}  // namespace
