// The options popup through the running client and the real ludo-server: the language switch shows
// the other language at once and is kept, the sound switches are stored and shown again, the
// support mail escapes its texts, and the account button signs out to the login scene, which signs
// in again by itself.

#include <gtest/gtest.h>

#include "app/options/option_popups.h"
#include "data/option_manager.h"
#include "data/platform_manager.h"
#include "app/economy/economy_fixture.h"
#include "ui/label.h"

namespace {

// Runs the options popup in the real client against a real server: each client test starts the
// server, registers a new guest, enters the lobby and opens the popup with Btn_Setting. Popups
// that are open on arrival are closed first so that they cannot take the taps. Taps change the
// stored options, the language or the login, and the tests compare what the popup shows with what
// the managers hold. The support mail test needs neither client nor server, since it checks a
// static function that builds a link.
class OptionsFlowTest : public economytest::EconomyFixture {
 protected:
  UIPopup_Option* Options() { return Popups().GetPopupAs<UIPopup_Option>(POPUP_TYPE::OPTION); }
};

TEST_F(OptionsFlowTest, LanguageSwitchShowsTheOtherLanguageAtOnceAndIsKept) {
  StartServer();
  RegisterAndEnterLobby("Option Fox");
  Popups().CloseAllPopup();
  Click("Btn_Setting");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::OPTION));
  UIPopup_Option* options = Options();
  EXPECT_EQ(options->m_languageName->text, Txt("Language_English"));
  EXPECT_FALSE(options->m_selectLanguage->gameObject()->activeSelf());
  // Kept to compare with later: it must differ after the switch and be equal again after switching
  // back.
  const std::string englishMusic = Txt("Option_Music");
  Click("UIPopup_Option/Panel/Btn_Language");
  EXPECT_TRUE(options->m_selectLanguage->gameObject()->activeSelf());
  Click("SelectLanguage/Lang_Korean/Btn");
  // Two frames pass for the texts to be replaced before they are read.
  runner->Step(2);
  EXPECT_EQ(PlatformManager::Get()->GetLanguageType(), SystemLanguage::Korean);
  EXPECT_FALSE(options->m_selectLanguage->gameObject()->activeSelf());
  EXPECT_EQ(options->m_languageName->text, Txt("Language_Korean"));
  EXPECT_NE(Txt("Option_Music"), englishMusic);
  // The popup's own texts and the lobby behind it are in Korean now.
  auto* music = CommandScript::FindTappable("UIPopup_Option/Panel/Btn_Music");
  ASSERT_NE(music, nullptr);
  bool found = false;
  for (eng::GameObject* child : music->children()) {
    if (auto* label = child->GetComponent<ui::Label>()) found = found || label->text == Txt("Option_Music");
  }
  EXPECT_TRUE(found);
  // The switch must leave the popup open, and the options pointer taken at the start is used on
  // that basis.
  EXPECT_TRUE(IsOpen(POPUP_TYPE::OPTION));
  // The lobby screen may take some frames to be there again after the switch, so it is awaited
  // before its button is looked up.
  ASSERT_TRUE(StepUntil([&] { return LobbyScreen() != nullptr; }));
  auto* lobbyPlay = CommandScript::FindTappable("Btn_PlayAI");
  ASSERT_NE(lobbyPlay, nullptr);
  // Txt reads the current language, so this compares the button with the Korean text.
  EXPECT_EQ(lobbyPlay->GetComponent<ui::Button>()->text, Txt("Lobby_PlayComputer"));
  // Back to English the same way.
  Click("UIPopup_Option/Panel/Btn_Language");
  Click("SelectLanguage/Lang_English/Btn");
  runner->Step(2);
  EXPECT_EQ(Txt("Option_Music"), englishMusic);
  EXPECT_EQ(options->m_languageName->text, Txt("Language_English"));
}

TEST_F(OptionsFlowTest, TheLeaderboardAndAchievementButtonsOpenTheGameServicePopup) {
  StartServer();
  RegisterAndEnterLobby("Option Owl");
  for (const char* button : {"UIPopup_Option/Panel/Btn_Leaderboard", "UIPopup_Option/Panel/Btn_Achievement"}) {
    SCOPED_TRACE(button);
    // The second round begins with the achievements popup of the first still open; without closing
    // it the check below would fail.
    Popups().CloseAllPopup();
    Click("Btn_Setting");
    ASSERT_TRUE(IsOpen(POPUP_TYPE::OPTION));
    EXPECT_FALSE(IsOpen(POPUP_TYPE::ACHIEVEMENTS));
    Click(button);
    runner->Step(2);
    EXPECT_TRUE(IsOpen(POPUP_TYPE::ACHIEVEMENTS));
  }
}

TEST_F(OptionsFlowTest, MutingIsStoredAndShownTheNextTimeThePopupOpens) {
  StartServer();
  RegisterAndEnterLobby("Quiet Fox");
  Popups().CloseAllPopup();
  Click("Btn_Setting");
  UIPopup_Option* options = Options();
  EXPECT_FALSE(options->m_muteBGMIcon->activeSelf());
  EXPECT_FALSE(options->m_muteEffectSoundIcon->activeSelf());
  Click("UIPopup_Option/Panel/Btn_Music");
  EXPECT_TRUE(options->m_muteBGMIcon->activeSelf());
  // The icon and the option are opposites: the icon is on when the sound option is false.
  EXPECT_FALSE(OptionManager::Get()->GetBGMSoundOption());
  Click("UIPopup_Option/Panel/Btn_Close");
  Click("Btn_Setting");
  // Read after closing and reopening, so the icon has to be set from the stored option. The
  // effects icon must not follow the music switch.
  EXPECT_TRUE(options->m_muteBGMIcon->activeSelf());
  EXPECT_FALSE(options->m_muteEffectSoundIcon->activeSelf());
  Click("UIPopup_Option/Panel/Btn_Effects");
  EXPECT_TRUE(options->m_muteEffectSoundIcon->activeSelf());
  EXPECT_FALSE(OptionManager::Get()->GetEffectSoundOption());
  // A second tap on the same button turns the music back on.
  Click("UIPopup_Option/Panel/Btn_Music");
  EXPECT_FALSE(options->m_muteBGMIcon->activeSelf());
  EXPECT_TRUE(OptionManager::Get()->GetBGMSoundOption());
}

TEST_F(OptionsFlowTest, TheAccountButtonReturnsToTheLoginSceneWhichSignsInAgain) {
  StartServer();
  RegisterAndEnterLobby("Switch Fox");
  // Remembered before signing out, to tell the same account from a newly made guest.
  const int uid = User().m_basicInfo.iUid;
  Popups().CloseAllPopup();
  Click("Btn_Setting");
  EXPECT_EQ(Options()->m_servieLoginLabel->text, Txt("Common_0017"));
  Click("UIPopup_Option/Panel/Btn_Account");
  // The request is flagged at the tap itself, before the scene changes.
  EXPECT_TRUE(User().isReLoginReq);
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Login"; }));
  // The stored guest login signs in again without a tap and lands in the lobby on the same account.
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; })) << Box().message();
  EXPECT_EQ(User().m_basicInfo.iUid, uid);
  EXPECT_EQ(m_server->LogText().find("signed in as account " + std::to_string(uid)) != std::string::npos, true);
}

TEST(OptionsSupportMail, SubjectAndBodyAreEscapedWithoutPlusSigns) {
  const std::string url = UIPopup_Option::SupportMailUrl("help@example.org", "x86_64 desktop", "Linux 6.1");
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix.
  // Spaces become %20 and the slash %2F.
  EXPECT_EQ(url.rfind("mailto:help@example.org?subject=Bug%20report%20%2F%20Other%20inquiries&body=", 0), 0u) << url;
  // In a mailto link a plus sign is a literal plus, not a space, so form-style escaping would put
  // plus signs into the mail.
  EXPECT_EQ(url.find('+'), std::string::npos);
  // Line breaks become %0A and the colon %3A, while underscores and dots stay: "Linux 6.1" turns
  // into Linux%206.1.
  EXPECT_NE(url.find("Please%20fill%20in%20here.%0A%0A%0A%0A________Device%20Model%20%3A%20x86_64%20desktop%0A%0A"
                     "Device%20OS%20%3A%20Linux%206.1%0A%0A________"),
            std::string::npos)
      << url;
}

}  // namespace
