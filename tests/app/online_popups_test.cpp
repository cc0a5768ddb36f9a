// The matchmaking popups, the room reactions and the online stage's chat in a headless client: server
// messages are fed to the channel socket as they would arrive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/matchmaking/matchmaking_popups.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/scene/scene_control_manager.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/online_chat_ui.h"
#include "app/stage/online_match_link.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/result_ui.h"
#include "app/stage/scene_stage.h"
#include "data/localize_manager.h"
#include "data/tables/table_bet_money.h"
#include "data/tables/table_quick_chat.h"
#include "login_fixture.h"
#include "match/ingame_manager.h"
#include "match/online/ingame_packet_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "net/channel_receiver.h"
#include "net/network_handler.h"
#include "platform/game_service.h"
#include "net/wire/packet_assembler.h"
#include "ui/label.h"
#include "util/string_util.h"

namespace {

// Plays the online popups, the stage and its chat without a server: a test opens popups by
// clicking named objects, then hands message structs to Receive, which packs each one and pushes
// it through the channel socket. What the client made of it is read from shared singletons
// (RoomManager, MainUserDataInfo, IngamePacketManager) and from the labels and objects of the
// popup or stage. Popups open in a fixed order, mode first and then players, colour and bet, so
// OpenStep2 walks that path for the tests that start further in. The singletons outlive a single
// click, which is why the fixture sets the user's data and clears the packet manager around each
// test. kMe is the user's uid: a room list containing it seats the user.
constexpr int kMe = 41;

class OnlinePopupsTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    // The packet manager is shared between tests, so it is cleared before the scene starts and can
    // see events queued earlier.
    IngamePacketManager::Get()->Reset();
    StartAt("Scene_Lobby");
    NetworkHandler::Get()->Initialize();
    // Written straight into the user's data instead of signing in. The 5000 coins cover the first
    // bet of 100.
    MainUserDataInfo::Get()->m_basicInfo.iUid = kMe;
    MainUserDataInfo::Get()->m_basicInfo.szNickname = "Mira";
    MainUserDataInfo::Get()->m_basicInfo.iGameMoney = 5000;
  }
  void TearDown() override {
    LoginFixture::TearDown();
    // Cleared again after the base fixture has torn down, so the next test finds nothing of this
    // one's match.
    IngamePacketManager::Get()->Reset();
  }

  // A failed ASSERT in here returns from Receive alone; the calling test is marked failed but
  // carries on.
  template <class T>
  void Receive(const T& message) {
    ChannelSocket* socket = NetworkHandler::Get()->Get_ChannelSocket();
    ASSERT_NE(socket, nullptr);
    // The buffer starts at the largest packet size so AssembleInto has room to write, and is then
    // cut to the length it returns.
    std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
    // Assembled with the socket's own key, because the same socket has to read it back in
    // ProcessReceived.
    packet.resize(PacketAssembler::AssembleInto(packet, T::kPacketId, 1, socket->m_privateKey, 7, message));
    socket->ProcessReceived(packet);
    // One frame passes here, so callers that count frames must add one for each message.
    runner->Step(1);
  }

  static std::string Txt(const char* key) { return LocalizeManager::Get()->GetTXT(key); }
  // A null handle gives an empty string, so a missing label fails the comparison instead of
  // crashing the test.
  static std::string Text(const eng::Handle<ui::Label>& label) { return label ? label->text : std::string(); }
  // Asks for the whole hierarchy: an object that is on but sits under a switched-off parent counts
  // as inactive, and so does a null handle.
  static bool Active(const eng::Handle<eng::GameObject>& object) { return object && object->activeInHierarchy(); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
  // be null, so callers check it before use.
  UIPopup_Matching_MultiStep02* OpenStep2() {
    Click("Btn_PlayOnline");
    EXPECT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
    Click("UIPopup_Matching_MultiMode/Panel/Btn_Next");
    EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
    runner->Step(1);
    return Popups().GetPopupAs<UIPopup_Matching_MultiStep02>(POPUP_TYPE::MATCHING_MULTISTEP02);
  }

  static USER_INFO_RECORD Player(int uid, const std::string& name) {
    USER_INFO_RECORD r;
    r.iUid = uid;
    r.szNickname = name;
    return r;
  }
  // A room of these users, in order 1, 2, ...
  static SC_ROOM_INFO_SND Room(const std::vector<int>& uids) {
    // The list must not be empty, since its first uid becomes the host. Orders count from 1:
    // Room({7, kMe, 9}) gives 7 order 1, the user order 2 and 9 order 3.
    SC_ROOM_INFO_SND info;
    info.iRoomNumber = 1201;
    info.iHostUid = uids.front();
    info.byMaxPlayer = 4;
    for (std::size_t i = 0; i < uids.size(); ++i) {
      info.lstPlayers.push_back(Player(uids[i], "U" + std::to_string(uids[i])));
      info.lstPlayerInfos.push_back({uids[i], static_cast<uint8_t>(i + 1), 1});
    }
    info.lstRewards = {{1, 300}, {2, 100}};
    return info;
  }
};

TEST_F(OnlinePopupsTest, TheModeIsRememberedAndTheGuideOpensAndCloses) {
  Click("Btn_PlayOnline");
  Click("UIPopup_Matching_MultiMode/Panel/Mode_Popular/Btn");
  EXPECT_EQ(RoomManager::Get()->m_multiGameMode, MULTI_GAMEMODE::POPULAR);
  Click("UIPopup_Matching_MultiMode/Panel/Btn_ModeGuide");
  EXPECT_TRUE(IsOpen(POPUP_TYPE::MULTI_MODE_GUIDE));
  Click("UIPopup_MultiModeGuide/Panel/Btn_Okay");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::MULTI_MODE_GUIDE));
  // The popup is left by going back, not by Next, so the mode has to be stored at the tap itself
  // for the reopened popup to show it.
  Click("UIPopup_Matching_MultiMode/Panel/Btn_Prev");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
  Click("Btn_PlayOnline");
  auto* mode = Popups().GetPopupAs<UIPopup_Matching_MultiMode>(POPUP_TYPE::MATCHING_MULTIMODE);
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(Active(mode->m_popularOn)) << "preselected the next time";
  EXPECT_FALSE(Active(mode->m_classicOn));
}

TEST_F(OnlinePopupsTest, StepTwoStartsAtFourBlueAndTheFirstBetAndStepsTheBetRows) {
  UIPopup_Matching_MultiStep02* step = OpenStep2();
  ASSERT_NE(step, nullptr);
  const Table_BetMoney& bets = *Table_BetMoney::Get();
  EXPECT_TRUE(Active(step->m_player_4_On));
  EXPECT_TRUE(Active(step->m_colorOn[0]));
  EXPECT_EQ(Text(step->m_myGold), "5,000");
  EXPECT_EQ(Text(step->m_betMoney), "100");
  EXPECT_EQ(Text(step->m_rewardMoney), "300") << "Reward_4_1";
  // The first row has nothing below it, so there is no minus button yet.
  EXPECT_FALSE(Active(step->m_btnBetMinus));
  EXPECT_TRUE(Active(step->m_btnBetPlus));
  Click("UIPopup_Matching_MultiStep02/Panel/Player_2/Btn");
  EXPECT_EQ(RoomManager::Get()->m_maxPlayer, 2);
  EXPECT_EQ(Text(step->m_rewardMoney), "190") << "Reward_2_1 of the same row";
  Click("UIPopup_Matching_MultiStep02/Panel/Color_Green/Btn");
  EXPECT_EQ(RoomManager::Get()->m_playerColor, PLAYER_COLOR::GREEN);
  // Up to Index 11 the plus button stays; at 11 it goes, even if the table had more rows.
  ASSERT_NE(bets.GetBetMoneyInfo(11), nullptr);
  while (RoomManager::Get()->GetBetMoneyInfo().Index < 11) {
    // Ends the test if the button goes too early; otherwise the loop would wait for an index that
    // never comes.
    ASSERT_TRUE(Active(step->m_btnBetPlus)) << RoomManager::Get()->GetBetMoneyInfo().Index;
    Click("UIPopup_Matching_MultiStep02/Panel/Btn_BetPlus");
  }
  // The n0 format groups thousands, the way 5000 is shown as 5,000 above.
  EXPECT_EQ(Text(step->m_betMoney), StringUtil::Format("{0:n0}", bets.GetBetMoneyInfo(11)->BetMoney));
  EXPECT_FALSE(Active(step->m_btnBetPlus));
  EXPECT_TRUE(Active(step->m_btnBetMinus));
  while (RoomManager::Get()->GetBetMoneyInfo().Index > 0) step->OnClick_BetMoney_Minus();
  // Back at row 0 the button goes again, so both ends of the range are covered after a full trip
  // up and down.
  EXPECT_FALSE(Active(step->m_btnBetMinus));
}

TEST_F(OnlinePopupsTest, TooFewCoinsSaysSoAndOpensNothing) {
  // One coin less than the first row's bet of 100, the closest amount that must be refused.
  MainUserDataInfo::Get()->m_basicInfo.iGameMoney = 99;
  ASSERT_NE(OpenStep2(), nullptr);
  Click("UIPopup_Matching_MultiStep02/Panel/Btn_Play");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), Txt("Error"));
  EXPECT_EQ(Box().message(), Txt("LowMoney_Betting"));
  EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIPLAYER));
}

// Play Online keeps the players, colour, mode and bet row of the last request across runs; before
// the first request the first-use choices hold.
TEST_F(OnlinePopupsTest, PlayOnlineKeepsItsChoicesAcrossRuns) {
  UIPopup_Matching_MultiStep02* step2 = OpenStep2();
  ASSERT_NE(step2, nullptr);
  EXPECT_EQ(RoomManager::Get()->m_maxPlayer, 4) << "first use";
  EXPECT_EQ(RoomManager::Get()->m_multiGameMode, MULTI_GAMEMODE::CLASSIC);
  EXPECT_EQ(RoomManager::Get()->GetBetMoneyInfo().Index, 0);
  Click("UIPopup_Matching_MultiStep02/Panel/Btn_Prev");
  Click("Btn_PlayOnline");
  // Each choice from here differs from its first-use value (Popular for Classic, 2 for 4 players,
  // green for blue, row 1 for row 0), so falling back to the first-use choices in the second run
  // cannot pass.
  Click("Mode_Popular/Btn");
  Click("UIPopup_Matching_MultiMode/Panel/Btn_Next");
  Click("Player_2/Btn");
  Click("Color_Green/Btn");
  Click("Btn_BetPlus");
  Click("UIPopup_Matching_MultiStep02/Panel/Btn_Play");
  // Read after Play, so it is the row the request was made with.
  const int betIndex = RoomManager::Get()->GetBetMoneyInfo().Index;
  ASSERT_EQ(betIndex, 1);

  // The next run finds the kept ones.
  eng::Stores::SaveAll();
  // The stores were saved while the first runner was alive. It is destroyed before the run state
  // is reset, and the new one is built after that, as in a restart.
  runner.reset();
  ResetRunState();
  runner = std::make_unique<eng::AppRunner>();
  StartAt("Scene_Lobby");
  Click("Btn_PlayOnline");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIMODE));
  EXPECT_EQ(RoomManager::Get()->m_multiGameMode, MULTI_GAMEMODE::POPULAR);
  Click("UIPopup_Matching_MultiMode/Panel/Btn_Next");
  runner->Step(1);
  RoomManager* rooms = RoomManager::Get();
  // Checked in RoomManager first and in the popup's markers further down: the values must be both
  // restored and shown.
  EXPECT_EQ(rooms->m_maxPlayer, 2);
  EXPECT_EQ(rooms->m_playerColor, PLAYER_COLOR::GREEN);
  EXPECT_EQ(rooms->GetBetMoneyInfo().Index, betIndex);
  auto* shown = Popups().GetPopupAs<UIPopup_Matching_MultiStep02>(POPUP_TYPE::MATCHING_MULTISTEP02);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(Active(shown->m_player_2_On));
  // Entry 2 is green's marker, as entry 0 is blue's in the step-two test.
  EXPECT_TRUE(Active(shown->m_colorOn[2]));
  EXPECT_EQ(Text(shown->m_betMoney), StringUtil::Format("{0:n0}", rooms->GetBetMoneyInfo().BetMoney));
}

// The server's answer to a finished computer match feeds the game service: the leaderboard keeps the
// score and the first win against the computer unlocks its achievement, as the popup shows.
TEST_F(OnlinePopupsTest, TheComputerMatchEndReportsTheScoreAndTheAchievement) {
  GameService::Get().SetBackend(std::make_unique<DesktopGameService>());
  // The achievement must start locked, or finding it unlocked at the end would prove nothing.
  ASSERT_FALSE(GameService::Get().IsUnlocked("ach_computer_win_1"));
  runner->Step(2);  // the watcher sees the signed-in user
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  // The scene being loaded is not enough; the answer is fed in only once the stage reports that it
  // was entered.
  ASSERT_TRUE(StepUntil([] { return Scene_Stage::Current() && Scene_Stage::Current()->entered(); }));
  SC_PLAY_COM_END_RES end;
  end.iRewardGameMoney = 50;
  end.iGameMoney = 5050;
  end.iWinCountAI = 1;
  end.iScore = 345;
  // The local count starts at 0, so the answer's 1 is a rise to the first win.
  MainUserDataInfo::Get()->iWinCountAI = 0;
  Receive(end);
  runner->Step(2);
  // Shows that the answer arrived exactly once, which separates a lost packet from a wrong
  // reaction in the checks below.
  ASSERT_EQ(Channel_Receiver::Get()->log().Count(SC_PLAY_COM_END_RES::kPacketId), 1u);
  EXPECT_TRUE(IngameUIHandler::Get()->resultUI->IsShown());
  EXPECT_EQ(GameService::Get().BestScore(), 345);
  EXPECT_TRUE(GameService::Get().IsUnlocked("ach_computer_win_1"));
  // One win reaches the first achievement but not the one for 20.
  EXPECT_FALSE(GameService::Get().IsUnlocked("ach_computer_win_20"));
  Popups().OpenPopup(POPUP_TYPE::ACHIEVEMENTS);
  runner->Step(1);
  const eng::GameObject* best = Popups().GetPopup(POPUP_TYPE::ACHIEVEMENTS)->gameObject()->FindChild("Panel/BestScore");
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetComponent<ui::Label>()->text, "Best score: 345");
}

TEST_F(OnlinePopupsTest, MatchRepliesOpenTheWaitingPopupOrSayWhyNot) {
  ASSERT_NE(OpenStep2(), nullptr);
  struct Refusal {
    std::int16_t code;
    std::string said;
  };
  // Codes 21 and 22 have their own sentences, while 5 gets the general one.
  for (const Refusal& r : {Refusal{21, "You are already waiting for a match or playing one."},
                           Refusal{22, "You do not have enough coins for this bet."},
                           Refusal{5, "The server could not do that right now. Please try again later."}}) {
    SCOPED_TRACE(r.code);
    SC_ROOM_MATCH_RES refused;
    refused.sErrorCode = r.code;
    Receive(refused);
    ASSERT_TRUE(Box().isShown());
    EXPECT_EQ(Box().title(), Txt("Error"));
    EXPECT_EQ(Box().message(), r.said);
    EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIPLAYER));
    // The box is closed before the next round, so its isShown check cannot be met by the previous
    // refusal.
    Box().OnClick_Confirm();
  }
  // A reply left at its default values counts as accepted.
  Receive(SC_ROOM_MATCH_RES{});
  ASSERT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTIPLAYER));
  auto* waiting = Popups().GetPopupAs<UIPopup_Matching_MultiPlayer>(POPUP_TYPE::MATCHING_MULTIPLAYER);
  ASSERT_NE(waiting, nullptr);
  // 100 is the bet of the first row, which is still selected because OpenStep2 changes nothing.
  EXPECT_EQ(Text(waiting->m_entryAmount), StringUtil::Format(Txt("Multi_0042"), 100));
  EXPECT_TRUE(Active(waiting->m_4rdPlayerSlot)) << "four players: the third and fourth slots";

  // Players join and leave: each takes the first empty slot and leaves it at the next room message.
  Receive(Room({7, kMe, 9}));
  runner->Step(1);
  // A reference into the popup's own list, so the reads after the second room message see the new
  // state.
  auto& slots = waiting->m_otherPlayerList_4;
  ASSERT_TRUE(slots[0].m_basicInfo && slots[1].m_basicInfo);
  // The user is skipped: from 7, 41, 9 the others fill slots 0 and 1, and the third stays empty.
  EXPECT_EQ(slots[0].m_basicInfo->iUid, 7);
  EXPECT_EQ(slots[1].m_basicInfo->iUid, 9);
  EXPECT_FALSE(slots[2].m_basicInfo.has_value());
  EXPECT_EQ(RoomManager::Get()->m_roomNumber, 1201);
  Receive(Room({kMe, 9, 12}));
  runner->Step(1);
  // The room is now 41, 9, 12. Player 7 is missing, so slot 0 is freed and goes to 12, while 9
  // keeps slot 1 although its order in the room changed. The 0 stands for an empty slot and avoids
  // reading an unset value.
  EXPECT_EQ(slots[0].m_basicInfo ? slots[0].m_basicInfo->iUid : 0, 12) << "the freed slot is taken";
  EXPECT_EQ(slots[1].m_basicInfo ? slots[1].m_basicInfo->iUid : 0, 9);

  // The back button is there for the first 3 seconds only.
  EXPECT_TRUE(Active(waiting->m_backButton));
  // At 60 frames a second, 200 frames are about 3.3 s, just past the limit.
  runner->Step(200);
  EXPECT_FALSE(Active(waiting->m_backButton));

  Receive(SC_ROOM_MATCH_EXIT_RES{});
  EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIPLAYER));
  EXPECT_TRUE(IsOpen(POPUP_TYPE::MATCHING_MULTISTEP02)) << "back to step 2";
}

TEST_F(OnlinePopupsTest, TheWaitTimeShowsWholeMinutesAndSeconds) {
  // Fractions are cut off, not rounded: 59.9 stays at 59 seconds and 600.5 gives exactly ten
  // minutes.
  const std::pair<float, const char*> cases[] = {{0.0f, "00 : 00"}, {59.9f, "00 : 59"}, {61.0f, "01 : 01"}, {600.5f, "10 : 00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(UIPopup_Matching_MultiPlayer::WaitText(seconds), text) << seconds;
}

TEST_F(OnlinePopupsTest, TheGameStartEntersTheStageWithFourOnlinePanelsAndShowsRelayedChat) {
  ASSERT_NE(OpenStep2(), nullptr);
  Receive(SC_ROOM_MATCH_RES{});
  Receive(Room({7, kMe, 9, 12}));
  SC_ROOM_GAME_START start;
  // The same number that Room() puts into its message.
  start.iRoomNumber = 1201;
  start.byGameType = static_cast<uint8_t>(GameType::Online);
  start.zoneInfoList = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  Receive(start);
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  Scene_Stage* stage = Scene_Stage::Current();
  ASSERT_NE(stage, nullptr);
  IngameManager* match = stage->match();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->roomInfo.type, GameType::Online);
  ASSERT_NE(match->playerController->Me(), nullptr);
  // The room's order is 7, 41, 9, 12. Seats are turned so that the user comes first: 41, 9, 12, 7,
  // which puts 7 in seat 3.
  EXPECT_EQ(match->playerController->SeatAt(0)->userId, kMe) << "the user sits first";
  EXPECT_EQ(match->playerController->SeatAt(1)->userId, 9);
  EXPECT_EQ(match->playerController->SeatAt(3)->userId, 7);
  EXPECT_FALSE(IsOpen(POPUP_TYPE::MATCHING_MULTIPLAYER)) << "the stage closes every popup";
  IngameUIHandler* ui = stage->uiHandler.Get();
  ASSERT_NE(ui, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ui->onlineUiList[static_cast<std::size_t>(i)]->IsShown()) << i;
  OnlineStageLink* link = OnlineStageLink::Current();
  ASSERT_NE(link, nullptr);

  // A quick-chat phrase from a seated player shows in that player's balloon; from anyone else nothing.
  SC_ROOM_CHAT phrase;
  phrase.iSenderUid = 9;
  // Type 0 carries a phrase, whose number is looked up in Table_QuickChat to get the text key;
  // type 1 further down carries an emoticon.
  phrase.byChatType = 0;
  phrase.sChatContents = 1;
  Receive(phrase);
  OnlinePlayerUI* nine = link->PanelOfUser(9);
  ASSERT_NE(nine, nullptr);
  EXPECT_TRUE(nine->talkBalloon.isActive);
  EXPECT_EQ(Text(nine->talkBalloon.label), Txt(Table_QuickChat::Get()->GetValue(1).c_str()));
  runner->Step(90);  // 1.5 s
  Receive(phrase);   // again: the 2 s start over
  // About 3 s after the first phrase but only 1.5 s after the second, so the balloon is still up
  // only if its time was restarted.
  runner->Step(90);
  EXPECT_TRUE(nine->talkBalloon.isActive) << "the second phrase restarted the balloon's time";
  // With these 40 frames about 130 have passed since the second phrase, more than the 120 that
  // make 2 s.
  runner->Step(40);
  EXPECT_FALSE(nine->talkBalloon.isActive);
  // A copy with just the sender changed, so the unknown uid is the one possible reason for showing
  // nothing.
  SC_ROOM_CHAT stranger = phrase;
  stranger.iSenderUid = 555;
  Receive(stranger);
  for (const auto& h : ui->onlineUiList) EXPECT_FALSE(h->talkBalloon.isActive);

  // Emoticons fly from the sender's panel to the target's; one from or to a stranger is not shown.
  EmoticonFlights* flights = link->flights.Get();
  ASSERT_NE(flights, nullptr);
  SC_ROOM_CHAT emoticon;
  emoticon.iSenderUid = 9;
  emoticon.byChatType = 1;
  emoticon.iTargetUid = kMe;
  emoticon.sChatContents = 2;
  Receive(emoticon);
  emoticon.iSenderUid = 12;
  emoticon.iTargetUid = 7;
  Receive(emoticon);
  emoticon.iTargetUid = 555;
  Receive(emoticon);
  // Three were sent: 9 to the user, 12 to 7, and 12 to the unknown 555, which is dropped.
  ASSERT_EQ(flights->flights.size(), 2u);
  // The two targets sit at different panels, so the flights must end at different places.
  EXPECT_NE(flights->flights[0].end.x, flights->flights[1].end.x);
  runner->Step(120);
  EXPECT_TRUE(flights->flights.empty()) << "each disappears at its end";

  // The user's own quick chat and emoticon views.
  OnlinePlayerUI* mine = link->MyPanel();
  ASSERT_NE(mine, nullptr);
  ASSERT_TRUE(mine->chatButton && mine->chatButton->activeInHierarchy());
  mine->OnClick_ChatBtn();
  ASSERT_TRUE(link->quickChat->IsShown());
  // Choosing a phrase also closes the view.
  link->quickChat->OnClick_Chat(3);
  EXPECT_FALSE(link->quickChat->IsShown());
  link->emotion->Show(7);  // the last seat: the top layout
  EXPECT_TRUE(link->emotion->TopShown());
  // Shown again without closing in between: the layout must follow the new target, 9 in seat 1,
  // and not stay at the top.
  link->emotion->Show(9);
  EXPECT_FALSE(link->emotion->TopShown());
  link->emotion->Close();

  // The first turn of the server plays once the match has started.
  SC_GAME_TURN_DICE_READY ready;
  // Orders are the room's, counted from 1, not seats: 2 is the user, who sits in seat 0.
  ready.byPlayerOrder = 2;
  ready.byWaitSec = 9;
  ready.iChancePriceGem = -1;
  Receive(ready);
  runner->Step(1);
  EXPECT_EQ(match->TurnPlayer(), match->playerController->Me());
  EXPECT_TRUE(match->playerController->Me()->isRollable());

  // The auto-play answers: a refusal shows the alert, an acceptance switches the user's button and
  // shows the new amounts.
  OnlinePlayerUI* myPanel = link->MyPanel();
  // Boxes left from earlier steps are confirmed away next, so the one checked below can only come
  // from the refusal.
  ASSERT_NE(myPanel, nullptr);
  while (Box().isShown()) Box().OnClick_Confirm();
  SC_GAME_DICE_AUTO_ROLL refusedAuto;
  refusedAuto.byOnOff = 1;
  // The error decides over byOnOff: the message says on, yet the button must stay off.
  refusedAuto.byError = 1;
  Receive(refusedAuto);
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), Txt("Alert"));
  EXPECT_EQ(Box().message(), Txt("Multi_0043"));
  EXPECT_FALSE(myPanel->autoPlay.isPlaying);
  Box().OnClick_Confirm();
  SC_GAME_DICE_AUTO_ROLL acceptedAuto;
  acceptedAuto.byOnOff = 1;
  acceptedAuto.iCash = 17;
  acceptedAuto.iGameMoney = 4321;
  Receive(acceptedAuto);
  EXPECT_TRUE(myPanel->autoPlay.isPlaying);
  // The two amounts go to different places: the coins to the player in the match, the cash to the
  // user's account data.
  EXPECT_EQ(myPanel->targetPlayer->gameMoney, 4321);
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.iCash, 17);

  // Leaving for the lobby: the stage goes, and the event queue is emptied, released and left
  // without a match to play into.
  SC_GAME_DICE_RESULT die;
  die.byPlayerOrder = 2;
  die.byDiceEye = 4;
  Receive(die);
  // The die result holds the queue's lock while it plays, so the message fed next arrives at a
  // locked queue and leaving has something to clear.
  EXPECT_TRUE(IngamePacketManager::Get()->isLock);
  Receive(ready);
  stage->ExcuteGoToLobby();
  Run("wait-scene Scene_Lobby");
  EXPECT_EQ(Scene_Stage::Current(), nullptr);
  EXPECT_TRUE(IngamePacketManager::Get()->eventQueue.empty());
  EXPECT_FALSE(IngamePacketManager::Get()->isLock);
  // The manager outlives the stage, so a match still set here would point at one that is gone.
  EXPECT_EQ(IngamePacketManager::Get()->executor(), nullptr);
}

TEST_F(OnlinePopupsTest, TheServersAnswerToAComputerMatchGivesTheUserAFinishRecordAndTheResult) {
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  Run("wait-scene Scene_Stage_4player");
  runner->Step(2);
  IngameManager* match = Scene_Stage::Current() ? Scene_Stage::Current()->match() : nullptr;
  ASSERT_NE(match, nullptr);
  ::Player* me = match->playerController->Me();
  ASSERT_NE(me, nullptr);
  // Rank 0 means not placed yet, the case in which the finish record has to fall back to the last
  // place.
  ASSERT_EQ(me->rank, 0);
  SC_PLAY_COM_END_RES refused;
  refused.sErrorCode = 3;
  Receive(refused);
  EXPECT_FALSE(me->finishData.has_value()) << "a refusal changes nothing";
  SC_PLAY_COM_END_RES answer;
  answer.iRewardGameMoney = 50;
  answer.iGameMoney = 777;
  answer.iWinCountAI = 3;
  answer.iLoseCountAI = 4;
  Receive(answer);
  ASSERT_TRUE(me->finishData.has_value());
  EXPECT_EQ(me->finishData->byRankOrder, match->roomInfo.playerCount) << "no rank yet: the last place";
  EXPECT_EQ(me->finishData->iRewardGameMoney, 50);
  // The server's total replaces the local one: 777, not 5000 plus the reward of 50.
  EXPECT_EQ(MainUserDataInfo::Get()->m_basicInfo.iGameMoney, 777);
  EXPECT_EQ(MainUserDataInfo::Get()->iWinCountAI, 3);
  EXPECT_EQ(MainUserDataInfo::Get()->iLoseCountAI, 4);
  IngameUIHandler* ui = Scene_Stage::Current()->uiHandler.Get();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->resultUI.Get(), nullptr);
  EXPECT_TRUE(ui->resultUI->IsShown()) << "the user's result screen";
}

}  // namespace
