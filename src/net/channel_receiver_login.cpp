#include "net/channel_receiver.h"

#include "engine/game_object.h"
#include "net/channel_sender.h"
#include "net/network_handler.h"

NetworkHandler* Channel_Receiver::Handler() const { return gameObject()->GetComponent<NetworkHandler>(); }

void Channel_Receiver::HandlePacket(const SC_PACK_ERROR_CODE& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_CLIENT_ALIVE_RET& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ENCRYPT_KEY_RES& message) {
  m_log.Record(message);
  if (message.sErrorCode != 0) return;
  // From now on every body in both directions is scrambled with this key.
  NetworkHandler* handler = Handler();
  ChannelSocket* socket = handler ? handler->Get_ChannelSocket() : nullptr;
  if (!socket) return;
  socket->m_privateKey = message.iEncryptKey;
  if (Channel_Sender* sender = gameObject()->GetComponent<Channel_Sender>()) sender->LOGIN_REQ();
}

void Channel_Receiver::HandlePacket(const SC_LOGIN_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_MEMBER_REGIST_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_MEMBER_EDIT_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_USER_GAME_INFO& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_USER_MONEY_INFO& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_LOBBY_ENTER_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_CONNECTACCOUNT_RES& message) { m_log.Record(message); }
