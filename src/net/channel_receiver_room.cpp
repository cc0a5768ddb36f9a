#include "net/channel_receiver.h"

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_MAKE_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_JOIN_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_MATCH_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_MATCH_EXIT_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_GAME_START_ERR& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_INFO_SND& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_GAME_START& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_REJOIN_INFO& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_PLAY_INFO& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_PLAY_COM_START_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_PLAY_COM_END_RES& message) { return Unwired(message); }
