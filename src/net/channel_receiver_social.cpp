#include "net/channel_receiver.h"

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDIES_LIST_INFO& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDIES_LIST_DONE& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDIES_REGIST_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDIES_ACCEPT_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDIES_DELETE_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDY_INVITE_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_BUDDY_INVITE_SND& message) { return Unwired(message); }
