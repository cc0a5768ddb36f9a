#pragma once

// Channel_Receiver: one reaction per server message, called by the channel socket once the message
// is parsed. Every handler first records that it ran (PacketLog: a count per id and the last message,
// readable by tests and tools) and returns what it made of the message (HandleStatus). A message
// whose reaction is not wired yet goes through Unwired, which records it and says so; the reactions
// of the game layers replace those calls handler by handler. The handlers live in one file per
// message group: channel_receiver_<group>.cpp.

#include <functional>

#include "engine/component.h"
#include "engine/services.h"
#include "net/account_shell.h"
#include "net/channel_receiver_interface.h"
#include "net/economy_shell.h"
#include "net/packet_log.h"
#include "net/social_shell.h"
#include "net/room_shell.h"

class NetworkHandler;

class Channel_Receiver : public eng::Component,
                         public eng::Service<Channel_Receiver, "manager_network">,
                         public IChannelReceiver {
 public:
  // Login and account.
  HandleStatus HandlePacket(const SC_PACK_ERROR_CODE& message) override;
  HandleStatus HandlePacket(const SC_CLIENT_ALIVE_RET& message) override;
  HandleStatus HandlePacket(const SC_ENCRYPT_KEY_RES& message) override;
  HandleStatus HandlePacket(const SC_LOGIN_RES& message) override;
  HandleStatus HandlePacket(const SC_MEMBER_REGIST_RES& message) override;
  HandleStatus HandlePacket(const SC_MEMBER_EDIT_RES& message) override;
  HandleStatus HandlePacket(const SC_USER_GAME_INFO& message) override;
  HandleStatus HandlePacket(const SC_USER_MONEY_INFO& message) override;
  HandleStatus HandlePacket(const SC_LOBBY_ENTER_RES& message) override;
  HandleStatus HandlePacket(const SC_CONNECTACCOUNT_RES& message) override;

  // Rooms, rejoining and computer matches.
  HandleStatus HandlePacket(const SC_ROOM_MAKE_RES& message) override;
  HandleStatus HandlePacket(const SC_ROOM_JOIN_RES& message) override;
  HandleStatus HandlePacket(const SC_ROOM_MATCH_RES& message) override;
  HandleStatus HandlePacket(const SC_ROOM_MATCH_EXIT_RES& message) override;
  HandleStatus HandlePacket(const SC_ROOM_GAME_START_ERR& message) override;
  HandleStatus HandlePacket(const SC_ROOM_CHANNEL_MOVE& message) override;
  HandleStatus HandlePacket(const SC_ROOM_INFO_SND& message) override;
  HandleStatus HandlePacket(const SC_ROOM_GAME_START& message) override;
  HandleStatus HandlePacket(const SC_ROOM_REJOIN_INFO& message) override;
  HandleStatus HandlePacket(const SC_ROOM_PLAY_INFO& message) override;
  HandleStatus HandlePacket(const SC_PLAY_COM_START_RES& message) override;
  HandleStatus HandlePacket(const SC_PLAY_COM_END_RES& message) override;

  // Online match and chat.
  HandleStatus HandlePacket(const SC_GAME_TURN_DICE_READY& message) override;
  HandleStatus HandlePacket(const SC_GAME_DICE_RESULT& message) override;
  HandleStatus HandlePacket(const SC_GAME_SELECT_MARKER& message) override;
  HandleStatus HandlePacket(const SC_GAME_SELECT_MARKER_ERR& message) override;
  HandleStatus HandlePacket(const SC_GAME_MARKER_MOVE& message) override;
  HandleStatus HandlePacket(const SC_GAME_WAIT_POINT_DEC& message) override;
  HandleStatus HandlePacket(const SC_GAME_TURN_FINISH& message) override;
  HandleStatus HandlePacket(const SC_GAME_DICE_AUTO_ROLL& message) override;
  HandleStatus HandlePacket(const SC_GAME_PLAYER_GIVEUP& message) override;
  HandleStatus HandlePacket(const SC_GAME_PLAYER_FINISH& message) override;
  HandleStatus HandlePacket(const SC_GAME_OVER& message) override;
  HandleStatus HandlePacket(const SC_ROOM_CHAT& message) override;

  // Friends and invitations.
  HandleStatus HandlePacket(const SC_BUDDIES_LIST_INFO& message) override;
  HandleStatus HandlePacket(const SC_BUDDIES_LIST_DONE& message) override;
  HandleStatus HandlePacket(const SC_BUDDIES_REGIST_RES& message) override;
  HandleStatus HandlePacket(const SC_BUDDIES_ACCEPT_RES& message) override;
  HandleStatus HandlePacket(const SC_BUDDIES_DELETE_RES& message) override;
  HandleStatus HandlePacket(const SC_BUDDY_INVITE_RES& message) override;
  HandleStatus HandlePacket(const SC_BUDDY_INVITE_SND& message) override;

  // Daily bonus, videos, spins and accessories.
  HandleStatus HandlePacket(const SC_DAILY_BONUS_RES& message) override;
  HandleStatus HandlePacket(const SC_ADS_REWARD_RES& message) override;
  HandleStatus HandlePacket(const SC_SPIN_RES& message) override;
  HandleStatus HandlePacket(const SC_EQUIPPED_ACCESSORY_INFO& message) override;
  HandleStatus HandlePacket(const SC_ACCESSORY_INVEN_RES& message) override;
  HandleStatus HandlePacket(const SC_ACCESSORY_EQUIP_ERR& message) override;
  HandleStatus HandlePacket(const SC_ACCESSORY_BUY_RES& message) override;

  // The application shell the login and account reactions act on (see net/account_shell.h). The
  // provider is asked on every use, so a shell that goes away is never called.
  void SetAccountShell(std::function<IAccountShell*()> provider) { m_accountShell = std::move(provider); }

  // The friends store the friends and invitation reactions act on (see net/social_shell.h).
  void SetSocialShell(std::function<ISocialShell*()> provider) { m_socialShell = std::move(provider); }
  // The shell the room and match reactions act on (see net/room_shell.h), asked on every use.
  void SetRoomShell(std::function<IRoomShell*()> provider) { m_roomShell = std::move(provider); }
  // The shell's economy screens the economy reactions act on (see net/economy_shell.h).
  void SetEconomyShell(std::function<IEconomyShell*()> provider) { m_economyShell = std::move(provider); }

  const PacketLog& log() const { return m_log; }
  void ClearLog() { m_log.Clear(); }

 private:
  NetworkHandler* Handler() const;
  IAccountShell* AccountShell(const char* reaction) const;
  // The registration and edit answers: on success the profile popup closes, the account record is
  // taken and `onSuccess` runs; a taken nickname keeps the popup open with its box.
  HandleStatus AnswerProfile(const char* reaction, int16_t code, const USER_BASIC_INFO& info,
                             void (IAccountShell::*onSuccess)());
  ISocialShell* SocialShell(const char* reaction) const;
  IRoomShell* RoomShell() const { return m_roomShell ? m_roomShell() : nullptr; }
  IEconomyShell* EconomyShell(const char* reaction) const;
  void CloseSmallOverlay() const;
  // Records a message that has no reaction yet.
  template <class T>
  HandleStatus Unwired(const T& message) {
    m_log.Record(message);
    return HandleStatus::NotImplemented;
  }

  PacketLog m_log;
  std::function<IAccountShell*()> m_accountShell;
  std::function<ISocialShell*()> m_socialShell;
  std::function<IRoomShell*()> m_roomShell;
  std::function<IEconomyShell*()> m_economyShell;
  bool m_joinMoved = false;  // the shell took the join to the room's channel: its refusal is not shown
};
