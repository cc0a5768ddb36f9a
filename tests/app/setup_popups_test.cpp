// The shared match choices, the set-up popups' preselection and layout rules, and the saved-games
// list (rows, player counts, delete, an unreadable index).

#include <gtest/gtest.h>

#include <string>

#include "app/room/main_user_data_info.h"
#include "app/save/load_game_popup.h"
#include "app/setup/setup_popups.h"
#include "data/localize_manager.h"
#include "data/tables/table_bet_money.h"
#include "engine/input.h"
#include "match/match_setup.h"
#include "match/save/save_manager.h"
#include "shell_fixture.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "ui/sprite.h"
#include "ui/art/views.h"

namespace {

// Drives the set-up popups and the saved-games list from the lobby by clicks, and checks what they
// leave in RoomManager, in the handed-over match and in the plain store. RoomManager's player
// count and colour are the state the set-ups share: tests write them before a popup opens, and the
// popups write them back. Starting a match fills match::HandedOverMatch and loads a stage scene,
// which is registered here with an empty builder. The save tests store boards through SaveManager,
// open the list, and follow a delete or a failed load through the message box.
class SetupTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    StartAt("Scene_Lobby");
    // Stand-ins for the stage scenes: the set-up only has to load the right one.
    for (const char* name : {"Scene_Stage_4player", "Scene_Stage_5player", "Scene_Stage_6player"}) {
      eng::SceneManager::Register(name, [] {});
    }
  }

  // These accessors dereference the lookup's result at once, so the popup has to have been opened
  // before they are called.
  UIPopup_AiStep& AiStep() { return *Popups().GetPopupAs<UIPopup_AiStep>(POPUP_TYPE::AI_STEP); }
  UIPopup_SetPlayer_Local& Local() { return *Popups().GetPopupAs<UIPopup_SetPlayer_Local>(POPUP_TYPE::SETPLAYER_LOCAL); }
  UIPopup_LoadGame_Local& LoadList() { return *Popups().GetPopupAs<UIPopup_LoadGame_Local>(POPUP_TYPE::LOADGAME_LOCAL); }

  // An empty handle counts as hidden. Only the object's own flag is read, not its parents', which
  // is why the seat preview is checked with activeInHierarchy instead.
  static bool Shown(const eng::Handle<eng::GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(SetupTest, SharedChoicesStartAtFourPlayersClassicBlueAndTheFirstBet) {
  RoomManager* room = RoomManager::Get();
  EXPECT_EQ(room->m_maxPlayer, 4);
  EXPECT_EQ(room->m_multiGameMode, MULTI_GAMEMODE::CLASSIC);
  EXPECT_EQ(room->m_playerColor, PLAYER_COLOR::BLUE);
  EXPECT_EQ(room->GetBetMoneyInfo().Index, 0);
  EXPECT_GT(room->GetBetMoneyInfo().BetMoney, 0);  // a real row of the shipped table
}

TEST_F(SetupTest, BetSteppingStopsAtTheFirstAndLastRows) {
  RoomManager* room = RoomManager::Get();
  // The first row is already selected, so this step must neither wrap to the last row nor go below
  // 0.
  room->PrevBetMoney();
  EXPECT_EQ(room->GetBetMoneyInfo().Index, 0);
  const int last = static_cast<int>(Table_BetMoney::Get()->GetBetMoneyList().size()) - 1;
  // At least two rows are needed, or the last expectation would ask for index -1.
  ASSERT_GT(last, 0);
  // Goes three steps past the end: with five rows, last is 4 and seven steps are made, yet the
  // index stays at 4.
  for (int i = 0; i < last + 3; ++i) room->NextBetMoney();
  EXPECT_EQ(room->GetBetMoneyInfo().Index, last);
  // The surplus steps are not stored up, so a single step back leaves the last row at once.
  room->PrevBetMoney();
  EXPECT_EQ(room->GetBetMoneyInfo().Index, last - 1);
}

TEST_F(SetupTest, RoomLookupsOfAUserNotInTheRoomGiveNone) {
  RoomManager* room = RoomManager::Get();
  USER_INFO_RECORD player;
  player.iUid = 77;
  EQUIP_INFO equip;
  equip.iUid = 77;
  // Players and equipment arrive through separate calls, so each lookup is tried against its own
  // list, with a uid that is there and one that is not.
  room->RefreshPlayerInfo({player}, {}, {});
  room->RefreshEquipInfo({equip});
  EXPECT_NE(room->GetPlayer(77), nullptr);
  EXPECT_NE(room->GetPlayerEquipInfo(77), nullptr);
  EXPECT_EQ(room->GetPlayer(78), nullptr);
  EXPECT_EQ(room->GetPlayerEquipInfo(78), nullptr);
}

TEST_F(SetupTest, ComputerSetUpPreselectsTheLastChoices) {
  struct Case {
    int maxPlayer;
    PLAYER_COLOR color;
    int shownPlayers;
  };
  // This popup offers two or four players only. A shared count of 3 therefore opens as 4, and the
  // corrected number is written back to RoomManager.
  const Case cases[] = {{2, PLAYER_COLOR::RED, 2}, {4, PLAYER_COLOR::YELLOW, 4}, {3, PLAYER_COLOR::GREEN, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxPlayer);
    // Set before the click, since the popup picks its preselection when it opens.
    RoomManager::Get()->m_maxPlayer = static_cast<std::uint8_t>(c.maxPlayer);
    RoomManager::Get()->m_playerColor = c.color;
    Click("Btn_PlayAI");
    UIPopup_AiStep& popup = AiStep();
    EXPECT_EQ(RoomManager::Get()->m_maxPlayer, c.shownPlayers);
    EXPECT_EQ(Shown(popup.m_player_2_On), c.shownPlayers == 2);
    EXPECT_EQ(Shown(popup.m_player_2_Off), c.shownPlayers != 2);
    EXPECT_EQ(Shown(popup.m_player_4_On), c.shownPlayers == 4);
    EXPECT_EQ(Shown(popup.m_color_Red_On), c.color == PLAYER_COLOR::RED);
    EXPECT_EQ(Shown(popup.m_color_Green_On), c.color == PLAYER_COLOR::GREEN);
    EXPECT_EQ(Shown(popup.m_color_Yellow_On), c.color == PLAYER_COLOR::YELLOW);
    // None of the cases chooses blue, so its unselected picture shows in each round.
    EXPECT_EQ(Shown(popup.m_color_Blue_Off), true);
    Click("UIPopup_AiStep/Panel/Btn_Prev");
    EXPECT_FALSE(IsOpen(POPUP_TYPE::AI_STEP));
  }
}

TEST_F(SetupTest, ComputerSetUpChoicesAreSharedWithTheOtherSetUps) {
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Player_2/Btn");
  Click("UIPopup_AiStep/Panel/Color_Green/Btn");
  EXPECT_EQ(RoomManager::Get()->m_maxPlayer, 2);
  EXPECT_EQ(RoomManager::Get()->m_playerColor, PLAYER_COLOR::GREEN);
  EXPECT_TRUE(Shown(AiStep().m_player_2_On));
  EXPECT_TRUE(Shown(AiStep().m_color_Green_On));
  // Choosing green has to clear the colour selected before it, here the default blue.
  EXPECT_FALSE(Shown(AiStep().m_color_Blue_On));
  // Two players sit opposite: the preview shows seats 1 and 3 only.
  EXPECT_TRUE(AiStep().m_seatPreview[0]->gameObject()->activeInHierarchy());
  // The list counts from 0, so index 1 is seat 2, the one left free between the two players.
  EXPECT_FALSE(AiStep().m_seatPreview[1]->gameObject()->activeInHierarchy());
  EXPECT_TRUE(AiStep().m_seatPreview[2]->gameObject()->activeInHierarchy());
}

TEST_F(SetupTest, ComputerMatchOpensTheFourSeatStage) {
  // There is no stage of its own for two players; they use the one with four seats.
  RoomManager::Get()->m_maxPlayer = 2;
  Click("Btn_PlayAI");
  Click("UIPopup_AiStep/Panel/Btn_Play");
  runner->Step(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Stage_4player");
}

TEST_F(SetupTest, LocalSetUpAlwaysOpensWithFourPlayersAndTheDefaultNames) {
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Tab_6P/Btn");
  EXPECT_EQ(Local().playerCount, 6);
  Click("UIPopup_SetPlayer_Local/Panel/Slot2/NameInput");
  Run("clear");
  Run("text Alice");
  // Slot names count from 1 and inputList from 0, so Slot2 is entry 1.
  EXPECT_EQ(Local().inputList[1]->value, "Alice");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Back");
  EXPECT_FALSE(IsOpen(POPUP_TYPE::SETPLAYER_LOCAL));

  Click("Btn_PlayLocal");
  // Neither the six players nor "Alice" survive the reopening, unlike the computer set-up, which
  // keeps the last choices.
  EXPECT_EQ(Local().playerCount, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Local().inputList[static_cast<std::size_t>(i)]->value, "Player " + std::to_string(i + 1));
  EXPECT_TRUE(Shown(Local().tabOnList[2]));  // 4P
  // Tabs begin at two players, so a tab's index is its count minus 2: index 4 is 6P.
  EXPECT_FALSE(Shown(Local().tabOnList[4]));
}

TEST_F(SetupTest, LocalSlotsAndTheSecondPlayersPictureFollowThePlayerCount) {
  Click("Btn_PlayLocal");
  struct Case {
    const char* tab;
    int count;
    const char* marker;
    const char* background;
  };
  // With two players the second one sits opposite, in the third seat, and so gets picture 03. From
  // three players on, the second seat is taken and the picture is 02.
  const Case cases[] = {{"2P", 2, "Marker_03", "MarkerBG_03"}, {"3P", 3, "Marker_02", "MarkerBG_02"},
                        {"5P", 5, "Marker_02", "MarkerBG_02"}, {"6P", 6, "Marker_02", "MarkerBG_02"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    // Written before the tab changes, to show that a new player count does not reset the names.
    Local().inputList[0]->value = "Kept";
    Click(std::string("UIPopup_SetPlayer_Local/Panel/Tab_") + c.tab + "/Btn");
    UIPopup_SetPlayer_Local& popup = Local();
    EXPECT_EQ(popup.playerCount, c.count);
    for (std::size_t i = 0; i < popup.slotList.size(); ++i) {
      // One slot fewer than the player count is shown from this list: 2P shows only index 0, 6P
      // shows indexes 0 to 4.
      EXPECT_EQ(Shown(popup.slotList[i]), static_cast<int>(i) < c.count - 1) << "slot " << i;
    }
    EXPECT_EQ(popup.secondPlayerSpriteTop->spriteName, c.marker);
    EXPECT_EQ(popup.secondPlayerSpriteBottom->spriteName, c.background);
    EXPECT_EQ(popup.inputList[0]->value, "Kept");  // typed names stay
    for (std::size_t t = 0; t < popup.tabOnList.size(); ++t) {
      EXPECT_EQ(Shown(popup.tabOnList[t]), static_cast<int>(t) == c.count - 2);
      EXPECT_EQ(Shown(popup.tabOffList[t]), static_cast<int>(t) != c.count - 2);
    }
  }
  // A tab name the popup does not know changes nothing, so the 6 from the last case stays.
  Local().OnClick_PlayerCountTab("7P");
  EXPECT_EQ(Local().playerCount, 6);
}

TEST_F(SetupTest, LocalMatchOpensTheStageForItsPlayerCountWithBlueFirst) {
  struct Case {
    const char* tab;
    const char* scene;
  };
  const Case cases[] = {{"2P", "Scene_Stage_4player"}, {"4P", "Scene_Stage_4player"},
                        {"5P", "Scene_Stage_5player"}, {"6P", "Scene_Stage_6player"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    // Red is set first, so that blue afterwards can only come from the local set-up.
    RoomManager::Get()->m_playerColor = PLAYER_COLOR::RED;
    Click("Btn_PlayLocal");
    Click(std::string("UIPopup_SetPlayer_Local/Panel/Tab_") + c.tab + "/Btn");
    Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
    runner->Step(1);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), c.scene);
    EXPECT_EQ(RoomManager::Get()->m_playerColor, PLAYER_COLOR::BLUE);
    // Returns to the lobby with no popup open, because the next round starts from a lobby button.
    eng::SceneManager::LoadScene("Scene_Lobby");
    Popups().CloseAllPopup();
    runner->Step(2);
  }
  // After a local match the computer set-up opens with blue selected.
  Click("Btn_PlayAI");
  EXPECT_TRUE(Shown(AiStep().m_color_Blue_On));
}

TEST_F(SetupTest, LocalMatchHandsOverOnePlayerPerSeatWithTheNamesAsTyped) {
  RoomManager::Get()->m_playerColor = PLAYER_COLOR::YELLOW;
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Tab_3P/Btn");
  Local().inputList[0]->value = "Ann";
  Local().inputList[1]->value = " ";  // an emptied name is the placeholder its field shows
  // The fourth field is filled although only three play; its name must not reach the match.
  Local().inputList[3]->value = "Not playing";
  Click("UIPopup_SetPlayer_Local/Panel/Btn_Continue");
  const match::MatchSetup* match = match::HandedOverMatch();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->roomInfo.type, GameType::Local);
  EXPECT_EQ(match->roomInfo.playerCount, 3);
  EXPECT_FALSE(match->roomInfo.loadGame);
  const std::vector<std::string> names{"Ann", Local().inputList[1]->placeholder, "Player 3"};
  // Pins the placeholder's text, since the list above takes it from the field itself and would
  // accept whatever it holds.
  EXPECT_EQ(names[1], "Player 2");
  ASSERT_EQ(match->players.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Local players have no account here: the seat index serves as uid, giving 0, 1 and 2.
    EXPECT_EQ(match->players[i].iUid, static_cast<int>(i));
    EXPECT_EQ(match->players[i].szNickname, names[i]);
  }
  // A new match carries no saved board, so both lists stay empty, in line with loadGame being
  // false.
  EXPECT_TRUE(match->playerInfos.empty());
  EXPECT_TRUE(match->zoneInfos.empty());
  EXPECT_EQ(match->playerColor, static_cast<int>(PLAYER_COLOR::BLUE));  // the first seat is blue
}

TEST_F(SetupTest, ComputerMatchHandsOverTheUserAloneInTheChosenColour) {
  MainUserDataInfo* user = MainUserDataInfo::Get();
  user->m_basicInfo.iUid = 4711;
  user->m_basicInfo.szNickname = "Me";
  struct Case {
    int players;
    PLAYER_COLOR color;
  };
  for (const Case& c : {Case{2, PLAYER_COLOR::GREEN}, Case{4, PLAYER_COLOR::RED}}) {
    SCOPED_TRACE(c.players);
    RoomManager::Get()->m_maxPlayer = static_cast<std::uint8_t>(c.players);
    RoomManager::Get()->m_playerColor = c.color;
    Click("Btn_PlayAI");
    Click("UIPopup_AiStep/Panel/Btn_Play");
    const match::MatchSetup* match = match::HandedOverMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->roomInfo.type, GameType::AI);
    EXPECT_EQ(match->roomInfo.playerCount, c.players);
    // Only the user is listed, even when playerCount is 4; the computer's seats show in that count
    // alone.
    ASSERT_EQ(match->players.size(), 1u);
    EXPECT_EQ(match->players[0].iUid, 4711);
    EXPECT_EQ(match->players[0].szNickname, "Me");
    ASSERT_EQ(match->equips.size(), 1u);
    EXPECT_EQ(match->equips[0].iUid, 4711);
    EXPECT_EQ(match->signedInUserId, 4711);
    EXPECT_EQ(match->playerColor, static_cast<int>(c.color));
    runner->Step(1);
    eng::SceneManager::LoadScene("Scene_Lobby");
    Popups().CloseAllPopup();
    runner->Step(2);
  }
}

// ---- saved games --------------------------------------------------------------------------------

GameDataFormat Board(int players) {
  GameDataFormat board;
  board.roomInfo.type = 1;  // Local
  board.roomInfo.playerCount = players;
  const int seats = players == 2 ? 3 : players;  // two players sit in areas 1 and 3
  // Board(2) makes three entries: seats 0 and 2 are taken, and seat 1 stays in the list with
  // userId -1 and no markers.
  for (int seat = 0; seat < seats; ++seat) {
    PlayerData p;
    p.listIndex = seat;
    p.ownArea = seat + 1;
    p.colorIndex = seat;
    const bool empty = players == 2 && seat == 1;
    p.userId = empty ? -1 : seat;
    if (!empty) {
      for (int m = 1; m <= 4; ++m) p.markerList.push_back({0, m, seat + 1, 0});
    }
    board.playerList.push_back(p);
  }
  board.ownTurnUserId = 0;
  return board;
}

TEST_F(SetupTest, APlayerCountLabelCountsTheSeatsThatAreNotEmpty) {
  ASSERT_TRUE(SaveManager::Get().SaveGame("Two of us", Board(2)));
  ASSERT_TRUE(SaveManager::Get().SaveGame("Party", Board(5)));
  Click("Btn_PlayLocal");
  Click("UIPopup_SetPlayer_Local/Panel/Btn_LoadGame");
  ASSERT_TRUE(IsOpen(POPUP_TYPE::LOADGAME_LOCAL));
  UIPopup_LoadGame_Local& list = LoadList();
  ASSERT_EQ(list.visibleRowCount(), 2);
  // Newest first.
  EXPECT_EQ(list.m_rows[0]->m_nameLabel->text, "Party");
  EXPECT_EQ(list.m_rows[0]->m_playerCountLabel->text, "5 Players");
  EXPECT_EQ(list.m_rows[1]->m_nameLabel->text, "Two of us");
  // The entry list is longer than the number of players: the empty seat is stored too, and the
  // label leaves it out by its userId of -1.
  EXPECT_EQ(list.m_rows[1]->m_data.playerList.size(), 3u);
  EXPECT_EQ(list.m_rows[1]->m_playerCountLabel->text, "2 Players");
  EXPECT_EQ(list.m_rows[1]->m_dateLabel->text, list.m_rows[1]->m_data.saveDate);
  EXPECT_FALSE(list.m_notice->gameObject()->activeSelf());
}

TEST_F(SetupTest, DeletingASaveRemovesItFromTheStoreAndHidesItsRow) {
  ASSERT_TRUE(SaveManager::Get().SaveGame("First", Board(3)));
  ASSERT_TRUE(SaveManager::Get().SaveGame("Second", Board(4)));
  Popups().OpenPopup(POPUP_TYPE::LOADGAME_LOCAL);
  UIPopup_LoadGame_Local& list = LoadList();
  // Copied, not referenced: the date is the key of the stored board, and after the delete row 0
  // holds another save.
  const std::string deletedDate = list.m_rows[0]->m_data.saveDate;
  // Delete asks first; Cancel keeps the save.
  Click("UIPopup_LoadGame_Local/Panel/ScrollView/Content/Rows/Row0/Btn_Delete");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().title(), LocalizeManager::Get()->GetTXT("Save_DeleteTitle"));
  EXPECT_NE(Box().message().find("Second"), std::string::npos) << Box().message();
  EXPECT_EQ(list.visibleRowCount(), 2);
  Click("MessageBox/Panel/Btn_Cancel");
  EXPECT_EQ(list.visibleRowCount(), 2);
  // Cancel must leave the stored board alone, not just the row on screen.
  EXPECT_TRUE(eng::Stores::Plain().HasKey(SaveFormat::GameDataKey(deletedDate)));
  Click("UIPopup_LoadGame_Local/Panel/ScrollView/Content/Rows/Row0/Btn_Delete");
  Click("MessageBox/Panel/Btn_Ok");
  EXPECT_EQ(list.visibleRowCount(), 1);
  EXPECT_EQ(list.m_rows.size(), 2u);  // rows are kept for later
  // The remaining save has moved up, so the Row0 button clicked next deletes "First".
  EXPECT_EQ(list.m_rows[0]->m_nameLabel->text, "First");
  EXPECT_FALSE(eng::Stores::Plain().HasKey(SaveFormat::GameDataKey(deletedDate)));

  Click("UIPopup_LoadGame_Local/Panel/ScrollView/Content/Rows/Row0/Btn_Delete");
  Click("MessageBox/Panel/Btn_Ok");
  EXPECT_EQ(list.visibleRowCount(), 0);
  // Deleting the last save writes an empty array and keeps the index key.
  EXPECT_EQ(eng::Stores::Plain().GetString(SaveFormat::kIndexKey), "[]");
  EXPECT_EQ(list.m_notice->text, LocalizeManager::Get()->GetTXT("Save_Empty"));
}

TEST_F(SetupTest, AnUnreadableIndexIsKeptAsideAndTheListSaysSo) {
  eng::Stores::Plain().SetString(SaveFormat::kIndexKey, "{ this is not a save index");
  SaveManager::Delete();  // the next use reads the store again
  Popups().OpenPopup(POPUP_TYPE::LOADGAME_LOCAL);
  UIPopup_LoadGame_Local& list = LoadList();
  EXPECT_EQ(list.visibleRowCount(), 0);
  ASSERT_TRUE(list.m_notice->gameObject()->activeSelf());
  // The list is as empty as with no saves at all, so the notice has to tell the two apart.
  EXPECT_EQ(list.m_notice->text, LocalizeManager::Get()->GetTXT("Save_IndexUnreadable"));
  EXPECT_FALSE(list.m_notice->text.empty());
  // The unreadable text is kept word for word under a key of its own, where a newly written index
  // does not replace it.
  EXPECT_EQ(eng::Stores::Plain().GetString(SaveManager::kUnreadableIndexKey), "{ this is not a save index");
}

TEST_F(SetupTest, ASaveWhoseBoardCannotBeReadIsReportedAndStaysListed) {
  ASSERT_TRUE(SaveManager::Get().SaveGame("Broken", Board(3)));
  const std::string date = SaveManager::Get().saveList().front().saveDate;
  // Only the board is spoiled: it is valid JSON, but roomInfo is a number where an object belongs.
  // The index entry stays intact, so the row still appears.
  eng::Stores::Plain().SetString(SaveFormat::GameDataKey(date), "{\"roomInfo\": 5}");
  Popups().OpenPopup(POPUP_TYPE::LOADGAME_LOCAL);
  Click("UIPopup_LoadGame_Local/Panel/ScrollView/Content/Rows/Row0/Btn_Load");
  // Gives a requested scene change time to happen, so finding the lobby still active shows that
  // the load was refused.
  runner->Step(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Scene_Lobby");
  ASSERT_TRUE(Box().isShown());
  EXPECT_EQ(Box().message(), LocalizeManager::Get()->GetTXT("Save_Unreadable"));
  EXPECT_EQ(LoadList().visibleRowCount(), 1);
}

}  // namespace
