/*
 * Match messages split into two paths here. Those that are part of the play go to the room shell's
 * queue, to be shown in sequence, while auto-play changes, chat and the user's own result reach
 * the shell directly and may take effect before messages still queued. Each reaction records its
 * message before either path.
 */
#include "net/channel_receiver.h"
#include "net/network_handler.h"

namespace {

// Match messages are played in order by the match event queue: the reaction only queues them.
template <class T>
HandleStatus Queue(IRoomShell* shell, const T& message) {
  // With no room shell the message is dropped, and the result is still Handled.
  if (shell) shell->Enqueue(message);
  return HandleStatus::Handled;
}

}  // namespace

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_TURN_DICE_READY& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_DICE_RESULT& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_SELECT_MARKER& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_SELECT_MARKER_ERR& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_MARKER_MOVE& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_WAIT_POINT_DEC& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_TURN_FINISH& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_DICE_AUTO_ROLL& message) {
  // Not queued: the user's auto-play button and amounts change at once.
  m_log.Record(message);
  // Error 1 is the only one the user is told about. Any other non-zero value, such as 2, ends
  // quietly below, and only 0 switches auto-play.
  if (message.byError == 1) {
    if (NetworkHandler* handler = Handler()) {
      const NetUi& ui = handler->ui();
      ui.ConfirmBox(ui.Text("Alert"), ui.Text("Multi_0043"));
    }
    return HandleStatus::Handled;
  }
  if (message.byError != 0) return HandleStatus::Handled;
  if (IRoomShell* shell = RoomShell()) shell->SwitchAutoPlay(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_PLAYER_GIVEUP& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_PLAYER_FINISH& message) {
  m_log.Record(message);
  IRoomShell* shell = RoomShell();
  if (!shell) return HandleStatus::Handled;
  // Every player's finish is queued, so the board shows it in its turn. If the user has order 2, a
  // finish for order 1 stops there, while one for order 2 also reaches UserFinished at once.
  shell->Enqueue(message);
  // The user's own data changes at once, and only for the user's own finish.
  if (shell->IsUserOrder(message.byPlayerOrder)) shell->UserFinished(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_OVER& message) {
  m_log.Record(message);
  return Queue(RoomShell(), message);
}

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_CHAT& message) {
  m_log.Record(message);
  // Chat skips the queue, so it does not wait for moves still being played.
  if (IRoomShell* shell = RoomShell()) shell->RoomChat(message);
  return HandleStatus::Handled;
}
