/*
 * Builds the client's requests and passes them to the network handler. The named operations fill a
 * message and call the Request template, which copies it and adds its packet id and overlay kind;
 * the private Request then shows the overlay and sends. Connecting comes first: ConnectChannel_REQ
 * opens the socket and sends the key request, and LOGIN_REQ belongs after the key answer has been
 * stored. The operations return without waiting, and results arrive later as separate messages at
 * the receiver.
 */
#include "net/channel_sender.h"

#include "engine/game_object.h"
#include "net/network_handler.h"
#include "net/server_info.h"
#include "net/wire/messages.h"
#include "util/debug_util.h"

// Logs the missing component itself, so callers only have to test for null and give up quietly.
NetworkHandler* Channel_Sender::Handler() const {
  NetworkHandler* handler = gameObject()->GetComponent<NetworkHandler>();
  if (!handler) DebugUtil::Error("[Channel_Sender] no NetworkHandler on {0}", gameObject()->name);
  return handler;
}

// Without a source the login still has something to send: a default LoginIdentity, platform type
// 0. The source is asked on each call, so a login after a reconnect names the account of the
// latest sign-in.
LoginIdentity Channel_Sender::Identity() const {
  if (!m_identitySource) {
    DebugUtil::Warning("[Channel_Sender] no login identity source is set");
    return {};
  }
  return m_identitySource();
}

// The one way out for all requests. The message is shared and const, a copy made by the template,
// so the caller's local object may go away at once. Without a handler the request is dropped
// before an overlay appears, which matters because no answer would come to close it.
void Channel_Sender::Request(uint16_t pktId, std::shared_ptr<const IXBinaryWritable> message, wire::Wait wait) {
  NetworkHandler* handler = Handler();
  if (!handler) return;
  // At most one of the two overlays opens; any other wait value sends without one. It is shown
  // before sending so that it is already up when the answer arrives to close it.
  if (wait == wire::Wait::Large) handler->ui().ShowLarge();
  if (wait == wire::Wait::Small) handler->ui().ShowSmall();
  handler->SendPacket_byChannelSocket(pktId, std::move(message), true);
}

// --- Login and account --------------------------------------------------------------------------

bool Channel_Sender::ConnectChannel_REQ(bool reportFailure) {
  NetworkHandler* handler = Handler();
  if (!handler) return false;
  // The channel entry hangs on the server info, so a missing server is treated as a missing
  // channel.
  ServerInfo* servers = handler->ConnectServerInfo();
  ChannelInfo* channel = servers ? servers->Get_ChannelInfo() : nullptr;
  ChannelSocket* socket = handler->Get_ChannelSocket();
  if (!channel || !socket) {
    // Names one missing part only. When both are missing the channel entry is reported, as it is
    // tested first.
    DebugUtil::Error("[Channel_Sender] no {0} to connect to", channel ? "channel socket" : "channel entry");
  }
  // Without a channel to try, the user sees the same as for a failed connect instead of an overlay
  // that never closes.
  if (!channel || !socket || !socket->Connect(channel->ip, channel->port, 5)) {
    // Closed even when reportFailure is false: that flag silences the error box, not the cleanup.
    handler->ui().CloseSmall();
    if (reportFailure) handler->ui().ConfirmBox(handler->ui().Text("Error"), handler->ui().Text("Server_Socket_Error"));
    return false;
  }
  // True means connected with the key request handed over, not signed in. The login follows from
  // the reaction to SC_ENCRYPT_KEY_RES.
  ENCRYPT_KEY_REQ();
  return true;
}

void Channel_Sender::ENCRYPT_KEY_REQ() {
  ::CS_ENCRYPT_KEY_REQ message;
  // Stays 0 until SetPacketVersion is called, so the version must be set before connecting. The
  // server can answer with a version mismatch, after which the user can only quit.
  message.iClientPacketVersion = m_packetVersion;
  Request(message);
}

void Channel_Sender::LOGIN_REQ() {
  const LoginIdentity identity = Identity();
  ::CS_LOGIN_REQ message;
  message.bFlatformType = identity.platformType;
  message.szFlatformId = identity.platformUserId;
  Request(message);
}

// The platform identity comes from the sign-in source and not from editInfo, so a profile is
// registered for the same account that the login named.
void Channel_Sender::MEMBER_REGIST_REQ(const USER_BASIC_INFO& editInfo) {
  const LoginIdentity identity = Identity();
  ::CS_MEMBER_REGIST_REQ message;
  message.bFlatformType = identity.platformType;
  message.szPlatformId = identity.platformUserId;
  message.szNickname = editInfo.szNickname;
  message.szNationCode = editInfo.szNationCode;
  message.szPicImgUrl = editInfo.szPicUrl;
  message.bAvatarIcon = editInfo.bAvatarIcon;
  Request(message);
}

void Channel_Sender::MEMBER_EDIT_REQ(const USER_BASIC_INFO& editInfo) {
  ::CS_MEMBER_EDIT_REQ message;
  // An existing account is addressed by its uid; the platform identity plays no part here, unlike
  // in the registration.
  message.iUid = editInfo.iUid;
  message.szNationCode = editInfo.szNationCode;
  message.szPicImgUrl = editInfo.szPicUrl;
  message.bAvatarIcon = editInfo.bAvatarIcon;
  Request(message);
}

// This method has the same name as its message type and hides it inside the class, so the leading
// :: is required to reach the type. The same holds for the other operations whose names start with
// CS_.
void Channel_Sender::CS_MY_BUDDY_ID_REGIST(uint8_t platformType, const std::string& platformId,
                                           const std::string& picUrl) {
  ::CS_MY_BUDDY_ID_REGIST message;
  message.byPlatformType = platformType;
  message.szPlatformId = platformId;
  message.szPicImgUrl = picUrl;
  Request(message);
}

void Channel_Sender::LOBBY_ENTER_REQ() {
  Request(::CS_LOBBY_ENTER_REQ{});
}

// Success makes the receiver drop the connection and sign in again, so a caller should not count
// on this connection afterwards.
void Channel_Sender::CONNECTACCOUNT_REQ(uint8_t platformType, const std::string& platformId) {
  ::CS_CONNECTACCOUNT_REQ message;
  message.byPlatformType = platformType;
  message.strPlatformId = platformId;
  Request(message);
}

// --- Rooms --------------------------------------------------------------------------------------

void Channel_Sender::ROOM_MATCH_REQ(int32_t betIndex, uint8_t maxPlayer, uint8_t gameMode, uint8_t myColor) {
  ::CS_ROOM_MATCH_REQ message;
  message.iBetIndex = betIndex;
  message.byMaxPlayer = maxPlayer;
  message.byGameMode = gameMode;
  message.byMyColor = myColor;
  Request(message);
}

void Channel_Sender::CS_ROOM_MAKE_REQ(int32_t betIndex, uint8_t maxPlayer, uint8_t myColor) {
  ::CS_ROOM_MAKE_REQ message;
  // Despite the field's name, the value is the bet row index, the same kind of value that
  // ROOM_MATCH_REQ puts in iBetIndex, and not an amount of money.
  message.iBetMoney = betIndex;
  message.byMaxPlayer = maxPlayer;
  message.byMyColor = myColor;
  Request(message);
}

void Channel_Sender::CS_ROOM_JOIN_REQ(int32_t roomCode) {
  ::CS_ROOM_JOIN_REQ message;
  message.iRoomNumber = roomCode;
  Request(message);
}

void Channel_Sender::CS_ROOM_GAME_START_REQ() {
  Request(::CS_ROOM_GAME_START_REQ{});
}

void Channel_Sender::ROOM_MATCH_EXIT() {
  // Leaving the matching queue uses the general room exit message; there is no separate one for it
  // here.
  Request(::CS_ROOM_EXIT_REQ{});
}

// --- Online match -------------------------------------------------------------------------------

void Channel_Sender::GAME_LOAD_FIN() { Request(::CS_GAME_LOAD_FIN{}); }

void Channel_Sender::GAME_GAUGE_ACTION(uint8_t waitSec) {
  ::CS_GAME_GAUGE_ACTION message;
  message.byWaitSec = waitSec;
  Request(message);
}

void Channel_Sender::GAME_DICE_ROLL(uint8_t diceGauge) {
  ::CS_GAME_DICE_ROLL message;
  // The field's spelling is that of the message type, so it has to be kept here.
  message.byDiceGague = diceGauge;
  Request(message);
}

void Channel_Sender::GAME_SELECT_MARKER(uint8_t markerIndex) {
  ::CS_GAME_SELECT_MARKER message;
  message.byMarkerIndex = markerIndex;
  Request(message);
}

// Both values are passed on as given; the caller is responsible for naming the right player and
// code.
void Channel_Sender::GAME_TURN_NEXT(uint8_t playerOrder, int32_t checkCode) {
  ::CS_GAME_TURN_NEXT message;
  message.byPlayerOrder = playerOrder;
  message.iCheckCode = checkCode;
  Request(message);
}

void Channel_Sender::GAME_DICE_AUTO_ROLL(bool isOn) {
  ::CS_GAME_DICE_AUTO_ROLL message;
  // The wire field is a byte, so the flag is written as exactly 1 or 0.
  message.byOnOff = isOn ? 1 : 0;
  Request(message);
}

void Channel_Sender::ROOM_CHAT(uint8_t chatType, int32_t target, int16_t index) {
  ::CS_ROOM_CHAT message;
  message.byChatType = chatType;
  message.iTargetUid = target;
  // Chat carries a 16-bit index and no text, so free text cannot be sent this way.
  message.sChatContents = index;
  Request(message);
}

void Channel_Sender::ROOM_PLAY_INFO_ALL() { Request(::CS_ROOM_PLAY_INFO_ALL{}); }

void Channel_Sender::PLAY_COM_START() { Request(::CS_PLAY_COM_START{}); }

void Channel_Sender::PLAY_COM_END(uint8_t byPlayerCount, uint8_t byRank) {
  ::CS_PLAY_COM_END message;
  message.byPlayerCount = byPlayerCount;
  message.byRank = byRank;
  Request(message);
}

// --- Friends and invitations --------------------------------------------------------------------

void Channel_Sender::BUDDIES_LIST_REQ() {
  // The answer comes as one or more list messages and a closing SC_BUDDIES_LIST_DONE.
  Request(::CS_BUDDIES_LIST_REQ{});
}

void Channel_Sender::BUDDIES_REGIST_REQ(int32_t targetId) {
  ::CS_BUDDIES_REGIST_REQ message;
  message.iTargetUid = targetId;
  Request(message);
}

void Channel_Sender::BUDDIES_ACCEPT_REQ(int32_t targetId, uint8_t byAccept) {
  ::CS_BUDDIES_ACCEPT_REQ message;
  message.iTargetUid = targetId;
  // Nonzero accepts and 0 declines. The store changes only when the answer returns with its own
  // byAccept.
  message.byAccept = byAccept;
  Request(message);
}

void Channel_Sender::BUDDIES_DELETE_REQ(int32_t targetId) {
  ::CS_BUDDIES_DELETE_REQ message;
  message.iTargetUid = targetId;
  Request(message);
}

void Channel_Sender::CS_BUDDY_INVITE_REQ(int32_t targetId, uint8_t platformType, const std::string& platformId) {
  ::CS_BUDDY_INVITE_REQ message;
  message.iTargetUid = targetId;
  message.byPlatformType = platformType;
  message.szPlatformId = platformId;
  Request(message);
}

// --- Daily bonus, videos, spins and accessories ---------------------------------------------------

void Channel_Sender::DAILY_BONUS_REQ(bool showVideo) {
  ::CS_DAILY_BONUS_REQ message;
  message.byIsAction = showVideo ? 1 : 0;
  Request(message);
}

void Channel_Sender::ADS_REWARD_REQ(uint8_t byIsCrystal) {
  ::CS_ADS_REWARD_REQ message;
  message.byIsCrystal = byIsCrystal;
  Request(message);
}

void Channel_Sender::SPIN_REQ(uint8_t byIsSpinType) {
  ::CS_SPIN_REQ message;
  message.byIsSpinType = byIsSpinType;
  Request(message);
}

void Channel_Sender::ACCESSORY_INFO() { Request(::CS_ACCESSORY_INFO{}); }

void Channel_Sender::ACCESSORY_INVEN_REQ() { Request(::CS_ACCESSORY_INVEN_REQ{}); }

void Channel_Sender::ACCESSORY_EQUIP(int32_t nAccId, uint8_t byIsEquip) {
  ::CS_ACCESSORY_EQUIP message;
  message.nAccId = nAccId;
  // Taken as a raw byte and sent unchanged, where the on/off operations above convert a bool.
  message.byIsEquip = byIsEquip;
  Request(message);
}

void Channel_Sender::ACCESSORY_BUY(int32_t nAccId) {
  ::CS_ACCESSORY_BUY message;
  message.nAccId = nAccId;
  Request(message);
}
