/*
 * Selects the new channel first and then asks the connection keeper to move there, holding the
 * earlier selection so that a move that fails can put it back. The room join is sent again only
 * from the first callback, after the move.
 */
#include "app/friend_game/room_channel_move.h"

#include <optional>

#include "app/popup/message_box.h"
#include "app/shell/connection_keeper.h"
#include "data/localize_manager.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"
#include "net/server_info.h"
#include "util/debug_util.h"

namespace {

void SayMoveFailed() {
  LocalizeManager* texts = LocalizeManager::Get();
  if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get(); box && texts) {
    box->SetConfirmBox(texts->GetTXT("Error"), texts->GetTXT("FriendRoom_MoveFailed"), [] {});
  }
}

}  // namespace

namespace RoomChannelMove {

bool Start(std::int32_t roomNumber, std::int32_t channelId) {
  NetworkHandler* network = NetworkHandler::Get();
  ServerInfo* servers = network ? network->ConnectServerInfo() : nullptr;
  ConnectionKeeper* keeper = ConnectionKeeper::Get();
  if (!servers || !keeper) return false;
  const std::optional<ChannelInfo> previous = servers->SelectedChannel();
  // Tested before SelectServedChannel, while the selection is still untouched, so this way out has
  // nothing to restore.
  if (previous && previous->serverid == channelId) {
    // Sent to the channel this connection is on: the channels disagree about the room; moving again
    // would only go round.
    DebugUtil::Warning("[RoomChannelMove] room {0}: sent to channel {1}, which is this one", roomNumber, channelId);
    SayMoveFailed();
    return true;
  }
  if (!servers->SelectServedChannel(channelId)) {
    DebugUtil::Warning("[RoomChannelMove] room {0}: channel {1} is not in the served channel list", roomNumber,
                       channelId);
    SayMoveFailed();
    return true;
  }
  DebugUtil::Log("[RoomChannelMove] room {0}: moving to channel {1}", roomNumber, channelId);
  const bool started = keeper->MoveChannel(
      [roomNumber] {
        if (Channel_Sender* sender = Channel_Sender::Get()) sender->CS_ROOM_JOIN_REQ(roomNumber);
      },
      [servers, previous] {
        servers->RestoreSelection(previous);
        SayMoveFailed();
      });
  // A refused start is not explained here: the selection goes back, and false leaves the message
  // to the caller.
  if (!started) servers->RestoreSelection(previous);
  return started;
}

}  // namespace RoomChannelMove
