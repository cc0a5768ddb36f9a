// The profile popup in registration and edit mode, its selectors, the statistics popup, and the
// nickname rules the popup shares with the server.

#include <gtest/gtest.h>

#include "app/popup/loading_popup.h"
#include "util/nickname_rules.h"
#include "app/profile/profile_popups.h"
#include "app/room/main_user_data_info.h"
#include "app/room/player_slot_info.h"
#include "data/tables/table_loader_manager.h"
#include "login_fixture.h"
#include "net/net_reconnect.h"
#include "net/network_handler.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "util/string_util.h"

namespace {

// Checks the nickname rules and the experience share as plain functions, then drives the profile
// and statistics popups by taps inside the login scene. The popup tests fill the shared user
// record first where they need one, open the popup and step a frame before reading its widgets.
// What the profile popup sends is judged from the reconnect list of pending requests, so no server
// has to answer.
TEST(NicknameRulesTest, TrimmedTwoToSixteenCharactersWithoutControlCharacters) {
  struct Case {
    const char* typed;
    const char* trimmed;
    const char* fault;  // null: accepted
  };
  // "Al" and "SixteenCharsOkay" sit on the limits of 2 and 16 characters; "A" and
  // "SeventeenCharsNot" lie one beyond them. "Broken" ends in a UTF-8 lead byte without its
  // continuation, "Over" holds an overlong two-byte form of a slash, and "Line" holds the line
  // separator U+2028, which is refused inside a name.
  const Case cases[] = {
      {"  Mira  ", "Mira", nullptr},
      {"Al", "Al", nullptr},
      {"A", "A", "NickName_Invalid"},
      {"   ", "", "NickName_Empty"},
      {"SixteenCharsOkay", "SixteenCharsOkay", nullptr},
      {"SeventeenCharsNot", "SeventeenCharsNot", "NickName_Invalid"},
      {"\xEB\xAF\xB8\xEB\x9D\xBC", "\xEB\xAF\xB8\xEB\x9D\xBC", nullptr},  // two Korean characters, six bytes
      {"Bad\tName", "Bad\tName", "NickName_Invalid"},
      {"Bell\x07", "Bell\x07", "NickName_Invalid"},
      {"Del\x7F" "x", "Del\x7F" "x", "NickName_Invalid"},
      {"Broken\xC3", "Broken\xC3", "NickName_Invalid"},
      {"Over\xC0\xAFlong", "Over\xC0\xAFlong", "NickName_Invalid"},
      {"\xE3\x80\x80Wide\xC2\xA0", "Wide", nullptr},  // ideographic and no-break spaces are trimmed too
      {"Line\xE2\x80\xA8Sep", "Line\xE2\x80\xA8Sep", "NickName_Invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Check receives the trimmed text, which is why three spaces are reported as empty and not as
    // too short.
    const std::string trimmed = NicknameRules::Trim(c.typed);
    EXPECT_EQ(trimmed, c.trimmed);
    const auto fault = NicknameRules::Check(trimmed);
    if (c.fault) {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(*fault, c.fault);
    } else {
      // The message dereferences fault only when the expectation fails, which is exactly when it
      // holds a value.
      EXPECT_FALSE(fault.has_value()) << *fault;
    }
  }
}

// The share is experience divided by the level's maximum, so 150 of 300 gives 0.5. A maximum of 0
// must give 0 instead of a division by zero, and 400 of 300 is capped at 1.
TEST(StatisticsBarTest, ExperienceShareOfTheLevel) {
  EXPECT_FLOAT_EQ(UIPopup_Statistics::ExpBarValue(150, 300), 0.5f);
  EXPECT_FLOAT_EQ(UIPopup_Statistics::ExpBarValue(0, 300), 0.0f);
  EXPECT_FLOAT_EQ(UIPopup_Statistics::ExpBarValue(10, 0), 0.0f);
  EXPECT_FLOAT_EQ(UIPopup_Statistics::ExpBarValue(400, 300), 1.0f);
}

class ProfilePopupTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    StartAt("Scene_Login");
    TableLoaderManager::Get()->LoadAllTables();
    NetworkHandler::Get()->Initialize();
  }
  UIPopup_SetProfile* Profile() { return Popups().GetPopupAs<UIPopup_SetProfile>(POPUP_TYPE::SET_PROFILE); }
  // The member requests recorded as sent (registration 105, edit 106).
  int Sent(C2S id) {
    int n = 0;
    // Each comparison adds 0 or 1. The count is a running total over the requests still pending,
    // not the number sent since the last call.
    for (const auto& entry : NetReconnect::Get()->Pending()) n += entry.pktId == ToWire(id);
    return n;
  }
  void Type(const std::string& text) {
    // A message box left by an earlier step is dismissed first, so that the tap goes to the input
    // field.
    Box().OnClick_Confirm();
    Click("InputNickName");
    // The field may still hold the previous name, and typed text would be added to it. An empty
    // argument therefore just leaves the field empty.
    Run("clear");
    if (!text.empty()) Run("text " + text);
  }
  void Continue() {
    Box().OnClick_Confirm();
    Click("UIPopup_SetProfile/Panel/Btn_Continue");
  }
};

TEST_F(ProfilePopupTest, RegistrationChecksInOrderAndSendsOnlyAValidProfile) {
  Popups().OpenPopup(POPUP_TYPE::SET_PROFILE);
  runner->Step(1);
  ASSERT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
  EXPECT_FALSE(Profile()->m_backButton->activeInHierarchy());
  EXPECT_FALSE(Profile()->EnableCloseWithBackButton());
  // "UN" counts as no country chosen: while it stands, Continue answers with NationalFlag_Empty.
  EXPECT_EQ(Profile()->m_editInfo.szNationCode, "UN");

  // Nickname and country are both missing here, so the message also proves that the nickname is
  // checked first.
  Continue();
  EXPECT_TRUE(BoxShows(Txt("NickName_Empty")));
  Type("Mira");
  // The picture the preview shows is the chosen one: the first of the table, ringed in the list.
  EXPECT_EQ(Profile()->m_editInfo.bAvatarIcon, 1);
  EXPECT_EQ(Profile()->m_picture->imageId, PlayerSlotInfo::AvatarPicture(1));
  Continue();
  EXPECT_FALSE(BoxShows(Txt("Picture_Empty"))) << "a picture shown as chosen is not asked for";
  EXPECT_TRUE(BoxShows(Txt("NationalFlag_Empty")));
  Box().OnClick_Confirm();
  // Choosing another picture must not satisfy the country check, so the next Continue gives the
  // same message as before.
  Click("Pic_4/Btn");
  EXPECT_EQ(Profile()->m_editInfo.bAvatarIcon, 4);
  Continue();
  EXPECT_TRUE(BoxShows(Txt("NationalFlag_Empty")));

  Box().OnClick_Confirm();
  Click("Btn_SelectFlag");
  Click("Country_KR/Btn");
  EXPECT_EQ(Profile()->m_editInfo.szNationCode, "KR");
  EXPECT_FALSE(Profile()->m_selectCountryCom->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Profile()->m_countryName->text.empty());
  EXPECT_FALSE(Profile()->m_countryFlag->spriteName.empty());

  // Country and picture are valid by now, which leaves the one-character nickname as the only
  // reason to refuse.
  Type("X");
  Continue();
  EXPECT_TRUE(BoxShows(Txt("NickName_Invalid")));
  EXPECT_EQ(Sent(C2S::CS_MEMBER_REGIST_REQ), 0);

  // The outer spaces must be gone from the request while the one between the words stays.
  Type("  Mira Kim ");
  Continue();
  EXPECT_EQ(Sent(C2S::CS_MEMBER_REGIST_REQ), 1);
  const auto& entry = NetReconnect::Get()->Pending().back();
  // The cast gives null if the newest pending request is of another type, so the assertion below
  // guards the field checks.
  const auto* sent = dynamic_cast<const CS_MEMBER_REGIST_REQ*>(entry.pkt.get());
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->szNickname, "Mira Kim");
  EXPECT_EQ(sent->szNationCode, "KR");
  EXPECT_EQ(sent->bAvatarIcon, 4);
  // Sending alone does not close the popup; no answer has arrived yet.
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));

  Back();  // the registration cannot be backed out of
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
}

TEST_F(ProfilePopupTest, EditChangesOnlyCountryAndPictureAndSendsNothingUnchanged) {
  USER_BASIC_INFO& me = MainUserDataInfo::Get()->m_basicInfo;
  // The record is filled before the popup opens, because the popup is expected to show this
  // nickname and to carry the id and picture 2 into the request.
  me.iUid = 41;
  me.szNickname = "Mira";
  me.szNationCode = "US";
  me.bAvatarIcon = 2;
  Popups().OpenPopup(POPUP_TYPE::SET_PROFILE);
  runner->Step(1);
  EXPECT_TRUE(Profile()->m_backButton->activeInHierarchy());
  EXPECT_EQ(Profile()->m_inputNickName->value, "Mira");
  EXPECT_EQ(CommandScript::FindTappable("InputNickName"), nullptr);  // the nickname is not editable

  // Nothing differs from the record yet, so Continue neither sends a request nor closes the popup.
  Continue();
  EXPECT_EQ(Sent(C2S::CS_MEMBER_EDIT_REQ), 0);
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));

  Click("Btn_SelectFlag");
  Click("Country_JP/Btn");
  Continue();
  // This has to be an assertion that stops the test: the next line takes the last pending entry,
  // which needs a list that is not empty.
  ASSERT_EQ(Sent(C2S::CS_MEMBER_EDIT_REQ), 1);
  const auto* sent = dynamic_cast<const CS_MEMBER_EDIT_REQ*>(NetReconnect::Get()->Pending().back().pkt.get());
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->iUid, 41);
  EXPECT_EQ(sent->szNationCode, "JP");
  // The request carries the picture along with the new country, although only the country was
  // changed.
  EXPECT_EQ(sent->bAvatarIcon, 2);

  // No server is connected here: the send reported its error in the box; the edit's answer would
  // close the overlay.
  Box().OnClick_Confirm();
  UIHandler_LoadingPopup::Get()->CloseLoadingPopup();
  Click("UIPopup_SetProfile/Panel/Btn_Back");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SET_PROFILE));
}

TEST_F(ProfilePopupTest, StatisticsShowsLevelCoinsCountsAndTheExperienceBar) {
  MainUserDataInfo* user = MainUserDataInfo::Get();
  user->m_basicInfo.szNickname = "Mira";
  user->m_basicInfo.iLevel = 7;
  user->m_basicInfo.iGameMoney = 1234567;
  user->m_basicInfo.szNationCode = "KR";
  user->m_basicInfo.bAvatarIcon = 5;
  user->m_exp = 150;
  user->m_expMaxThisLevel = 300;
  // The four counters have different values, so a label wired to the wrong counter fails its
  // check.
  user->iWinCountAI = 4;
  user->iLoseCountAI = 1;
  user->iWinCount = 9;
  user->iLoseCount = 2;
  Popups().OpenPopup(POPUP_TYPE::STATISTICS);
  runner->Step(1);
  auto* stats = Popups().GetPopupAs<UIPopup_Statistics>(POPUP_TYPE::STATISTICS);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->m_goldCount->text, "1,234,567");
  EXPECT_EQ(stats->m_level->text, StringUtil::Format(Txt("Profile_Level"), 7));
  EXPECT_EQ(stats->m_exp->text, "150/300");
  // The bar shows the same pair as the text above it: 150 / 300 = 0.5.
  EXPECT_FLOAT_EQ(stats->m_expBar->value, 0.5f);
  EXPECT_EQ(stats->m_vsComputerWin->text, "4");
  EXPECT_EQ(stats->m_vsComputerLose->text, "1");
  EXPECT_EQ(stats->m_vsMultiWin->text, "9");
  EXPECT_EQ(stats->m_vsMultiLose->text, "2");
  EXPECT_EQ(stats->m_myPlayer.m_nickName->text, "Mira");
  EXPECT_EQ(stats->m_myPlayer.m_picture->imageId, PlayerSlotInfo::AvatarPicture(5));

  user->iWinCount = 10;  // a push marks the popup; it rebuilds on its next frame
  user->UserPhotoComplete();
  runner->Step(1);
  EXPECT_EQ(stats->m_vsMultiWin->text, "10");

  Click("Btn_EditProfile");
  EXPECT_TRUE(IsOpen(POPUP_TYPE::SET_PROFILE));
}

}  // namespace
