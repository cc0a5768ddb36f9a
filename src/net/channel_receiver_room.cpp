/*
 * Handles the answers and notices about rooms: making, joining, matching, leaving, starting and
 * rejoining, plus the results of computer matches. Answers to a user's request first close the
 * small overlay, then either show the refusal or pass the success to the room shell. Notices go
 * straight to the shell and are dropped when there is none. Joining spans two messages, tied
 * together by m_joinMoved: a channel move sets it, and the join refusal that follows consumes it.
 */
#include <string>
#include <utility>

#include "net/channel_receiver.h"
#include "net/network_handler.h"
#include "net/request_refusals.h"
#include "util/debug_util.h"

namespace {

// A refused room request: the shared confirm box with the refusal in a plain sentence (the message and
// its code go to the log only).
void ShowRoomError(NetworkHandler* handler, const char* messageName, int16_t code) {
  // Logged before the handler test, so a refusal leaves a trace even when no box can be shown.
  DebugUtil::Log(std::string("[Channel_Receiver] ") + messageName + " refused: " + std::to_string(code));
  if (!handler) return;
  handler->ui().ConfirmBox(handler->ui().Text("Error"), handler->ui().Text(RequestRefusals::RoomKey(code)));
}

void CloseSmall(NetworkHandler* handler) {
  if (handler) handler->ui().CloseSmall();
}

}  // namespace

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_MAKE_RES& message) {
  m_log.Record(message);
  CloseSmall(Handler());
  if (message.sErrorCode != 0) {
    ShowRoomError(Handler(), "SC_ROOM_MAKE_RES", message.sErrorCode);
  } else if (IRoomShell* shell = RoomShell()) {
    // The argument separates the two ways into a friend room: true here for the user who made it,
    // false after a join.
    shell->OpenFriendRoom(true);
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_JOIN_RES& message) {
  m_log.Record(message);
  CloseSmall(Handler());
  // The exchange reads and clears the flag in one step, and runs only for a nonzero code. One
  // channel move therefore silences one refusal: with the flag set, a first refusal is only
  // logged, and a second one shows the error box.
  if (message.sErrorCode != 0 && std::exchange(m_joinMoved, false)) {
    DebugUtil::Log("[Channel_Receiver] SC_ROOM_JOIN_RES: the room is on another channel");
  } else if (message.sErrorCode != 0) {
    ShowRoomError(Handler(), "SC_ROOM_JOIN_RES", message.sErrorCode);
  } else if (IRoomShell* shell = RoomShell()) {
    shell->OpenFriendRoom(false);
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_MATCH_RES& message) {
  m_log.Record(message);
  CloseSmall(Handler());
  if (message.sErrorCode != 0) {
    ShowRoomError(Handler(), "SC_ROOM_MATCH_RES", message.sErrorCode);
  } else if (IRoomShell* shell = RoomShell()) {
    shell->OpenMatchingPopup();
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_MATCH_EXIT_RES& message) {
  // Whatever the code: the waiting popups close.
  m_log.Record(message);
  CloseSmall(Handler());
  if (IRoomShell* shell = RoomShell()) shell->CloseRoomPopups();
  return HandleStatus::Handled;
}

// Unlike the exit answer, this one looks at the code, but only after closing the popups, so the
// box is not opened underneath a cleanup still to come. Code 0 closes the popups without a box.
HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_GAME_START_ERR& message) {
  // The waiting popups close, and the refusal says why.
  m_log.Record(message);
  CloseSmall(Handler());
  if (IRoomShell* shell = RoomShell()) shell->CloseRoomPopups();
  if (message.sErrorCode != 0) ShowRoomError(Handler(), "SC_ROOM_GAME_START_ERR", message.sErrorCode);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_CHANNEL_MOVE& message) {
  m_log.Record(message);
  IRoomShell* shell = RoomShell();
  // True only when a shell exists and reports that it took up the move. Otherwise the flag is
  // false and the join refusal is shown like any other. The result is assigned, not merged, so
  // each move notice replaces the previous state.
  m_joinMoved = shell && shell->MoveToRoomChannel(message.iRoomNumber, message.iChannelId);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_INFO_SND& message) {
  m_log.Record(message);
  if (IRoomShell* shell = RoomShell()) shell->RoomInfo(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_GAME_START& message) {
  m_log.Record(message);
  if (IRoomShell* shell = RoomShell()) shell->StartGame(message.byGameType, message.zoneInfoList);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_REJOIN_INFO& message) {
  m_log.Record(message);
  if (IRoomShell* shell = RoomShell()) shell->RejoinInfo(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_PLAY_INFO& message) {
  m_log.Record(message);
  if (IRoomShell* shell = RoomShell()) shell->PlayInfo(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_PLAY_COM_START_RES& message) {
  // The server has recorded the start; nothing to do here.
  m_log.Record(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_PLAY_COM_END_RES& message) {
  m_log.Record(message);
  // A refused result ends here without a message to the user; the record in the log is its only
  // trace.
  if (message.sErrorCode != 0) return HandleStatus::Handled;
  if (IRoomShell* shell = RoomShell()) shell->ComputerMatchEnd(message);
  return HandleStatus::Handled;
}
