#include "net/channel_receiver.h"

#include "engine/game_object.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"

NetworkHandler* Channel_Receiver::Handler() const { return gameObject()->GetComponent<NetworkHandler>(); }

HandleStatus Channel_Receiver::HandlePacket(const SC_PACK_ERROR_CODE& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_CLIENT_ALIVE_RET& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ENCRYPT_KEY_RES& message) {
  m_log.Record(message);
  if (message.sErrorCode != 0) return HandleStatus::Handled;
  // From now on every body in both directions is scrambled with this key.
  NetworkHandler* handler = Handler();
  ChannelSocket* socket = handler ? handler->Get_ChannelSocket() : nullptr;
  if (!socket) return HandleStatus::Handled;
  socket->m_privateKey = message.iEncryptKey;
  if (Channel_Sender* sender = gameObject()->GetComponent<Channel_Sender>()) sender->LOGIN_REQ();
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::HandlePacket(const SC_LOGIN_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_MEMBER_REGIST_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_MEMBER_EDIT_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_USER_GAME_INFO& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_USER_MONEY_INFO& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_LOBBY_ENTER_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_CONNECTACCOUNT_RES& message) { return Unwired(message); }
