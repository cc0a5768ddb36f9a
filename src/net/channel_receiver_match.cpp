#include "net/channel_receiver.h"

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_TURN_DICE_READY& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_DICE_RESULT& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_SELECT_MARKER& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_SELECT_MARKER_ERR& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_MARKER_MOVE& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_WAIT_POINT_DEC& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_TURN_FINISH& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_DICE_AUTO_ROLL& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_PLAYER_GIVEUP& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_PLAYER_FINISH& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_GAME_OVER& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ROOM_CHAT& message) { return Unwired(message); }
