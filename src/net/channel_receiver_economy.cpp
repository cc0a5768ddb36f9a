#include "net/channel_receiver.h"

HandleStatus Channel_Receiver::HandlePacket(const SC_DAILY_BONUS_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ADS_REWARD_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_SPIN_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_EQUIPPED_ACCESSORY_INFO& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ACCESSORY_INVEN_RES& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ACCESSORY_EQUIP_ERR& message) { return Unwired(message); }

HandleStatus Channel_Receiver::HandlePacket(const SC_ACCESSORY_BUY_RES& message) { return Unwired(message); }
