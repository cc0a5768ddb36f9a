#include "net/channel_receiver.h"

void Channel_Receiver::HandlePacket(const SC_DAILY_BONUS_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ADS_REWARD_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_SPIN_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_EQUIPPED_ACCESSORY_INFO& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ACCESSORY_INVEN_RES& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ACCESSORY_EQUIP_ERR& message) { m_log.Record(message); }

void Channel_Receiver::HandlePacket(const SC_ACCESSORY_BUY_RES& message) { m_log.Record(message); }
