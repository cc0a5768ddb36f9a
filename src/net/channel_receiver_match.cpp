#include "net/channel_receiver.h"

void Channel_Receiver::HandlePacket(const SC_GAME_TURN_DICE_READY& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_DICE_RESULT& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_SELECT_MARKER& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_SELECT_MARKER_ERR& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_MARKER_MOVE& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_WAIT_POINT_DEC& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_TURN_FINISH& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_DICE_AUTO_ROLL& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_PLAYER_GIVEUP& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_PLAYER_FINISH& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_GAME_OVER& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ROOM_CHAT& message) { m_log.Record(message); }
