#pragma once

// One client connection's protocol state, without the socket: received bytes go in, answer bytes
// come out. The session frames the stream, unscrambles and parses each packet, checks that the
// message is allowed in its current state and runs its handler. A frame the framer refuses, an id no
// state serves, a message not allowed in the current state or a body that does not parse ends the
// session with one reason; nothing a client sends reaches another session's data.

#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/server_options.h"
#include "config/server_tables.h"
#include "friends/invite_flood.h"
#include "net/wire/binary_interfaces.h"
#include "net/wire/header.h"
#include "storage/storage.h"
#include "storage/storage_worker.h"

#include <optional>

struct CS_ENCRYPT_KEY_REQ;
struct CS_LOGIN_REQ;
struct CS_MEMBER_REGIST_REQ;
struct CS_MEMBER_EDIT_REQ;
struct CS_MY_BUDDY_ID_REGIST;
struct CS_LOBBY_ENTER_REQ;
struct CS_CONNECTACCOUNT_REQ;
struct CS_ACCESSORY_INVEN_REQ;
struct CS_BUDDIES_LIST_REQ;
struct CS_BUDDIES_REGIST_REQ;
struct CS_BUDDIES_ACCEPT_REQ;
struct CS_BUDDIES_DELETE_REQ;
struct CS_BUDDY_INVITE_REQ;
struct CS_DAILY_BONUS_REQ;
struct CS_ADS_REWARD_REQ;
struct CS_SPIN_REQ;
struct CS_ACCESSORY_INFO;
struct CS_ACCESSORY_EQUIP;
struct CS_ACCESSORY_BUY;

namespace server {

class DiceBook;
class StorageWorker;
class FriendsElsewhere;
class RoomService;
class Session;
class EconomyTables;
namespace economy {
struct Grant;
}

// The friend room a player is in, as an invitation names it.
struct FriendRoomInfo {
  int32_t roomNumber = 0;
  int32_t betIndex = 0;
  uint8_t maxPlayer = 0;
  uint8_t gameMode = 0;
};

// What every session shares: storage, tables, settings and the server's hooks.
struct SessionContext {
  Storage& storage;
  const ServerTables& tables;
  const ServerOptions& options;
  int32_t packetVersion = 0;
  std::function<uint32_t()> newKey;   // the connection key source (libsodium unless a test sets one)
  std::function<int64_t()> unixNow;   // wall-clock seconds for stored times
  // Called when a session has signed in to an account (the server closes older sessions of it).
  std::function<void(Session&, int32_t uid)> onSignedIn;
  // Last-login times gathered during one loop turn; the server writes them in one transaction.
  std::vector<LoginTime> pendingLoginTimes;
  // The signed-in session of an account, or none (set by the server: friends reach each other here).
  std::function<Session*(int32_t uid)> onlineSession;
  // The economy's tables; none: economy requests are refused.
  const EconomyTables* economy = nullptr;
  // Rooms and online matches; none: their messages are not served.
  RoomService* rooms = nullptr;
  // The online matches' dice records (commitment, then seed and rolls); none: not kept.
  DiceBook* dice = nullptr;
  // The key of the sign-in id hashes; none: unkeyed (tests).
  const std::array<unsigned char, 32>* idSecret = nullptr;
  // Friends signed in on the game's other channels; none: a lone server.
  FriendsElsewhere* friendsElsewhere = nullptr;
  // Runs storage jobs off the loop (see Store); none: jobs run at once on `storage` (unit tests).
  StorageWorker* worker = nullptr;

  // Runs work(Storage&) -> R on the storage worker and then done(R) on the loop, after its commit
  // (`failed` when it could not be committed). Without a worker both run at once.
  template <class R, class Work, class Done>
  void Store(Work work, R failed, Done done);
};

// On the storage worker: the account's economy brought up to the day of `now` (stored when that
// changed it; a refresh that cannot be stored is made again next time). Without tables as stored.
std::optional<EconomyState> FreshEconomyIn(Storage& storage, int32_t uid, const EconomyTables* tables, int64_t now);

class Session {
 public:
  enum class State : uint8_t {
    WaitKeyRequest,     // connected; only the key request is allowed
    WaitLogin,          // key agreed; only the login is allowed
    NeedsRegistration,  // the id has no account; only the registration is allowed
    Lobby,              // signed in
    Closing,            // answered a refusal or cut off; nothing more is handled
  };
  static const char* StateName(State state);

  Session(SessionContext& context, uint64_t id, std::string peer, bool peerIsLoopback);

  // Handles received bytes (unscrambled in place where they form whole packets). nowSeconds is a
  // monotonic clock for the flood bound. Returns false when the connection must end: at once when
  // CloseReason() is set by a cut, after sending the pending output when the session refused politely.
  // A client past the packet bound is slowed, not cut: the packets beyond it are held, and
  // PausedUntil() says when the connection may read (and call OnReceived with nothing) again.
  bool OnReceived(std::span<uint8_t> bytes, double nowSeconds);
  // While above nowSeconds the connection reads nothing from the client.
  double PausedUntil() const { return m_pausedUntil; }

  // The bytes of every packet queued since the output was last taken (one send for all of them).
  std::vector<uint8_t>& Output() { return m_output; }
  // Queues a server-to-client message, scrambled with the connection key once it is agreed.
  void Send(uint16_t pktId, const IXBinaryWritable& message);
  // Called whenever output is queued (the connection sends it on its next turn); messages caused by
  // other sessions or by timers reach the socket this way.
  void SetOutputHook(std::function<void()> hook) { m_outputHook = std::move(hook); }
  // While a request's storage job runs, the session handles nothing more of what the client sent
  // (its answers keep their order); the connection stops reading, and this hook is called once the
  // last job's answer is queued (the connection then calls OnReceived with nothing and reads again).
  void SetResumeHook(std::function<void()> hook) { m_resumeHook = std::move(hook); }
  bool WaitingForStorage() const { return m_storing > 0; }

  // Ends the session from outside (for example a newer sign-in of the same account).
  void Cut(std::string reason);

  State state() const { return m_state; }
  bool SignedIn() const { return m_state == State::Lobby; }
  int32_t uid() const { return m_uid; }
  uint64_t id() const { return m_id; }
  const std::string& peer() const { return m_peer; }
  // Why the session ended; empty while it runs.
  const std::string& CloseReason() const { return m_closeReason; }
  // True when the session ended by cutting the client off, false for a polite end after an answer.
  bool WasCut() const { return m_wasCut; }
  // Bytes held of a packet not yet complete.
  std::size_t HeldBytes() const { return m_held.size(); }

 private:
  bool Handle(std::span<uint8_t> bytes, double nowSeconds);
  bool HandleStream(std::span<uint8_t> bytes, std::size_t& consumed);
  bool HandlePacket(std::span<uint8_t> packet);
  bool Dispatch(const HEADER& header, std::span<const uint8_t> packet);
  // One line of the dispatch table (session.cpp): a request, the states it is allowed in, its handler.
  struct Route;
  static const Route* RouteOf(uint16_t pktId);
  // Parses M once and hands it to Handler: a Session member, or a RoomService member taking the
  // session (bool: kept or cut; or RoomService::Outcome).
  template <class M, auto Handler>
  static bool Run(Session& session, std::span<const uint8_t> packet);
  bool Fail(std::string reason);      // cuts, returns false
  // Runs work(Storage&) -> R on the storage worker; reply(R) -> bool (false: the session ends, as a
  // handler's result) runs on the loop once the job is committed, unless the session is gone or
  // closing by then. A handler that calls it returns Handled().
  template <class R, class Work, class Reply>
  void StoreThen(Work work, R failed, Reply reply);
  bool Handled() const { return m_state != State::Closing; }
  bool Finish(std::string reason);    // ends after the pending answer, returns false

  bool OnEncryptKeyReq(const CS_ENCRYPT_KEY_REQ& m);
  bool OnLoginReq(const CS_LOGIN_REQ& m);
  bool OnMemberRegistReq(const CS_MEMBER_REGIST_REQ& m);
  bool OnMemberEditReq(const CS_MEMBER_EDIT_REQ& m);
  bool OnMyBuddyIdRegist(const CS_MY_BUDDY_ID_REGIST& m);
  bool OnLobbyEnterReq(const CS_LOBBY_ENTER_REQ& m);
  bool AnswerLobbyEnter(const std::optional<EconomyState>& economy);
  bool OnConnectAccountReq(const CS_CONNECTACCOUNT_REQ& m);
  bool OnAccessoryInvenReq(const CS_ACCESSORY_INVEN_REQ& m);
  bool OnBuddiesListReq(const CS_BUDDIES_LIST_REQ& m);
  bool OnBuddiesRegistReq(const CS_BUDDIES_REGIST_REQ& m);
  bool OnBuddiesAcceptReq(const CS_BUDDIES_ACCEPT_REQ& m);
  bool OnBuddiesDeleteReq(const CS_BUDDIES_DELETE_REQ& m);
  bool OnBuddyInviteReq(const CS_BUDDY_INVITE_REQ& m);

 public:
  // Sends this session its whole friends list (pages and the end message).
  void SendBuddyList();

 private:
  // Sends a friend's session its fresh list, when that friend is connected.
  void PushBuddyListTo(int32_t uid);
  int MaxFriends() const;
  // The economy (server/economy/economy_handlers.cpp).
  bool OnDailyBonusReq(const CS_DAILY_BONUS_REQ& m);
  bool OnAdsRewardReq(const CS_ADS_REWARD_REQ& m);
  bool OnSpinReq(const CS_SPIN_REQ& m);
  bool OnAccessoryInfo(const CS_ACCESSORY_INFO& m);
  bool OnAccessoryEquip(const CS_ACCESSORY_EQUIP& m);
  bool OnAccessoryBuy(const CS_ACCESSORY_BUY& m);
  // Pushes the new balances after a stored grant that moved money.
  void PushGrantMoney(const economy::Grant& grant, const MoneyResult& result);
  void SendEquipped(const LobbyCounters& counters);

  // Signs in to a stored account: the answer record, the pushes, the lobby state.
  void EnterAccount(const Account& account);
  void PushGameInfo(const Account& account);
  void PushMoneyInfo(const Account& account);
  bool LoginTypeAllowed(uint8_t type) const;
  LoginKey KeyOf(uint8_t type, std::string_view id) const;

  SessionContext& m_context;
  uint64_t m_id;
  std::string m_peer;
  bool m_peerIsLoopback;
  State m_state = State::WaitKeyRequest;
  uint32_t m_key = 0;
  int32_t m_sendNumber = 0;
  int32_t m_uid = 0;
  LoginKey m_pendingLogin;  // the id awaiting registration
  std::vector<uint8_t> m_held;    // the start of a packet not yet complete
  std::vector<uint8_t> m_output;
  std::function<void()> m_outputHook;
  std::string m_closeReason;
  bool m_wasCut = false;
  double m_floodWindowStart = 0;
  int m_floodCount = 0;
  double m_lastFullWindow = -1e9;  // the start of the last second in which the bound was reached
  int m_fullWindows = 0;           // seconds in a row in which it was reached
  double m_pausedUntil = 0;
  double m_now = 0;  // the monotonic time of the packets being handled
  InviteFlood m_inviteFlood;
  std::function<void()> m_resumeHook;
  int m_storing = 0;        // storage jobs of this session not answered yet
  bool m_handling = false;  // inside OnReceived (an answer given at once needs no resume)
  // Gone with the session: a storage answer that comes later finds it expired and is dropped.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

template <class R, class Work, class Done>
void SessionContext::Store(Work work, R failed, Done done) {
  if (worker) {
    worker->Submit<R>(std::move(work), std::move(failed), std::move(done));
  } else {
    done(work(storage));
  }
}

template <class R, class Work, class Reply>
void Session::StoreThen(Work work, R failed, Reply reply) {
  ++m_storing;
  m_context.Store<R>(std::move(work), std::move(failed),
                     [this, life = std::weak_ptr<int>(m_life), reply = std::move(reply)](R result) mutable {
                       if (life.expired()) return;
                       --m_storing;
                       if (m_state != State::Closing) reply(std::move(result));
                       if (m_storing == 0 && !m_handling && m_resumeHook) m_resumeHook();
                     });
}

}  // namespace server
