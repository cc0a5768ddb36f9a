// The online pieces of the stage: the online panels, the chance popup, the profile card, the tear and
// teasing effects and the top bar's prizes, in a headless stage of an online match.

#include <gtest/gtest.h>

#include "app/room/game_data_info.h"
#include "app/room/room_manager.h"
#include "data/localize_manager.h"
#include "data/platform_manager.h"
#include "data/tables/table_picture.h"
#include "engine/dont_destroy.h"
#include "app/stage/chance_ui.h"
#include "app/stage/goal_gem_effect.h"
#include "app/stage/ingame_profile_ui.h"
#include "app/stage/online_panel_art.h"
#include "app/stage/online_player_ui.h"
#include "app/stage/stage_widgets.h"
#include "app/stage/top_panel_ui.h"
#include "stage_test_support.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "ui/tween.h"
#include "util/enum_util.h"

namespace {

// Builds online matches without a server and checks the stage's online widgets. StartOnline writes
// the mode and prizes into the room manager, hands over a match setup with made-up users and loads
// the stage; the tests then tap or call the panels and read labels, colours and visibility.
// Whatever would leave the stage, such as a dice request, a friend request or the exit, goes
// through callbacks that the tests replace with recorders. Because loading a stage builds new
// panels, tests fetch their panel and set its callbacks after StartOnline.
class OnlineStageTest : public StageTest {
 protected:
  void TearDown() override {
    // Drops the mode and prizes a test put into the room, so that the next test begins with a new
    // one.
    RoomManager::Delete();
    StageTest::TearDown();
  }

  // An online room as the server starts it: seat i is user 100 + i; the user sits in seat 0.
  void StartOnline(int players, MULTI_GAMEMODE mode = MULTI_GAMEMODE::POPULAR,
                   std::vector<RANK_REWARD_INFO> rewards = {{1, 12000}, {2, 3000}}, GameType type = GameType::Online) {
    // The room is filled before LoadStage, so mode and prizes are in place when the stage is
    // built.
    RoomManager* room = RoomManager::Get();
    room->m_multiGameMode = mode;
    room->m_lstRewards = std::move(rewards);
    match::MatchSetup m;
    m.SetRoomInfo(type, players);
    // One nation for each possible seat: the loop indexes this array by player, so players must
    // not exceed 4.
    const char* nations[] = {"KR", "US", "BR", "DE"};
    std::vector<USER_INFO_RECORD> records;
    for (int i = 0; i < players; ++i) {
      // Records follow the order of the players, not the seat numbers: with two players, record 1
      // ends up in seat 2.
      USER_INFO_RECORD r = Record(100 + i, "Online " + std::to_string(i + 1));
      r.szNationCode = nations[i];
      r.bAvatarIcon = static_cast<std::uint8_t>(i + 1);
      r.iLevel = static_cast<std::int16_t>(10 + i);
      // Grows by player so that a panel bound to the wrong user shows a wrong sum; the second user
      // has 2469134, long enough to test the thousands separators too.
      r.iGameMoney = 1234567 * (i + 1);
      r.iCash = 10;
      r.iWinCount = 30 + i;
      r.iLoseCount = 20 + i;
      r.iWinCountAi = 5 + i;
      r.iLoseCountAi = 2 + i;
      records.push_back(r);
    }
    m.SetPlayers(records);
    // Matches the first record's id, which makes seat 0 the user's own.
    m.signedInUserId = 100;
    // The handover has to come before LoadStage, which starts the stage with the setup left here.
    match::HandOverMatch(std::move(m));
    LoadStage(players);
  }

  OnlinePlayerUI& panel(int i) { return *ui().onlineUiList[static_cast<std::size_t>(i)]; }
  TopPanelUI& top() { return *ui().topPanel; }
  static std::string Text(const eng::Handle<ui::Label>& l) { return l ? l->text : "<none>"; }
  // Looks at the whole hierarchy: an active object under a hidden parent counts as not shown.
  static bool Shown(const eng::Handle<eng::GameObject>& o) { return o && o->activeInHierarchy(); }
};

// The flags go by panel index. Two players sit opposite each other, so their match uses panels 0
// and 2, while three players fill 0 to 2.
struct OnlinePanelCase {
  GameType type;
  int players;
  std::vector<bool> shown;
};

TEST_F(OnlineStageTest, OnlineMatchesShowTheOnlinePanelsOfTheSeatsInUse) {
  const OnlinePanelCase cases[] = {
      {GameType::Online, 2, {true, false, true, false}},
      {GameType::Online, 4, {true, true, true, true}},
      {GameType::Friend, 3, {true, true, true, false}},
  };
  for (const OnlinePanelCase& c : cases) {
    SCOPED_TRACE(c.players);
    StartOnline(c.players, MULTI_GAMEMODE::POPULAR, {{1, 12000}, {2, 3000}}, c.type);
    EXPECT_FALSE(ui().localUiParent->activeSelf());
    EXPECT_TRUE(ui().onlineUiParent->activeSelf());
    const auto inUse = ui().PanelsInUse();
    // The list keeps its four panels in seat order whatever the number of players; an unused
    // seat's panel is hidden, not left out.
    ASSERT_EQ(inUse.size(), 4u);
    for (std::size_t i = 0; i < inUse.size(); ++i) {
      EXPECT_EQ(inUse[i], &panel(static_cast<int>(i)));
      EXPECT_EQ(inUse[i]->IsShown(), c.shown[i]) << i;
      if (c.shown[i]) {
        EXPECT_EQ(inUse[i]->targetPlayer, seats().SeatAt(static_cast<int>(i)));
      }
    }
  }
}

TEST_F(OnlineStageTest, APanelShowsNameCoinsLevelFlagAndPictureAndStartsClear) {
  StartOnline(2);
  OnlinePlayerUI& other = panel(2);  // seat 2 of a two-player match: the second user
  EXPECT_EQ(Text(other.nameLabel), "Online 2");
  EXPECT_EQ(Text(other.coinLabel), "2,469,134");
  // Level is 10 plus the record's index and the picture number is the index plus 1, so record 1
  // gives Lv.11 and picture 2.
  EXPECT_EQ(Text(other.levelLabel), "Lv.11");
  EXPECT_EQ(other.flagSprite->spriteName, "Texture/Flags/US");
  EXPECT_EQ(other.picture->imageId, "Texture/ProfilePic/2");
  EXPECT_FALSE(other.TearShown());
  EXPECT_FALSE(other.KiddingShown());
  EXPECT_FLOAT_EQ(other.timeProgress->value, 0.0f);
  ASSERT_EQ(other.cautionSpriteArr.size(), 5u);
  for (const auto& c : other.cautionSpriteArr) EXPECT_EQ(c->color, other.cautionDefaultColor);
  EXPECT_FALSE(other.talkBalloon.root->activeSelf());
  // The user's panel has the auto-play switch and the quick chat; the other panels take emoticons.
  EXPECT_TRUE(Shown(panel(0).autoPlay.root));
  EXPECT_TRUE(Shown(panel(0).chatButton));
  EXPECT_FALSE(Shown(panel(0).emotionButton));
  EXPECT_FALSE(Shown(other.autoPlay.root));
  EXPECT_FALSE(Shown(other.chatButton));
  EXPECT_TRUE(Shown(other.emotionButton));
}

TEST_F(OnlineStageTest, TheTearSitsOnThePictureByItsTableOffsetsInTheSeatsTearColour) {
  eng::GameObject* tables = eng::GameObject::Create("Tables").Get();
  tables->tag = "tables";
  // StartOnline loads a stage after this; the mark keeps the table object alive through the load.
  tables->AddComponent<eng::DontDestroy>();
  auto* pictures = tables->AddComponent<Table_Picture>();
  // The table is filled before the stage is built, so the panels can find the picture's row when
  // they are bound.
  pictures->LoadTable();
  ASSERT_NE(pictures->GetPictureInfo(2), nullptr);
  StartOnline(2);
  OnlinePlayerUI& other = panel(2);
  // Row 2 is the picture of the second user, whose avatar number is 1 + 1.
  const PictureInfo& info = *pictures->GetPictureInfo(2);
  EXPECT_EQ(other.picture->imageId, info.GetPicture());
  const eng::GameObject& tear = *other.tearObj;
  // The table holds offsets, not places: they are added to the base position the panel remembers,
  // so binding again does not add them up.
  EXPECT_FLOAT_EQ(tear.localPosition.x, other.tearBasePosition.x + info.TearPosX);
  EXPECT_FLOAT_EQ(tear.localPosition.y, other.tearBasePosition.y + info.TearPosY);
  EXPECT_FLOAT_EQ(tear.localScale.x, info.ScaleX);
  const GameDataInfo* data = GameDataInfo::Get();
  // Without a GameDataInfo there is no colour per seat, and the effect is expected to have this
  // fixed blue.
  const Color expected = data ? data->TearColor(other.targetPlayer->colorIndex) : Color{0.45f, 0.75f, 1.0f, 1.0f};
  ASSERT_NE(tear.GetComponent<stage::TearEffect>(), nullptr);
  EXPECT_EQ(tear.GetComponent<stage::TearEffect>()->color, expected);
}

TEST_F(OnlineStageTest, ACaptureShowsTheTearOnTheVictimAndTeasingOnEveryOtherPanel) {
  StartOnline(4);
  // The effects are addressed by user id, not by seat: with four players seat 2 is user 102.
  const int victim = seats().SeatAt(2)->userId;
  ui().ShowTear(victim);
  ui().ShowKidding(victim);
  for (int i = 0; i < 4; ++i) {
    // The two effects exclude each other on a panel: the victim gets the tear and the other three
    // the teasing.
    EXPECT_EQ(panel(i).TearShown(), i == 2) << i;
    EXPECT_EQ(panel(i).KiddingShown(), i != 2) << i;
  }
  // A user who is not in the match gets no tear; binding the panels again clears the effects.
  ui().ShowTear(999);
  EXPECT_EQ(ui().OnlinePanelOfUser(999), nullptr);
  ui().SetUI();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(panel(i).TearShown());
    EXPECT_FALSE(panel(i).KiddingShown());
  }
}

TEST_F(OnlineStageTest, TimerBarAndCautionMarks) {
  StartOnline(2);
  OnlinePlayerUI& mine = panel(0);
  // Pairs of the value given and the value shown: inside 0 to 1 it is kept, 1.5 stops at 1 and
  // -0.2 at 0.
  const float progress[][2] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}};
  for (const auto& p : progress) {
    mine.SetProgress(p[0]);
    EXPECT_FLOAT_EQ(mine.timeProgress->value, p[1]);
  }
  // Set to a red of its own, so that a used mark cannot match the default colour by accident.
  mine.cautionColor = Color{1, 0, 0, 1};
  // The value counts the marks still left: 3 keeps marks 0 to 2 in the default colour and turns 3
  // and 4 red, 0 turns all five red. Ending with 5 checks that red marks go back to the default.
  for (int value : {3, 0, 5}) {
    mine.SetCaution(value);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(mine.cautionSpriteArr[static_cast<std::size_t>(i)]->color,
                i < value ? mine.cautionDefaultColor : mine.cautionColor)
          << value << " " << i;
  }
}

// The label is null where the button stays hidden, and the price text is then not compared.
struct ChanceVisibility {
  MULTI_GAMEMODE mode;
  int price;  // 0: no price set yet
  bool shown;
  const char* label;
};

TEST_F(OnlineStageTest, TheChanceButtonOnlyInPopularMatchesAndNotForPriceMinusOne) {
  const ChanceVisibility cases[] = {
      {MULTI_GAMEMODE::CLASSIC, 0, false, nullptr},
      {MULTI_GAMEMODE::CLASSIC, 5, false, nullptr},
      {MULTI_GAMEMODE::POPULAR, 0, true, nullptr},
      {MULTI_GAMEMODE::POPULAR, 7, true, "x7"},
      {MULTI_GAMEMODE::POPULAR, -1, false, nullptr},
  };
  for (const ChanceVisibility& c : cases) {
    SCOPED_TRACE(std::string(EnumUtil::Name(c.mode)) + " " + std::to_string(c.price));
    // A new stage for each case, so that a price from the case before does not remain.
    StartOnline(2, c.mode);
    OnlinePlayerUI& mine = panel(0);
    // Price 0 is not sent to the panel: it stands for a match in which no price has arrived yet,
    // and a popular match still shows the button.
    if (c.price != 0) mine.ChangeChancePrice(c.price);
    EXPECT_EQ(mine.ChanceButtonShown(), c.shown);
    if (c.label) {
      EXPECT_EQ(Text(mine.chancePriceLabel), c.label);
      EXPECT_EQ(mine.chanceUI->price, c.price);
    }
    // The popup opens only from a shown button.
    mine.OnClick_Chance();
    // The click handler was called directly, which works even with the button hidden, so the
    // handler itself must refuse to open the popup.
    EXPECT_EQ(mine.chanceUI->IsShown(), c.shown);
  }
}

// A choice has three outcomes: sent, refused with an alert for lack of crystals, or ignored
// because the seat may not roll. At most one of the two flags is true.
struct ChanceChoice {
  PlayerState state;
  int cash;
  int price;
  int face;
  bool sent;
  bool alert;
};

TEST_F(OnlineStageTest, ChoosingAChanceFaceRollsItOnlyWhenTheSeatMayRollAndPay) {
  const ChanceChoice cases[] = {
      {PlayerState::Rollable, 10, 5, 3, true, false},
      {PlayerState::Rollable, 5, 5, 6, true, false},   // exactly enough
      {PlayerState::Rollable, 4, 5, 1, false, true},   // too few crystals: the alert, nothing sent
      {PlayerState::Wait, 10, 5, 2, false, false},     // not this seat's roll
      {PlayerState::Movable, 10, 5, 2, false, false},
  };
  for (const ChanceChoice& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " cash " + std::to_string(c.cash));
    StartOnline(2);
    OnlinePlayerUI& mine = panel(0);
    Player& me = *mine.targetPlayer;
    std::vector<int> sent;
    int alerts = 0;
    // Records the request in place of sending it; the alert is only counted.
    mine.chanceUI->sendDiceRoll = [&](int gauge) { sent.push_back(gauge); };
    mine.chanceUI->showAlert = [&] { ++alerts; };
    mine.ChangeChancePrice(c.price);
    me.cash = c.cash;
    // Puts the seat straight into the state under test instead of playing up to it; the popup
    // opens in the other states too, so the refusal comes at the choice of a face.
    me.ChangeState(c.state);

    // A person taps the chance button, then the face.
    TapButton(mine.chanceButton->GetComponent<ui::Button>());
    // A tap is handled in the next frame, so the popup is open only after this step.
    runner.Step(1);
    ASSERT_TRUE(mine.chanceUI->IsShown());
    eng::GameObject* face =
        mine.chanceUI->root->FindChild("Frame/Face_" + std::to_string(c.face));
    ASSERT_NE(face, nullptr);
    TapObject(*face);
    runner.Step(1);

    // The request carries 100 plus the face: face 3 goes out as 103.
    EXPECT_EQ(sent, c.sent ? std::vector<int>{100 + c.face} : std::vector<int>{});
    EXPECT_EQ(alerts, c.alert ? 1 : 0);
    // Only a roll that was sent moves the seat on to RollDice; a refused choice leaves the state
    // as it was, so the seat can still roll normally.
    EXPECT_EQ(me.state, c.sent ? PlayerState::RollDice : c.state);
    // Sent or refused for crystals, the popup closes; a seat that may not roll leaves it open.
    EXPECT_EQ(mine.chanceUI->IsShown(), !c.sent && !c.alert);
  }
}

TEST_F(OnlineStageTest, ChanceCancelClosesWithoutSending) {
  StartOnline(2);
  ChanceUI& chance = *panel(0).chanceUI;
  int sent = 0;
  chance.sendDiceRoll = [&](int) { ++sent; };
  panel(0).OnClick_Chance();
  ASSERT_TRUE(chance.IsShown());
  TapObject(*chance.root->FindChild("Frame/Cancel"));
  runner.Step(1);
  EXPECT_FALSE(chance.IsShown());
  EXPECT_EQ(sent, 0);
}

TEST_F(OnlineStageTest, TappingAnotherPlayersPanelOpensTheProfileCard) {
  StartOnline(4);
  IngameProfileUI& card = *ui().profileUI;
  EXPECT_FALSE(card.IsShown());
  // The user's own panel opens nothing.
  TapObject(*panel(0).card->gameObject());
  runner.Step(1);
  EXPECT_FALSE(card.IsShown());

  TapObject(*panel(1).card->gameObject());
  runner.Step(1);
  ASSERT_TRUE(card.IsShown());
  // With four players the seat index and the record index agree, so panel 1 belongs to user 101.
  EXPECT_EQ(card.targetUserId, 101);
  EXPECT_EQ(Text(card.nameLabel), "Online 2");
  EXPECT_EQ(Text(card.coinLabel), "2,469,134");
  // For record 1 the sums are 5 + 1 and 2 + 1 against the computer, and 30 + 1 and 20 + 1 against
  // people; different numbers show up a swap of the two records.
  EXPECT_EQ(Text(card.aiRecordLabel), "Wins 6  /  Losses 3");
  EXPECT_EQ(Text(card.pvpRecordLabel), "Wins 31  /  Losses 21");
  EXPECT_EQ(card.flagSprite->spriteName, "Texture/Flags/US");

  // Close closes; Add asks for that user's friendship and closes.
  std::vector<int> requests;
  // Set on the card itself, so it stays in place when the card is closed and opened again for
  // another user below.
  card.sendFriendRequest = [&](int uid) { requests.push_back(uid); };
  TapObject(*card.root->FindChild("Frame/Close"));
  runner.Step(1);
  EXPECT_FALSE(card.IsShown());
  EXPECT_TRUE(requests.empty());
  // Opened by the call this time, for seat 3, so that the request must name the new user and not
  // the one shown before.
  ui().ShowProfilePopup(*seats().SeatAt(3));
  TapObject(*card.root->FindChild("Frame/Add"));
  runner.Step(1);
  EXPECT_FALSE(card.IsShown());
  EXPECT_EQ(requests, std::vector<int>{103});
}

TEST_F(OnlineStageTest, TheEmoticonButtonNamesThePanelsUser) {
  StartOnline(4);
  std::vector<int> targets;
  int chats = 0;
  for (int i = 0; i < 4; ++i) {
    // Both callbacks are set on each panel, so a tap that reached the wrong panel or the wrong
    // button would show in the lists.
    panel(i).onEmotion = [&](int uid) { targets.push_back(uid); };
    panel(i).onQuickChat = [&] { ++chats; };
  }
  TapButton(panel(3).emotionButton->GetComponent<ui::Button>());
  runner.Step(1);
  TapButton(panel(0).chatButton->GetComponent<ui::Button>());
  runner.Step(1);
  EXPECT_EQ(targets, std::vector<int>{103});
  EXPECT_EQ(chats, 1);
}

struct PrizeCase {
  std::vector<RANK_REWARD_INFO> rewards;
  const char* first;
  const char* second;
};

// Prizes are chosen by their rank and not by their place in the list: the second case gives rank 2
// first and still shows 1,500,000 as the first prize. A missing second prize reads 0.
TEST_F(OnlineStageTest, TheTopBarShowsTheFirstAndSecondPrizes) {
  const PrizeCase cases[] = {
      {{{1, 12000}, {2, 3000}}, "12,000", "3,000"},
      {{{2, 500}, {1, 1500000}}, "1,500,000", "500"},
      {{{1, 800}}, "800", "0"},  // no second prize
  };
  for (const PrizeCase& c : cases) {
    StartOnline(2, MULTI_GAMEMODE::CLASSIC, c.rewards);
    EXPECT_TRUE(top().PrizeBarShown());
    // Prize bar and title take turns: an online match shows the bar, a match on the device the
    // title.
    EXPECT_FALSE(top().titleObj->activeSelf());
    EXPECT_EQ(Text(top().firstPrizeLabel), c.first);
    EXPECT_EQ(Text(top().secondPrizeLabel), c.second);
  }
  // Matches decided on the device show their title instead.
  StartMatch(GameType::Local, 2);
  EXPECT_FALSE(top().PrizeBarShown());
  EXPECT_FALSE(top().panelButton->activeSelf());
  EXPECT_TRUE(top().titleObj->activeSelf());
}

TEST_F(OnlineStageTest, ThePanelButtonSlidesThePrizeBarOutAndBackIn) {
  StartOnline(2);
  TopPanelUI& bar = top();
  const ui::TweenPosition& slide = *bar.slide;
  const float shownY = bar.prizeBar->localPosition.y;
  // The bar starts at the slide's end point, so shown is "to" and hidden is "from".
  EXPECT_FLOAT_EQ(shownY, slide.to.y);
  TapButton(bar.panelButton->GetComponent<ui::Button>());
  // Sixty frames are one second, enough for the slide to finish; an earlier look would find the
  // bar on its way.
  runner.Step(60);
  EXPECT_FALSE(bar.isShown);
  EXPECT_FLOAT_EQ(bar.prizeBar->localPosition.y, slide.from.y);
  // The same button brings the bar back, and it must return to exactly the height it had at the
  // start.
  TapButton(bar.panelButton->GetComponent<ui::Button>());
  runner.Step(60);
  EXPECT_TRUE(bar.isShown);
  EXPECT_FLOAT_EQ(bar.prizeBar->localPosition.y, shownY);
}

TEST_F(OnlineStageTest, TheExitButtonLeavesThroughGoToLobby) {
  StartOnline(2);
  int exits = 0;
  top().onExit = [&] { ++exits; };
  TapObject(*top().gameObject()->FindChild("Exit"));
  runner.Step(1);
  EXPECT_EQ(exits, 1);
}

TEST_F(OnlineStageTest, TheTalkBalloonShowsTwoSecondsAndASecondPhraseRestartsIt) {
  StartOnline(2);
  OnlinePlayerUI& p = panel(2);
  p.ShowTalkBalloon("Hello!");
  EXPECT_EQ(Text(p.talkBalloon.label), "Hello!");
  runner.Step(90);  // 1.5 s
  EXPECT_TRUE(p.talkBalloon.root->activeSelf());
  p.ShowTalkBalloon("Good luck!");
  runner.Step(90);  // 1.5 s after the second phrase: 3 s after the first
  // Counted from the first phrase the two seconds would be over by now, so a balloon still open
  // proves that the second phrase restarted the time.
  EXPECT_TRUE(p.talkBalloon.root->activeSelf());
  EXPECT_EQ(Text(p.talkBalloon.label), "Good luck!");
  // 90 + 36 frames are 2.1 s after the second phrase, just past the limit.
  runner.Step(36);  // past 2 s
  EXPECT_FALSE(p.talkBalloon.root->activeSelf());
  EXPECT_FALSE(p.talkBalloon.isActive);
}

struct OnlineTextCase {
  SystemLanguage language;
  const char* level;
  const char* firstRank;
  const char* chanceTitle;
  const char* vsComputer;
  const char* addFriend;
};

TEST_F(OnlineStageTest, OnlineTextsFollowTheChosenLanguage) {
  eng::GameObject* info = eng::GameObject::Create("game_info").Get();
  info->tag = "game_info";
  // The object must outlive the stage loads below, because the same platform manager is used for
  // both languages.
  info->AddComponent<eng::DontDestroy>();
  auto* platform = info->AddComponent<PlatformManager>();
  ASSERT_NE(LocalizeManager::Get(), nullptr);
  const OnlineTextCase cases[] = {
      {SystemLanguage::English, "Lv.10", "1st", "Pick Your Number", "Vs. Computer", "Add Friend"},
      {SystemLanguage::Korean, "Lv.10", "1등", "원하는 숫자 선택", "컴퓨터 전적", "친구 추가"},
  };
  for (const OnlineTextCase& c : cases) {
    SCOPED_TRACE(EnumUtil::Name(c.language));
    // The language is set before the stage is built, so the new panels, popup and card take their
    // texts in it.
    platform->SetLanguageType(c.language);
    StartOnline(2);
    EXPECT_EQ(Text(panel(0).levelLabel), c.level);
    EXPECT_EQ(top().prizeBar->FindChild("Rank1")->GetComponent<ui::Label>()->text, c.firstRank);
    EXPECT_EQ(panel(0).chanceUI->root->FindChild("Frame")->GetComponent<stage::PopupFrame>()->title, c.chanceTitle);
    const eng::GameObject* card = ui().profileUI->root.Get();
    EXPECT_EQ(card->FindChild("Frame/VsComputer/Title")->GetComponent<ui::Label>()->text, c.vsComputer);
    EXPECT_EQ(card->FindChild("Frame/Add")->GetComponent<ui::Button>()->text, c.addFriend);
  }
  // Back to English, so that the last case's Korean does not carry over into what runs next.
  platform->SetLanguageType(SystemLanguage::English);
}

}  // namespace

namespace {

// The user's own marker reaching the goal in an online match bursts the gem effect over the board;
// another player's does not; the effect hides itself when it has played.
TEST_F(OnlineStageTest, TheUsersOwnGoalInPlaysTheGemEffectOnce) {
  StartOnline(4);
  stage::GoalGemEffect* gem = ui().goalGemEffect.Get();
  ASSERT_NE(gem, nullptr);
  EXPECT_FALSE(gem->IsPlaying());
  Player* other = seats().SeatAt(1);
  ASSERT_NE(other, nullptr);
  // Reports the end of a move straight to the seat, with the first flag saying that the marker
  // reached the goal; no marker has to be played there.
  other->Notify_MarkerMovingEnd(true, false, false);
  runner.Step(1);
  EXPECT_FALSE(gem->IsPlaying()) << "another player's goal-in";
  Player* me = seats().Me();
  ASSERT_NE(me, nullptr);
  me->Notify_MarkerMovingEnd(true, false, false);
  runner.Step(1);
  EXPECT_TRUE(gem->IsPlaying());
  EXPECT_TRUE(gem->gameObject()->activeInHierarchy());
  // Stops as soon as the effect has ended and gives it at most 240 frames, four seconds; if it
  // were still playing then, the check below would fail instead of the loop hanging.
  for (int frame = 0; frame < 240 && gem->IsPlaying(); ++frame) runner.Step(1);
  EXPECT_FALSE(gem->gameObject()->activeInHierarchy());
}

}  // namespace
