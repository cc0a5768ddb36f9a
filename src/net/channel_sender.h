#pragma once

// Channel_Sender: sends the client's requests. Request(message) sends any request of the message list
// (net/wire/message_table.h): it shows the loading overlay the list names for it (the one its answer
// will close) and hands the message to the network handler, which numbers, records, assembles and
// sends it. The named operations below only fill a request's fields from their arguments; a new
// request needs no operation of its own.
//
// Values the game layers own are passed in by the caller (the room settings, the edited profile) or
// come from sources those layers set (the platform identity and the packet version for the login).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/services.h"
#include "net/wire/binary_interfaces.h"
#include "net/wire/message_ids.h"
#include "net/wire/records.h"

class NetworkHandler;

// The signed-in platform account the login and the registration name.
struct LoginIdentity {
  uint8_t platformType = 0;  // PLATFORM_LOGINTYPE of the last sign-in
  std::string platformUserId;
};

class Channel_Sender : public eng::Component, public eng::Service<Channel_Sender, "manager_network"> {
 public:
  // Set by the platform layer: the identity of the last sign-in.
  void SetLoginIdentitySource(std::function<LoginIdentity()> source) { m_identitySource = std::move(source); }
  // The packet version of the local configuration, sent in the key exchange.
  void SetPacketVersion(int32_t version) { m_packetVersion = version; }

  // Sends a request with the loading overlay the message list names for it.
  template <class T>
  void Request(const T& message) {
    Request(T::kPacketId, std::make_shared<T>(message), T::kWait);
  }

  // Login and account.
  // Connects to the selected channel and starts the key exchange; false when no connection was made
  // (the small loading overlay is then closed and, when reportFailure, the connect error shown; a
  // reconnection in the background reports its own way).
  bool ConnectChannel_REQ(bool reportFailure = true);
  void LOGIN_REQ();
  void MEMBER_REGIST_REQ(const USER_BASIC_INFO& editInfo);
  void MEMBER_EDIT_REQ(const USER_BASIC_INFO& editInfo);
  void CS_MY_BUDDY_ID_REGIST(uint8_t platformType, const std::string& platformId, const std::string& picUrl);
  void LOBBY_ENTER_REQ();
  void CONNECTACCOUNT_REQ(uint8_t platformType, const std::string& platformId);

  // Rooms. The bet row index, player count, mode and colour are the room manager's current choice.
  void ROOM_MATCH_REQ(int32_t betIndex, uint8_t maxPlayer, uint8_t gameMode, uint8_t myColor);
  void CS_ROOM_MAKE_REQ(int32_t betIndex, uint8_t maxPlayer, uint8_t myColor);
  void CS_ROOM_JOIN_REQ(int32_t roomCode);
  void CS_ROOM_GAME_START_REQ();
  void ROOM_MATCH_EXIT();

  // Online match.
  void GAME_LOAD_FIN();
  void GAME_GAUGE_ACTION(uint8_t waitSec);
  void GAME_DICE_ROLL(uint8_t diceGauge);
  void GAME_SELECT_MARKER(uint8_t markerIndex);
  void GAME_TURN_NEXT(uint8_t playerOrder, int32_t checkCode);
  void GAME_DICE_AUTO_ROLL(bool isOn);
  void ROOM_CHAT(uint8_t chatType, int32_t target, int16_t index);
  // Asks for the whole board of an unfinished match. The caller first tells the match event queue to
  // ignore packets, so the rebuilt board starts from the answer.
  void ROOM_PLAY_INFO_ALL();
  void PLAY_COM_START();
  void PLAY_COM_END(uint8_t byPlayerCount, uint8_t byRank);

  // Friends and invitations.
  void BUDDIES_LIST_REQ();
  void BUDDIES_REGIST_REQ(int32_t targetId);
  void BUDDIES_ACCEPT_REQ(int32_t targetId, uint8_t byAccept);
  void BUDDIES_DELETE_REQ(int32_t targetId);
  void CS_BUDDY_INVITE_REQ(int32_t targetId, uint8_t platformType, const std::string& platformId);

  // Daily bonus, videos, spins and accessories.
  void DAILY_BONUS_REQ(bool showVideo);
  void ADS_REWARD_REQ(uint8_t byIsCrystal);
  void SPIN_REQ(uint8_t byIsSpinType);
  void ACCESSORY_INFO();
  void ACCESSORY_INVEN_REQ();
  void ACCESSORY_EQUIP(int32_t nAccId, uint8_t byIsEquip);
  void ACCESSORY_BUY(int32_t nAccId);

 private:
  void ENCRYPT_KEY_REQ();
  NetworkHandler* Handler() const;
  LoginIdentity Identity() const;
  void Request(uint16_t pktId, std::shared_ptr<const IXBinaryWritable> message, wire::Wait wait);

  std::function<LoginIdentity()> m_identitySource;
  int32_t m_packetVersion = 0;
};
