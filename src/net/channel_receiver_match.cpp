#include "net/channel_receiver.h"
#include "net/network_handler.h"

// The match events themselves (Delivery Match) need no reaction here: the dispatch queues them for the
// running match (Channel_Receiver::Receive).

HandleStatus Channel_Receiver::React(const SC_GAME_DICE_AUTO_ROLL& message) {
  // Not queued: the user's auto-play button and amounts change at once.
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

HandleStatus Channel_Receiver::React(const SC_GAME_PLAYER_FINISH& message) {
  // Queued already (Delivery MatchAndNow); the user's own data changes at once, and only for the
  // user's own finish.
  IRoomShell* shell = RoomShell();
  if (shell && shell->IsUserOrder(message.byPlayerOrder)) shell->UserFinished(message);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_ROOM_CHAT& message) {
  if (IRoomShell* shell = RoomShell()) shell->RoomChat(message);
  return HandleStatus::Handled;
}
