// The client's connectivity through the whole app against the real ludo-server on loopback: the
// server killed under the lobby and started again on the same database and ports (the client
// reconnects by itself and shows the coins the server has now), a minute without the server (the
// overlay says so, the lobby plays offline and "Try again" signs in), a newer sign-in elsewhere (said
// in plain words, never retried), and an online match against a bot whose connection drops (the
// client rejoins the running match by itself) or that is played on Auto (the device sends nothing
// for its seat), and a server stopped mid-match (SIGTERM or SIGKILL) and started again (the client and
// the bot rejoin the stored match and play it to its result).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/popup/loading_popup.h"
#include "app/room/main_user_data_info.h"
#include "app/shell/connection_keeper.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/online_match_link.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/scene_stage.h"
#include "engine/input.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "render/canvas.h"
#include "render/png_io.h"
#include "ui/art/art_sprites.h"
#include "login_fixture.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "match/online/online_match_driver.h"
#include "net/network_handler.h"
#include "support/child_process.h"
#include "support/server_process.h"
#include "ui/label.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

class ReconnectFlowTest : public logintest::LoginFixture {
 protected:
  void TearDown() override {
    LoginFixture::TearDown();
    m_bot.reset();
    m_server.reset();
  }

  // The screen as drawn, into <build>/screens/<name>.png (where the screens' render test writes).
  void Shot(const std::string& name) {
    ui::art::RegisterArtSprites();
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

  void StartServer(std::vector<std::string> flags = {}) {
    flags.insert(flags.begin(), {"--log-level", "warn"});
    m_flags = flags;
    m_server = std::make_unique<test_support::ServerProcess>(flags);
    LoginNetwork::SetEndpointOverrides(
        {"http://127.0.0.1:" + std::to_string(m_server->httpPort()), m_server->channelPort()});
  }
  // The server again on the same database and the same ports, as after an operator's restart.
  void RestartServer() {
    std::vector<std::string> flags = m_flags;
    flags.insert(flags.end(), {"--listen", "127.0.0.1:" + std::to_string(m_server->channelPort()), "--http",
                               "127.0.0.1:" + std::to_string(m_server->httpPort())});
    m_server->Start(flags);
  }

  // A new guest signs in by taps, registers and waits in the lobby for its coins.
  void SignUp(const std::string& nickname) {
    StartAt("Scene_Init");
    ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << m_server->LogText();
    Click("Btn_LoginGuest");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE); })) << m_server->LogText();
    Click("InputNickName");
    Run("clear");
    Run("text " + nickname);
    Click("Pic_2/Btn");
    Click("Btn_SelectFlag");
    Click("Country_US/Btn");
    Click("UIPopup_SetProfile/Panel/Btn_Continue");
    ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << m_server->LogText();
    ASSERT_TRUE(StepUntil([&] { return User().m_level > 0 && !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
    runner->Step(2);
    Popups().CloseAllPopup();  // a daily bonus
    runner->Step(2);
  }

  // Changes the account's coins in the server's database while the server is down.
  void AddCoinsInTheDatabase(int uid, int coins) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_server->databasePath().c_str(), &db), SQLITE_OK);
    const std::string sql =
        "UPDATE accounts SET game_money = game_money + " + std::to_string(coins) + " WHERE uid = " +
        std::to_string(uid) + "; INSERT INTO money_ledger(uid, delta_game_money, delta_cash, game_money, cash, reason, at)"
        " SELECT uid, " + std::to_string(coins) + ", 0, game_money, cash, 'test grant', 0 FROM accounts WHERE uid = " +
        std::to_string(uid) + ";";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // A bot that queues for the user's two-player match and plays until the test lets it go.
  void StartBot() {
    m_bot.emplace(std::vector<std::string>{LUDO_BOT_BINARY, "--server",
                                           "127.0.0.1:" + std::to_string(m_server->channelPort()), "--bots", "1",
                                           "--players", "2", "--seconds", "300", "--id-prefix", "reconnect-bot"});
  }
  // The bot leaves, which ends a two-player match that nobody has won yet.
  void BotLeaves() {
    if (m_bot) m_bot->Stop();
  }

  // Taps Play Online in the lobby until its set-up opens (the lobby may still be settling in: its
  // entry answers close popups, a daily bonus may open on top) or a box answers instead.
  void OpenOnlineSetUp() {
    for (int attempt = 0; attempt < 5 && !IsOpen(POPUP_TYPE::MATCHING_MULTIMODE) && !Box().isShown(); ++attempt) {
      Popups().CloseAllPopup();
      runner->Step(2);
      Click("Btn_PlayOnline");
      StepUntil([&] { return IsOpen(POPUP_TYPE::MATCHING_MULTIMODE) || Box().isShown(); }, 3.0);
    }
  }

  // From the lobby into a two-player online match by taps.
  void QueueForTwoPlayers() {
    OpenOnlineSetUp();
    ASSERT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
    Click("Mode_Classic/Btn");
    Click("UIPopup_Matching_MultiMode/Panel/Btn_Next");
    Click("Player_2/Btn");
    Click("UIPopup_Matching_MultiStep02/Panel/Btn_Play");
    ASSERT_TRUE(StepUntil([&] { return Driver() && Driver()->started(); }, 30.0)) << m_server->LogText();
  }

  MainUserDataInfo& User() { return *MainUserDataInfo::Get(); }
  ConnectionKeeper& Keeper() { return *ConnectionKeeper::Get(); }
  bool InLobby() { return eng::SceneManager::ActiveSceneName() == "Scene_Lobby"; }
  UIScene_Lobby* LobbyScreen() {
    auto* lobby = SceneControlManager::Get()->CurrentSceneAs<Scene_Lobby>();
    return lobby ? lobby->m_lobbyUI.Get() : nullptr;
  }
  std::string OverlayText(const char* child) {
    eng::GameObject* object = CommandScript::FindTappable("ReconnectOverlay/Btn_ReconnectOffline");
    if (!object) return {};
    eng::GameObject* overlay = object->parent();
    for (eng::GameObject* c : overlay->children())
      if (c->name == child) {
        if (auto* label = c->GetComponent<ui::Label>()) return label->text;
      }
    return {};
  }
  match::OnlineMatchDriver* Driver() {
    Scene_Stage* stage = Scene_Stage::Current();
    IngameManager* game = stage ? stage->match() : nullptr;
    return game ? dynamic_cast<match::OnlineMatchDriver*>(game->onlineDriver()) : nullptr;
  }
  GameTotalResultUI* TotalResult() {
    IngameUIHandler* h = IngameUIHandler::Get();
    return h ? h->totalResultUI.Get() : nullptr;
  }
  // Taps one of the user's markers that may move now, if any.
  void TapAMarkerToMove() {
    Scene_Stage* stage = Scene_Stage::Current();
    IngameManager* game = stage ? stage->match() : nullptr;
    Player* me = game && game->playerController ? game->playerController->Me() : nullptr;
    if (!me || !me->isMovable() || ++m_tapPacing % 4 != 0) return;
    for (MarkerCom* m : me->Markers()) {
      if (!m->isMovable()) continue;
      const eng::TapTarget* tap = m->gameObject()->GetComponent<eng::TapTarget>();
      if (!tap || !tap->isActiveAndEnabled()) continue;
      const eng::Rect rect = tap->WorldRect();
      eng::Input::PushTap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
      return;
    }
  }
  // No text of a socket, an exception or a code reached the player.
  void ExpectNoRawTextShown() {
    if (!Box().isShown()) return;
    EXPECT_EQ(Box().title().find("ERROR"), std::string::npos) << Box().title() << ": " << Box().message();
    EXPECT_EQ(Box().message().find(">>"), std::string::npos) << Box().message();
  }

  std::unique_ptr<test_support::ServerProcess> m_server;
  std::vector<std::string> m_flags;
  std::optional<test_support::ChildProcess> m_bot;
  int m_tapPacing = 0;
};

// No server at all: the login offers to play offline; a computer match is played to its result;
// then a server appears and the player signs in from the lobby, without a restart.
TEST_F(ReconnectFlowTest, WithNoServerAtAllAComputerMatchIsPlayedAndSigningInLaterNeedsNoRestart) {
  // The ports the game is set up for; nothing listens there yet.
  const int httpPort = logintest::ClosedPort();
  const int channelPort = logintest::ClosedPort();
  LoginNetwork::SetEndpointOverrides({"http://127.0.0.1:" + std::to_string(httpPort), channelPort});
  StartAt("Scene_Init");
  ASSERT_TRUE(StepUntil([&] { return Screen() && Screen()->OfflineOfferShown(); }));
  Shot("login_offline_offer");
  Click("Btn_PlayOffline");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
  runner->Step(2);
  EXPECT_TRUE(Keeper().Offline());
  ASSERT_NE(LobbyScreen(), nullptr);
  EXPECT_EQ(LobbyScreen()->m_myPlayer.m_nickName->text, "Guest")
      << "a guest profile before the first sign-in; user: " << User().m_basicInfo.szNickname;
  Shot("offline_lobby");
  Click("Btn_PlayOnline");
  EXPECT_TRUE(BoxShows(Txt("Net_NeedsConnection")));
  Shot("offline_needs_connection");
  Click("MessageBox/Panel/Btn_Cancel");

  // A computer match, played by the Auto button to the result screen.
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Player_2/Btn");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  Click("IngameUI/LocalPanels/Panel_1/AutoPlay");  // the die rolls itself; the markers are tapped
  // Nothing waits on a socket here: frames run back to back.
  const auto resultShown = [] {
    IngameUIHandler* h = IngameUIHandler::Get();
    return h && h->resultUI.Get() && h->resultUI->IsShown();
  };
  for (int frame = 0; frame < 200000 && !resultShown(); ++frame) {
    TapAMarkerToMove();
    runner->Step(1);
  }
  ASSERT_TRUE(resultShown());
  ExpectNoRawTextShown();
  Click("GameResultUI/Frame/OK");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); }));

  // A server appears where the game looks for it: signing in from the lobby runs the login again.
  StartServer({"--listen", "127.0.0.1:" + std::to_string(channelPort), "--http", "127.0.0.1:" + std::to_string(httpPort)});
  Popups().CloseAllPopup();
  runner->Step(1);
  Click("Btn_PlayOnline");
  ASSERT_TRUE(BoxShows(Txt("Net_NeedsConnection")));
  Click("MessageBox/Panel/Btn_Ok");
  ASSERT_TRUE(StepUntil([&] { return PcBoxShown(); })) << m_server->LogText();
  Click("Btn_LoginGuest");
  ASSERT_TRUE(StepUntil([&] { return IsOpen(POPUP_TYPE::SET_PROFILE); })) << m_server->LogText();
  Click("InputNickName");
  Run("clear");
  Run("text Late Signer");
  Click("Pic_2/Btn");
  Click("Btn_SelectFlag");
  Click("Country_US/Btn");
  Click("UIPopup_SetProfile/Panel/Btn_Continue");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << m_server->LogText();
  EXPECT_FALSE(Keeper().Offline());
  ASSERT_TRUE(StepUntil([&] { return User().m_level > 0 && !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
  OpenOnlineSetUp();
  EXPECT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE)) << Box().message();
  EXPECT_EQ(LobbyScreen()->m_myPlayer.m_nickName->text, "Late Signer");
}

TEST(ReconnectPolicy, WaitsGrowFromOneSecondToThirtySeconds) {
  const std::vector<float> expected = {1, 2, 4, 8, 16, 30, 30, 30};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(ConnectionKeeper::RetryDelay(static_cast<int>(i)), expected[i]) << "attempt " << i;
}

TEST_F(ReconnectFlowTest, TheServerRestartsUnderTheLobbyAndTheClientComesBackWithTheCoinsTheServerHasNow) {
  StartServer();
  SignUp("Keeper One");
  const int uid = User().m_basicInfo.iUid;
  const int coins = User().m_basicInfo.iGameMoney;
  ASSERT_GT(coins, 0);
  ASSERT_TRUE(Keeper().WasSignedIn());

  m_server->Kill();
  ASSERT_TRUE(StepUntil([&] { return Keeper().OverlayShown(); }));
  EXPECT_EQ(OverlayText("Title"), Txt("Net_ConnectionLost"));
  EXPECT_FALSE(UIHandler_LoadingPopup::Get()->isSmallLoadingShown());
  Shot("reconnect_overlay");
  ExpectNoRawTextShown();
  // A request made now goes nowhere and leaves no spinner behind.
  runner->Step(5);
  ExpectNoRawTextShown();

  AddCoinsInTheDatabase(uid, 777);
  RestartServer();
  ASSERT_TRUE(StepUntil([&] { return !Keeper().OverlayShown() && Keeper().phase() == ConnectionKeeper::Phase::Idle; }))
      << m_server->LogText();
  ASSERT_TRUE(StepUntil([&] { return User().m_basicInfo.iGameMoney == coins + 777; })) << User().m_basicInfo.iGameMoney;
  ASSERT_TRUE(StepUntil([&] { return !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
  runner->Step(3);
  EXPECT_TRUE(InLobby());
  ASSERT_NE(LobbyScreen(), nullptr);
  EXPECT_EQ(LobbyScreen()->m_goldCount->text, StringUtil::Format(StringConst::MONEY_FORMAT, coins + 777));
  EXPECT_TRUE(User().receiveLobbyInfo) << "the lobby asked for its counters again";
  EXPECT_EQ(User().m_basicInfo.iUid, uid) << "signed in again as the same account";
  ExpectNoRawTextShown();
}

TEST_F(ReconnectFlowTest, AMinuteWithoutTheServerIsSaidTheLobbyPlaysOfflineAndTryAgainSignsIn) {
  StartServer();
  SignUp("Keeper Two");
  m_server->Kill();
  ASSERT_TRUE(StepUntil([&] { return Keeper().phase() == ConnectionKeeper::Phase::GaveUp; }, 30.0));
  EXPECT_EQ(Keeper().attempts(), 6) << "attempts after 1, 2, 4, 8, 16 and 30 s";
  EXPECT_EQ(OverlayText("Title"), Txt("Net_ReconnectFailedTitle"));
  ASSERT_NE(CommandScript::FindTappable("ReconnectOverlay/Btn_ReconnectRetry"), nullptr);
  ExpectNoRawTextShown();
  Shot("reconnect_failed");

  // Offline: the overlay goes, the computer match is there, the online entries ask to connect.
  Click("ReconnectOverlay/Btn_ReconnectOffline");
  EXPECT_FALSE(Keeper().OverlayShown());
  Click("Btn_PlayAI");
  EXPECT_TRUE(IsOpen(POPUP_TYPE::AI_STEP));
  Popups().CloseAllPopup();
  runner->Step(1);
  for (const char* entry : {"Btn_PlayOnline", "Btn_FriendsInfo", "Btn_Store", "Btn_Spin", "Btn_RewardVideo"}) {
    SCOPED_TRACE(entry);
    Click(entry);
    EXPECT_TRUE(BoxShows(Txt("Net_NeedsConnection")));
    EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
    EXPECT_FALSE(IsOpen(POPUP_TYPE::FRIENDS_INFO));
    EXPECT_FALSE(IsOpen(POPUP_TYPE::STORE));
    Click("MessageBox/Panel/Btn_Cancel");
  }

  RestartServer();
  Click("Btn_PlayOnline");
  ASSERT_TRUE(BoxShows(Txt("Net_NeedsConnection")));
  Click("MessageBox/Panel/Btn_Ok");  // connect now
  ASSERT_TRUE(StepUntil([&] { return Keeper().phase() == ConnectionKeeper::Phase::Idle; })) << m_server->LogText();
  ASSERT_TRUE(StepUntil([&] { return !UIHandler_LoadingPopup::Get()->isSmallLoadingShown(); }));
  OpenOnlineSetUp();
  EXPECT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE)) << Box().message();
}

TEST_F(ReconnectFlowTest, ANewerSignInElsewhereIsSaidInPlainWordsAndNotRetried) {
  StartServer();
  SignUp("Keeper Three");
  // The same account on another device: a copy of this client's data signs in by itself.
  eng::Stores::SaveAll();
  const std::filesystem::path other = m_dir.path().parent_path() / (m_dir.path().filename().string() + "-other");
  std::filesystem::remove_all(other);
  std::filesystem::copy(m_dir.path(), other, std::filesystem::copy_options::recursive);
  const std::filesystem::path script = other / "script.txt";
  std::ofstream(script) << "wait-scene Scene_Lobby\npause 1\n";
  const std::string command = "LUDO_DATA_DIR='" + other.string() + "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                              std::string(LUDO_BINARY_DIR) + "/src/main/ludo' --headless --frames 5 --config-url http://127.0.0.1:" +
                              std::to_string(m_server->httpPort()) + " --channel-port " +
                              std::to_string(m_server->channelPort()) + " --script '" + script.string() + "' > /dev/null 2>&1";
  std::thread device([command] { (void)std::system(command.c_str()); });

  ASSERT_TRUE(StepUntil([&] { return Keeper().phase() == ConnectionKeeper::Phase::Refused; }, 30.0));
  device.join();
  std::filesystem::remove_all(other);
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), Txt("Net_Disconnected"));
  EXPECT_EQ(Box().message(), Txt("Net_SignedInElsewhere"));
  EXPECT_FALSE(Keeper().OverlayShown());
  Shot("signed_in_elsewhere");
  // It stays off: no attempt in the next minute of the game's time.
  const int attempts = Keeper().attempts();
  runner->Step(4000);
  EXPECT_EQ(Keeper().phase(), ConnectionKeeper::Phase::Refused);
  EXPECT_EQ(Keeper().attempts(), attempts);
  EXPECT_FALSE(NetworkHandler::Get()->IsAvailableChannelSocket());
}

TEST_F(ReconnectFlowTest, AConnectionThatDropsMidMatchRejoinsTheRunningMatchByItself) {
  StartServer({"--turn-seconds", "1", "--grace-seconds", "0", "--max-packets-per-second", "1000000"});
  StartBot();
  SignUp("Keeper Four");
  QueueForTwoPlayers();
  const Scene_Stage* before = Scene_Stage::Current();
  runner->Step(30);
  ASSERT_FALSE(TotalResult() && TotalResult()->IsShown()) << "the match is still running";

  // Only this client's connection goes; the server keeps the match.
  NetworkHandler::Get()->Get_ChannelSocket()->Close(ToCode(SOCKET_ERROR::unknown));
  ASSERT_TRUE(Keeper().OverlayShown());
  ExpectNoRawTextShown();
  runner->Step(2);
  Shot("reconnect_overlay_match");
  ASSERT_TRUE(StepUntil([&] { return Scene_Stage::Current() && Scene_Stage::Current() != before && Driver() &&
                                     Driver()->started(); }, 30.0))
      << m_server->LogText();
  EXPECT_FALSE(Keeper().OverlayShown());
  EXPECT_EQ(Keeper().phase(), ConnectionKeeper::Phase::Idle);
  BotLeaves();  // back in the running match: the opponent's leaving ends it
  ASSERT_TRUE(StepUntil([&] { return TotalResult() && TotalResult()->IsShown(); }, 90.0)) << m_server->LogText();
  ExpectNoRawTextShown();
}

// An idle player is told before the missed turn that makes them leave, and the warning is true.
TEST_F(ReconnectFlowTest, BeforeTheLastMissedTurnThePanelSaysSo) {
  StartServer({"--turn-seconds", "1", "--grace-seconds", "0", "--max-packets-per-second", "1000000"});
  StartBot();  // it plays on until the user has left
  SignUp("Keeper Six");
  QueueForTwoPlayers();
  OnlineStageLink* link = OnlineStageLink::Current();
  ASSERT_NE(link, nullptr);
  OnlinePlayerUI* mine = link->MyPanel();
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(mine->LastMissWarningShown());
  Player* me = Scene_Stage::Current()->match()->playerController->Me();
  ASSERT_TRUE(StepUntil([&] { return mine->LastMissWarningShown(); }, 14.0)) << m_server->LogText();
  EXPECT_NE(me->state, PlayerState::GiveUp) << "still in the match";
  for (const auto& panel : IngameUIHandler::Get()->onlineUiList) {
    if (panel.Get() && panel.Get() != mine) {
      EXPECT_FALSE(panel->LastMissWarningShown()) << "only the user's panel";
    }
  }
  Shot("last_miss_warning");
  // One more missed turn: the user leaves, and the result screen says why.
  ASSERT_TRUE(StepUntil([&] { return TotalResult() && TotalResult()->IsShown(); }, 20.0)) << m_server->LogText();
  ASSERT_NE(Driver(), nullptr);
  EXPECT_TRUE(Driver()->LeftForInactivity(*me));
  const std::string named = StringUtil::Format(Txt("Result_LeftInactive"), "Keeper Six");
  bool shown = false;
  for (const GameTotalResultUI::Row& row : TotalResult()->rows) {
    const ui::Label* name = row.nameLabel.Get();
    if (!name || name->text.empty()) continue;  // rows beyond the seats
    if (name->text == named) shown = true;
    EXPECT_EQ(name->text.find("inactivity") != std::string::npos, name->text == named) << name->text;
  }
  EXPECT_TRUE(shown) << "the row names the player who left for inactivity";
  runner->Step(30);
  Shot("result_left_for_inactivity");
}

TEST_F(ReconnectFlowTest, AWholeMatchOnAutoSendsNoRollOrChoiceForTheSeat) {
  StartServer({"--turn-seconds", "1", "--grace-seconds", "0", "--max-packets-per-second", "1000000", "--log-level",
               "debug", "--max-offences", "1", "--auto-seconds", "0"});
  StartBot();
  SignUp("Keeper Five");
  const int coinsBefore = User().m_basicInfo.iGameMoney;
  QueueForTwoPlayers();
  OnlineStageLink* link = OnlineStageLink::Current();
  ASSERT_NE(link, nullptr);
  OnlinePlayerUI* mine = link->MyPanel();
  ASSERT_NE(mine, nullptr);
  // Both new accounts started alike and staked alike: the panels show the same coins after the stake.
  IngameManager* game = Scene_Stage::Current()->match();
  for (const auto& seat : game->playerController->playerList) {
    if (!seat || seat->isEmpty() || seat.get() == game->playerController->Me()) continue;
    OnlinePlayerUI* theirs = link->PanelOf(*seat);
    ASSERT_TRUE(theirs && theirs->targetPlayer);
    ASSERT_TRUE(StepUntil([&] { return mine->targetPlayer->gameMoney < coinsBefore; })) << "the user's stake is taken";
    EXPECT_EQ(theirs->targetPlayer->gameMoney, mine->targetPlayer->gameMoney) << "the opponent's coins after the stake";
    EXPECT_EQ(theirs->coinLabel->text, mine->coinLabel->text);
  }
  ui::Button* autoButton = mine->autoPlay.button.Get();
  ASSERT_NE(autoButton, nullptr);
  const eng::TapTarget* tap = autoButton->gameObject()->GetComponent<eng::TapTarget>();
  ASSERT_NE(tap, nullptr);
  const eng::Rect rect = tap->WorldRect();
  eng::Input::PushTap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
  ASSERT_TRUE(StepUntil([&] { return Driver() && Driver()->userAutoPlay(); })) << m_server->LogText();
  EXPECT_TRUE(mine->autoPlay.isPlaying) << "the screen shows Auto on";

  // The match plays itself to its end (the bot leaves once a dozen offers were made, if nobody has won
  // by then); the die is tapped meanwhile too, in and out of turn.
  int frame = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (++frame % 3 == 0) CommandScript::Tap("Dice");
    if (Driver() && Driver()->rulesOffersChecked() >= 12) BotLeaves();
    return TotalResult() && TotalResult()->IsShown();
  }, 90.0)) << m_server->LogText();

  // The server counted nothing of this device as out of place (one offence would have cut it off).
  const std::string log = m_server->LogText();
  std::smatch session;
  ASSERT_TRUE(std::regex_search(log, session, std::regex("session (\\d+) signed in as account " +
                                                          std::to_string(User().m_basicInfo.iUid) + "\\b")))
      << log;
  const std::string mark = "session " + session[1].str() + ": ";
  std::istringstream lines(log);
  std::string line;
  int actions = 0;
  while (std::getline(lines, line)) {
    if (line.find(mark) == std::string::npos) continue;
    for (const char* offence : {"out of turn", "refused", "outside", "twice", "not offered", "out of place"})
      EXPECT_EQ(line.find(offence), std::string::npos) << line;
    ++actions;
  }
  EXPECT_GT(actions, 0) << "the session's lines were found";
  EXPECT_EQ(log.find("out of place"), std::string::npos);
  // What the server played for the seat was followed by the client's copy of the rules, never answered.
  ASSERT_NE(Driver(), nullptr);
  EXPECT_TRUE(Driver()->rulesCopy().exact());
  EXPECT_EQ(Driver()->rulesDisagreements(), 0);
}

}  // namespace

// The server stops in the middle of a match, gracefully (SIGTERM) or not (SIGKILL), and starts again
// on the same database and ports: the client and the bot come back by themselves into the stored
// match, which is played on to its result, and every coin is where the ledger says.
class ServerStopMidMatch : public ReconnectFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ServerStopMidMatch, TheClientRejoinsTheRestoredMatchAndPlaysItToItsResult) {
  StartServer({"--turn-seconds", "1", "--grace-seconds", "0", "--max-packets-per-second", "1000000"});
  test_support::ChildProcess bot({LUDO_BOT_BINARY, "--server", "127.0.0.1:" + std::to_string(m_server->channelPort()),
                                  "--bots", "1", "--players", "2", "--seconds", "300", "--id-prefix", "restart-bot"});
  SignUp("Keeper Six");
  QueueForTwoPlayers();
  const Scene_Stage* before = Scene_Stage::Current();
  int frame = 0;
  auto play = [&] {
    if (++frame % 3 == 0) CommandScript::Tap("Dice");
    TapAMarkerToMove();
  };
  ASSERT_TRUE(StepUntil([&] {
    play();
    return frame > 120;
  }));
  ASSERT_FALSE(TotalResult() && TotalResult()->IsShown()) << "the match is still running";

  if (GetParam() == SIGTERM) {
    EXPECT_EQ(m_server->Stop(), 0) << "a graceful stop exits 0";
  } else {
    m_server->Kill();
  }
  ASSERT_TRUE(StepUntil([&] { return Keeper().OverlayShown(); }));
  ExpectNoRawTextShown();
  RestartServer();
  // Back in the same match on a new stage; the player's own "Try again" if the retries gave up first.
  ASSERT_TRUE(StepUntil([&] {
    if (Keeper().phase() == ConnectionKeeper::Phase::GaveUp) CommandScript::Tap("ReconnectOverlay/Btn_ReconnectRetry");
    return Scene_Stage::Current() && Scene_Stage::Current() != before && Driver() && Driver()->started();
  }, 60.0)) << m_server->LogText();
  EXPECT_FALSE(Keeper().OverlayShown());
  ASSERT_TRUE(StepUntil([&] {
    play();
    return TotalResult() && TotalResult()->IsShown();
  }, 120.0)) << m_server->LogText();
  ExpectNoRawTextShown();
  bot.Stop();
  m_server->Stop();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(m_server->databasePath().c_str(), &db), SQLITE_OK);
  auto number = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      value = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return value;
  };
  EXPECT_EQ(number("SELECT COUNT(*) FROM accounts a WHERE game_money <> (SELECT COALESCE(SUM(delta_game_money), 0) "
                   "FROM money_ledger l WHERE l.uid = a.uid)"),
            0)
      << "every balance equals its ledger";
  EXPECT_EQ(number("SELECT COUNT(*) FROM money_ledger WHERE reason LIKE '%refund%'"), 0) << "the match resumed";
  EXPECT_EQ(number("SELECT COUNT(*) FROM live_matches"), 0) << "no match left running";
  EXPECT_EQ(number("SELECT COUNT(*) FROM dice_records"), 1) << "the finished match's dice record is kept";
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Stops, ServerStopMidMatch, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Sigterm" : "Sigkill");
                         });

// A whole match by taps against a bot: while the user chooses, every marker's own answer (may it move
// or leave home) comes from the client's copy of the rules and equals the server's offer; the copy
// followed the whole match exactly and agreed with every offer the server made to either seat.
TEST_F(ReconnectFlowTest, TheClientsCopyOfTheRulesAgreesWithEveryMarkerOfferOfTheServer) {
  StartServer({"--turn-seconds", "1", "--grace-seconds", "0", "--max-packets-per-second", "1000000"});
  StartBot();
  SignUp("Keeper Seven");
  QueueForTwoPlayers();
  int choicesSeen = 0;
  int markersDisagreeing = 0;
  int frame = 0;
  ASSERT_TRUE(StepUntil([&] {
    match::OnlineMatchDriver* driver = Driver();
    Player* me = Scene_Stage::Current() ? Scene_Stage::Current()->match()->playerController->Me() : nullptr;
    if (driver && me && driver->awaitingChoice() && driver->rulesCopy().exact()) {
      ++choicesSeen;
      for (MarkerCom* m : me->Markers()) {
        if (m->enableSelect != (m->isMovable() || m->isStartable())) ++markersDisagreeing;
        if (!driver->RulesChoosable(*m).has_value()) ++markersDisagreeing;  // the copy must answer here
      }
    }
    if (++frame % 3 == 0) CommandScript::Tap("Dice");
    TapAMarkerToMove();
    if (choicesSeen >= 12) BotLeaves();  // enough offers checked: the bot's leaving ends the match
    return TotalResult() && TotalResult()->IsShown();
  }, 90.0)) << m_server->LogText();
  ASSERT_NE(Driver(), nullptr);
  EXPECT_GE(choicesSeen, 1);
  EXPECT_EQ(markersDisagreeing, 0);
  EXPECT_TRUE(Driver()->rulesCopy().exact());
  EXPECT_GT(Driver()->rulesOffersChecked(), 0);
  EXPECT_EQ(Driver()->rulesDisagreements(), 0);
}
