// "Check the dice" through the whole client against the real ludo-server on loopback: a guest signs in
// by taps, queues for a two-player online match against a bot, lets its turns run out until the match
// is over, taps "Check the dice" on the result screen (the record is downloaded from the content
// address the client knows) and reads the verdict; the profile's chart then shows the player's faces.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/popup/loading_popup.h"
#include "app/profile/dice_face_chart.h"
#include "app/profile/profile_popups.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/stage/dice_check_ui.h"
#include "app/stage/dice_face_stats.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/result_ui.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "match/rules/dice_proof.h"
#include "render/canvas.h"
#include "render/png_io.h"
#include "ui/art/art_sprites.h"
#include "login_fixture.h"
#include "support/child_process.h"
#include "support/server_process.h"
#include "ui/label.h"

namespace {

class DiceCheckFlowTest : public logintest::LoginFixture {
 protected:
  void TearDown() override {
    LoginFixture::TearDown();
    m_bot.reset();
    m_server.reset();
  }

  // The screen as drawn, into <build>/screens/<name>.png (the same folder the screens' render test uses).
  void Shot(const std::string& name) {
    gfx::OffscreenRenderer canvas;
    ASSERT_TRUE(canvas.ok());
    canvas.DrawWorld(runner->world());
    std::optional<eng::Image> image = canvas.Capture();
    ASSERT_TRUE(image && image->valid());
    const std::filesystem::path dir = std::filesystem::path(LUDO_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(gfx::SavePng((dir / (name + ".png")).string(), *image, &error)) << error;
  }

  GameTotalResultUI* TotalResult() {
    IngameUIHandler* h = IngameUIHandler::Get();
    return h ? h->totalResultUI.Get() : nullptr;
  }

  std::unique_ptr<test_support::ServerProcess> m_server;
  std::unique_ptr<test_support::ChildProcess> m_bot;
};

TEST_F(DiceCheckFlowTest, ResultScreenChecksTheDiceAndTheProfileCountsTheFaces) {
  // Short turns: the signed-in player never rolls, so its time-outs end the match quickly.
  m_server = std::make_unique<test_support::ServerProcess>(std::vector<std::string>{
      "--log-level", "warn", "--turn-seconds", "1", "--grace-seconds", "0", "--max-packets-per-second", "1000000"});
  LoginNetwork::SetEndpointOverrides({"http://127.0.0.1:" + std::to_string(m_server->httpPort()), m_server->channelPort()});
  // The bot's lifetime is only an upper bound: it is stopped as soon as the result screen is checked.
  m_bot = std::make_unique<test_support::ChildProcess>(std::vector<std::string>{
      LUDO_BOT_BINARY, "--server", "127.0.0.1:" + std::to_string(m_server->channelPort()), "--bots", "1",
      "--players", "2", "--seconds", "40", "--id-prefix", "dice-flow-bot"});

  ui::art::RegisterArtSprites();
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << m_server->LogText();
  Click("Btn_LoginGuest");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE); })) << m_server->LogText();
  Click("InputNickName");
  Run("clear");
  Run("text Dice Checker");
  Click("Pic_3/Btn");
  Click("Btn_SelectFlag");
  Click("Country_KR/Btn");
  Click("UIPopup_SetProfile/Panel/Btn_Continue");
  ASSERT_TRUE(StepUntil([&] { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; })) << m_server->LogText();
  MainUserDataInfo* user = MainUserDataInfo::Get();
  ASSERT_TRUE(StepUntil([&] { return user->m_level > 0 && !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
  runner->Step(2);
  const std::int64_t uid = user->m_basicInfo.iUid;
  EXPECT_EQ(DiceFaceStats::Load(uid), (std::array<int, 6>{}));

  // The lobby may still be settling in (its entry answers close popups, the daily bonus may open on
  // top); put those away and tap again until the online set-up opens.
  for (int attempt = 0; attempt < 5 && !IsOpen(POPUP_TYPE::MATCHING_MULTIMODE) && !Box().isShown(); ++attempt) {
    Popups().CloseAllPopup();
    runner->Step(2);
    Click("Btn_PlayOnline");
    StepUntil([&] { return IsOpen(POPUP_TYPE::MATCHING_MULTIMODE) || Box().isShown(); }, 3.0);
  }
  ASSERT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
  ASSERT_FALSE(Box().isShown()) << Box().title() << ": " << Box().message();
  Click("Mode_Classic/Btn");
  Click("UIPopup_Matching_MultiMode/Panel/Btn_Next");
  Click("Player_2/Btn");
  Click("UIPopup_Matching_MultiStep02/Panel/Btn_Play");
  ASSERT_TRUE(StepUntil([&] { return TotalResult() && TotalResult()->IsShown(); }, 90.0)) << m_server->LogText();

  DiceCheckUI* dice = TotalResult()->gameObject()->GetComponent<DiceCheckUI>();
  ASSERT_NE(dice, nullptr);
  EXPECT_EQ(dice->url(), "http://127.0.0.1:" + std::to_string(m_server->httpPort()) + "/matches/" +
                             std::to_string(RoomManager::Get()->m_roomNumber));
  ASSERT_TRUE(dice->button.Get() && dice->button->activeInHierarchy());
  Click("GameTotalResultUI/Frame/CheckDice");
  ASSERT_TRUE(StepUntil([&] { return !dice->checking(); }));
  const std::string verdict = dice->resultLabel->text;
  EXPECT_EQ(verdict.rfind("All ", 0), 0u) << verdict;
  EXPECT_NE(verdict.find(" rolls match the commitment made before the first roll"), std::string::npos) << verdict;
  EXPECT_TRUE(dice->resultLabel->gameObject()->activeInHierarchy());
  m_bot->Stop();  // the match it played is over and checked
  runner->Step(30);  // the screen's list has revealed itself
  Shot("dice_check_result");

  // What the screen says for a record that does not check: the roll, or the commitment.
  rules::DiceRecord bad;
  bad.room = 5;
  bad.over = true;
  bad.facts = {5, 1766640000, {{1, 1}, {2, 2}}};
  bad.seed = rules::NewDiceSeed();
  bad.commitment = rules::DiceCommitment(*bad.seed, bad.facts);
  for (std::uint64_t i = 0; i < 4; ++i) bad.rolls.push_back({i, 1 + static_cast<int>(i % 2), rules::DiceFaceOf(*bad.seed, i), false});
  const int derived = bad.rolls[2].face;
  bad.rolls[2].face = derived % 6 + 1;
  EXPECT_EQ(DiceCheckUI::ResultText(bad, rules::CheckDiceRecord(bad)),
            "Roll 2 shows " + std::to_string(derived % 6 + 1) + ", the seed gives " + std::to_string(derived));
  bad.rolls[2].face = derived;
  bad.facts.start += 1;
  EXPECT_EQ(DiceCheckUI::ResultText(bad, rules::CheckDiceRecord(bad)),
            "The seed does not match the commitment made before the first roll");

  // The record also went into the profile's statistics, once.
  ASSERT_TRUE(StepUntil([&] {
    const auto c = DiceFaceStats::Load(uid);
    return c[0] + c[1] + c[2] + c[3] + c[4] + c[5] > 0;
  }));
  const std::array<int, 6> faces = DiceFaceStats::Load(uid);
  Click("GameTotalResultUI/Frame/OK");
  // Leaving the match waits for the server's answer behind the small loading overlay, which takes
  // every tap until it closes; on a busy machine it is still up when the lobby is.
  ASSERT_TRUE(StepUntil([&] {
    return eng::SceneManager::ActiveSceneName() == "Scene_Lobby" && !UIHandler_LoadingPopup::Get()->isSmallLoadingShown();
  }));
  Click("Btn_EditProfile");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::STATISTICS); }));
  runner->Step(2);
  auto* stats = Popups().GetPopupAs<UIPopup_Statistics>(POPUP_TYPE::STATISTICS);
  ASSERT_NE(stats, nullptr);
  ASSERT_TRUE(stats->m_diceChart.Get());
  EXPECT_EQ(stats->m_diceChart->shown(), faces);
  runner->Step(30);
  Shot("profile_dice_chart");
}

}  // namespace
