#include "net/channel_receiver.h"

void Channel_Receiver::HandlePacket(const SC_ROOM_MAKE_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_JOIN_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_MATCH_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_MATCH_EXIT_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_GAME_START_ERR& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_INFO_SND& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_GAME_START& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_REJOIN_INFO& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_PLAY_INFO& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_PLAY_COM_START_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_PLAY_COM_END_RES& message) { m_log.Record(message); }
