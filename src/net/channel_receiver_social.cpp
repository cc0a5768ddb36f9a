#include "net/channel_receiver.h"

void Channel_Receiver::HandlePacket(const SC_BUDDIES_LIST_INFO& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_BUDDIES_LIST_DONE& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_BUDDIES_REGIST_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_BUDDIES_ACCEPT_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_BUDDIES_DELETE_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_BUDDY_INVITE_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_BUDDY_INVITE_SND& message) { m_log.Record(message); }
