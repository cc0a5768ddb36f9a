/*
 * Carries out what the server's room and match messages ask of the application. Room messages fill
 * the RoomManager's records and open or close the matchmaking popups; a start or re-entry message
 * then starts the game from those records, so RoomInfo is expected before StartGame or PlayInfo.
 * Turn messages become match events in a queue, while new balances and win counters go straight
 * into MainUserDataInfo. The bet index kept from RoomInfo links the waiting room to the start:
 * while it is set, the records still hold coins from before the stake.
 */
#include "app/matchmaking/room_shell.h"

#include <algorithm>

#include "app/friend_game/room_channel_move.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/room/room_manager.h"
#include "app/stage/ingame_ui_handler.h"
#include "app/stage/online_match_link.h"
#include "app/stage/scene_stage.h"
#include "data/tables/table_bet_money.h"
#include "match/ingame_manager.h"
#include "match/online/ingame_packet_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "net/channel_receiver.h"
#include "platform/game_service.h"
#include "util/debug_util.h"

namespace {

// The message's type picks the ToEvent conversion, so one template serves the whole row of Enqueue
// overloads below.
template <class T>
void Queue(const T& message) {
  IngamePacketManager::Get()->Enqueue(match::ToEvent(message));
}

// Any value other than Friend, even an unknown one, counts as Online.
GameType GameTypeOf(std::uint8_t byGameType) {
  // The server starts only online and friend matches.
  return byGameType == static_cast<std::uint8_t>(GameType::Friend) ? GameType::Friend : GameType::Online;
}

}  // namespace

RoomShell& RoomShell::Instance() {
  static RoomShell shell;
  return shell;
}

void RoomShell::Install(Channel_Receiver& receiver) {
  // The provider returns the interface pointer, hence the cast; the shell is a function-local
  // static, so the pointer stays good until the program exits.
  receiver.SetRoomShell([] { return static_cast<IRoomShell*>(&Instance()); });
}

void RoomShell::OpenMatchingPopup() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::MATCHING_MULTIPLAYER);
}

void RoomShell::OpenFriendRoom(bool made) {
  UIPopupHandler* popups = UIPopupHandler::Get();
  if (!popups) return;
  // Step 01 is closed only for a room just made; otherwise step 02 opens with nothing closed
  // first.
  if (made) popups->ClosePopup(POPUP_TYPE::FRIENDGAME_STEP_01);
  popups->OpenPopup(POPUP_TYPE::FRIENDGAME_STEP_02);
}

// The caller does not say which kind of waiting popup is open, so both are closed.
void RoomShell::CloseRoomPopups() {
  UIPopupHandler* popups = UIPopupHandler::Get();
  if (!popups) return;
  popups->ClosePopup(POPUP_TYPE::MATCHING_MULTIPLAYER);
  popups->ClosePopup(POPUP_TYPE::FRIENDGAME_STEP_02);
}

void RoomShell::RoomInfo(const SC_ROOM_INFO_SND& message) {
  RoomManager* rooms = RoomManager::Get();
  rooms->m_roomNumber = message.iRoomNumber;
  rooms->m_hostId = message.iHostUid;
  rooms->m_roomBetIndex = message.iBetIndex;
  rooms->RefreshPlayerInfo(message.lstPlayers, message.lstPlayerInfos, message.lstRewards);
  rooms->RefreshEquipInfo(message.lstEquips);
  // A second copy of the index, besides the manager's: StartGame uses it up, so that the stake is
  // taken from these records once.
  m_waitingRoomBetIndex = message.iBetIndex;
}

bool RoomShell::MoveToRoomChannel(std::int32_t roomNumber, std::int32_t channelId) {
  return RoomChannelMove::Start(roomNumber, channelId);
}

void RoomShell::StartGame(std::uint8_t gameType, const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList) {
  RoomManager* rooms = RoomManager::Get();
  // The panels show every player's coins after the stake, as the user's own (which the server
  // pushes): the other players' waiting-room amounts lose the stake of the room's bet.
  const Table_BetMoney* bets = Table_BetMoney::Get();
  // Stays null without a bet table or with an index of -1, and then no coins are changed below.
  const BetMoneyInfo* bet = bets && m_waitingRoomBetIndex >= 0 ? bets->GetBetMoneyInfo(m_waitingRoomBetIndex) : nullptr;
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (bet && user) {
    for (USER_INFO_RECORD& player : rooms->m_lstPlayers) {
      if (player.iUid == user->m_basicInfo.iUid) continue;
      // With a stake of 500, 2000 coins become 1500 and 300 become 0, never a negative amount.
      player.iGameMoney = std::max(0, player.iGameMoney - bet->BetMoney);
    }
  }
  // Cleared so that a second start without a new RoomInfo does not take the stake again.
  m_waitingRoomBetIndex = -1;
  rooms->StartGame(GameTypeOf(gameType), zoneInfoList);
}

void RoomShell::RejoinInfo(const SC_ROOM_REJOIN_INFO& message) {
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) user->rejoinInfo = message;
  // A colour number above YELLOW is ignored and the manager keeps the colour it had.
  if (message.byMyColor <= static_cast<std::uint8_t>(PLAYER_COLOR::YELLOW))
    RoomManager::Get()->m_playerColor = static_cast<PLAYER_COLOR>(message.byMyColor);
}

void RoomShell::PlayInfo(const SC_ROOM_PLAY_INFO& message) {
  m_waitingRoomBetIndex = -1;  // a running match's records already count the stake
  RoomManager* rooms = RoomManager::Get();
  rooms->m_roomNumber = message.iRoomNumber;
  // The play message's host is not taken over here; -1 replaces the uid an earlier room may have
  // left.
  rooms->m_hostId = -1;
  // The seats come from the room's records: without the user among them (a fresh start that was not
  // told the room again) the match has nobody to seat.
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // Only a warning: the game is started all the same.
  if (!user || !rooms->GetPlayer(user->m_basicInfo.iUid))
    DebugUtil::Warning("RoomShell: re-entering room {0} without its player records", message.iRoomNumber);
  // Kept for the stage that re-enters the match: it places every marker from it.
  rooms->m_playInfo = message;
  rooms->StartGame(GameTypeOf(message.byGameType), message.zoneInfoList);
  IngamePacketManager::Get()->UnignorePacket();
}

// The account's counters and coins are stored first, whatever scene is running, because the report
// below reads the counters. The seats and the result popup follow only if a match is still on
// stage.
void RoomShell::ComputerMatchEnd(const SC_PLAY_COM_END_RES& message) {
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) {
    user->iWinCountAI = message.iWinCountAI;
    user->iLoseCountAI = message.iLoseCountAI;
    user->m_basicInfo.iGameMoney = message.iGameMoney;
  }
  ReportToGameService(message.iScore);
  Scene_Stage* stage = Scene_Stage::Current();
  IngameManager* game = stage ? stage->match() : nullptr;
  if (!game || !game->playerController) return;
  PlayerController& seats = *game->playerController;
  if (Player* me = seats.Me()) {
    match::PlayerFinishData finish;
    // A user without a rank yet is placed last: in a match of 4, rank 0 is shown as 4, while rank
    // 2 stays 2.
    finish.byRankOrder = me->rank > 0 ? me->rank : game->roomInfo.playerCount;
    finish.iRewardGameMoney = message.iRewardGameMoney;
    me->SetFinishData(finish);
  }
  // The finish data must be on the user's seat before the game is finished and the result popup
  // opens.
  seats.FinishGame();
  if (IngameUIHandler* ui = stage->uiHandler.Get()) ui->ShowResultPopup();
}

// Callers store the new counters first. Without user data only the score is sent.
void RoomShell::ReportToGameService(std::int32_t score) {
  // The game service's achievements follow the win counters just stored; the leaderboard takes the
  // match's score.
  if (const MainUserDataInfo* user = MainUserDataInfo::Get()) {
    SocialArchieveManager::Get().CheckUpload_VsPlayer(user->iWinCount);
    SocialArchieveManager::Get().CheckUpload_VsAI(user->iWinCountAI);
  }
  GameService::Get().ReportScore(score);
}

void RoomShell::Enqueue(const SC_GAME_TURN_DICE_READY& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_DICE_RESULT& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_SELECT_MARKER& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_SELECT_MARKER_ERR& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_MARKER_MOVE& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_WAIT_POINT_DEC& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_TURN_FINISH& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_PLAYER_GIVEUP& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_PLAYER_FINISH& message) { Queue(message); }
void RoomShell::Enqueue(const SC_GAME_OVER& message) { Queue(message); }

void RoomShell::UserFinished(const SC_GAME_PLAYER_FINISH& message) {
  MainUserDataInfo* user = MainUserDataInfo::Get();
  if (!user) return;
  // Compared before the new level is stored below; afterwards the two would be equal and the
  // level-up would never be passed on.
  if (message.sLevel != user->m_level) {
    if (Scene_Stage* stage = Scene_Stage::Current()) {
      if (IngameUIHandler* ui = stage->uiHandler.Get()) ui->SetLevelUpData(message.sLevel, message.iRewardExp);
    }
  }
  user->m_level = message.sLevel;
  user->m_exp = message.iExp;
  user->m_expMaxThisLevel = message.iExpMaxThisLevel;
  user->m_expMinThisLevel = message.iExpMinThisLevel;
  user->iWinCount = message.iWinCount;
  user->iLoseCount = message.iLoseCount;
  // Comes after the counters are stored, since the achievement check reads iWinCount from the user
  // data.
  ReportToGameService(message.iScore);
}

// Without a running online stage no order belongs to the user, so the answer is false.
bool RoomShell::IsUserOrder(std::uint8_t playerOrder) const {
  const OnlineStageLink* link = OnlineStageLink::Current();
  return link && link->IsUserOrder(playerOrder);
}

// The balances are stored even when no online stage is running; the stage link gets them as well,
// together with the new switch state.
void RoomShell::SwitchAutoPlay(const SC_GAME_DICE_AUTO_ROLL& message) {
  if (MainUserDataInfo* user = MainUserDataInfo::Get()) {
    user->m_basicInfo.iCash = message.iCash;
    user->m_basicInfo.iGameMoney = message.iGameMoney;
  }
  if (OnlineStageLink* link = OnlineStageLink::Current())
    link->SwitchAutoPlay(message.byOnOff != 0, message.iGameMoney, message.iCash);
}

void RoomShell::RoomChat(const SC_ROOM_CHAT& message) {
  if (OnlineStageLink* link = OnlineStageLink::Current())
    link->RoomChat(message.iSenderUid, message.byChatType, message.iTargetUid, message.sChatContents);
}
