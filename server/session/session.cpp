#include "session/session.h"

#include "log/log.h"
#include "rooms/room_service.h"
#include "net/wire/messages.h"
#include "net/wire/message_ids.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"
#include "net/wire/simple_crypt.h"

#include <string_view>
#include <type_traits>

namespace server {

namespace {

// One bit per state, so that several allowed states can be joined into one mask and tested at
// once.
constexpr unsigned Bit(Session::State s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kInLobby = Bit(Session::State::Lobby);

// Storage jobs of one session queued behind each other at most (the packet bound per second keeps
// an honest client far below).
constexpr int kMaxPipelinedJobs = 4096;

// Whether the next packet in the stream (complete or not) has the id of this one (the header is never
// scrambled).
bool SamePacketId(std::span<const uint8_t> packet, std::span<const uint8_t> rest) {
  constexpr std::size_t kIdEnd = 4;  // length (2 bytes), then the id (2 bytes)
  return packet.size() >= kIdEnd && rest.size() >= kIdEnd && packet[2] == rest[2] && packet[3] == rest[3];
}

}  // namespace

const char* Session::StateName(State state) {
  switch (state) {
    case State::WaitKeyRequest: return "waiting for the key request";
    case State::WaitLogin: return "waiting for the login";
    case State::NeedsRegistration: return "needing registration";
    case State::Lobby: return "in the lobby";
    case State::Closing: return "closing";
  }
  return "unknown";
}

Session::Session(SessionContext& context, uint64_t id, std::string peer, bool peerIsLoopback)
    : m_context(context), m_id(id), m_peer(std::move(peer)), m_peerIsLoopback(peerIsLoopback) {}

bool Session::OnReceived(std::span<uint8_t> bytes, double nowSeconds) {
  if (m_state == State::Closing) return false;
  if (m_storing > 0) {
    // A request's storage answer is awaited: everything after it waits too.
    m_held.insert(m_held.end(), bytes.begin(), bytes.end());
    return true;
  }
  m_handling = true;
  const bool kept = Handle(bytes, nowSeconds);
  m_handling = false;
  return kept;
}

bool Session::Handle(std::span<uint8_t> bytes, double nowSeconds) {
  m_now = nowSeconds;
  // A new second, also when a pause for this one has just ended (whatever the rounding of the sum).
  const bool pauseOver = m_pausedUntil > m_floodWindowStart && nowSeconds >= m_pausedUntil;
  if (nowSeconds - m_floodWindowStart >= 1.0 || nowSeconds < m_floodWindowStart || pauseOver) {
    m_floodWindowStart = nowSeconds;
    m_floodCount = 0;
  }
  if (nowSeconds < m_pausedUntil) {
    // Read while paused (the connection does not, but a caller may): held for later.
    m_held.insert(m_held.end(), bytes.begin(), bytes.end());
    return true;
  }
  std::size_t consumed = 0;
  if (m_held.empty()) {
    // Whole packets are handled straight from the caller's buffer; only a partial tail is kept.
    const bool ok = HandleStream(bytes, consumed);
    if (!ok) return false;
    m_held.assign(bytes.begin() + static_cast<std::ptrdiff_t>(consumed), bytes.end());
  } else {
    m_held.insert(m_held.end(), bytes.begin(), bytes.end());
    const bool ok = HandleStream(m_held, consumed);
    if (!ok) return false;
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(consumed));
  }
  // An idle session keeps no receive memory.
  if (m_held.empty()) std::vector<uint8_t>().swap(m_held);
  return true;
}

bool Session::HandleStream(std::span<uint8_t> bytes, std::size_t& consumed) {
  std::size_t pos = 0;
  for (;;) {
    const wire::Frame frame = wire::FindFrame(bytes.subspan(pos));
    if (frame.status == wire::FrameStatus::BadLength) {
      consumed = pos;
      return Fail("frame length " + std::to_string(frame.len) + " outside " + std::to_string(HEADER::SIZE) +
                  ".." + std::to_string(HEADER::MAX_PACKET_SIZE));
    }
    if (frame.status == wire::FrameStatus::Incomplete) break;
    if (m_floodCount >= m_context.options.maxPacketsPerSecond) {
      // The bound for this second is reached: the rest waits for the next second. Only a client that
      // stays at the bound second after second is cut off.
      if (m_floodWindowStart != m_lastFullWindow) {
        m_fullWindows = m_floodWindowStart - m_lastFullWindow <= 2.0 ? m_fullWindows + 1 : 1;
        m_lastFullWindow = m_floodWindowStart;
      }
      if (m_fullWindows > m_context.options.floodSeconds) {
        consumed = pos;
        return Fail("more than " + std::to_string(m_context.options.maxPacketsPerSecond) + " packets a second for " +
                    std::to_string(m_context.options.floodSeconds) + " s");
      }
      m_pausedUntil = m_floodWindowStart + 1.0;
      break;
    }
    const std::span<uint8_t> packet = bytes.subspan(pos, frame.len);
    pos += frame.len;
    const int storingBefore = m_storing;
    if (!HandlePacket(packet)) {
      consumed = pos;
      return false;
    }
    if (m_storing > 0) {
      // The rest waits for the answer of this request's storage job. Only more of the same request
      // right behind it, in the lobby, is queued at once (its answers come in order from the worker,
      // and no lobby request changes the state): a client asking many times waits one round, not one
      // each.
      const bool pipelined = m_state == State::Lobby && m_storing > storingBefore && m_storing < kMaxPipelinedJobs &&
                             SamePacketId(packet, bytes.subspan(pos));
      if (!pipelined) break;
    }
  }
  consumed = pos;
  return true;
}

bool Session::HandlePacket(std::span<uint8_t> packet) {
  ++m_floodCount;
  const HEADER header = wire::OpenPacket(packet, m_key);
  return Dispatch(header, packet);
}

struct Session::Route {
  uint16_t pktId;
  unsigned states;  // Bit(state) of every state the request is allowed in
  bool (*run)(Session&, std::span<const uint8_t>);
};

template <class M, auto Handler>
bool Session::Run(Session& session, std::span<const uint8_t> packet) {
  const std::string_view name = wire::C2SName(M::kPacketId);
  RoomService* rooms = session.m_context.rooms;
  constexpr bool forRooms = std::is_member_function_pointer_v<decltype(Handler)> &&
                            std::is_invocable_v<decltype(Handler), RoomService&, Session&, const M&>;
  if constexpr (forRooms) {
    if (!rooms) return session.Fail(std::string(name) + " is not served while " + StateName(session.m_state));
  }
  M message;
  const wire::ParseResult parsed = wire::ParseBody(packet, message);
  if (!parsed.ok) return session.Fail(std::string(name) + " body does not parse: " + parsed.error);
  if constexpr (forRooms) {
    const auto result = (rooms->*Handler)(session, message);
    bool kept = false;
    if constexpr (std::is_same_v<decltype(result), const bool>) {
      kept = result;
    } else {
      kept = result == RoomService::Outcome::Handled;
    }
    if (kept) return true;
    return session.Fail(session.m_closeReason.empty() ? "cut off by the rooms" : session.m_closeReason);
  } else {
    return (session.*Handler)(message);
  }
}

// The server's one dispatch table: every request it serves, in id order, with the session states it
// is allowed in and its handler. The request's id, name and body come from the message list
// (net/wire/message_table.h); a request not listed here is cut off as not served.
const Session::Route* Session::RouteOf(uint16_t pktId) {
  constexpr unsigned kKey = Bit(State::WaitKeyRequest);
  constexpr unsigned kLogin = Bit(State::WaitLogin);
  constexpr unsigned kRegistration = Bit(State::NeedsRegistration);
#define ROUTE(Message, States, Handler) Route{Message::kPacketId, States, &Session::Run<Message, Handler>}
  static constexpr Route kRoutes[] = {
      ROUTE(CS_ENCRYPT_KEY_REQ, kKey, &Session::OnEncryptKeyReq),
      ROUTE(CS_LOGIN_REQ, kLogin, &Session::OnLoginReq),
      ROUTE(CS_MEMBER_REGIST_REQ, kRegistration, &Session::OnMemberRegistReq),
      ROUTE(CS_MEMBER_EDIT_REQ, kInLobby, &Session::OnMemberEditReq),
      ROUTE(CS_MY_BUDDY_ID_REGIST, kInLobby, &Session::OnMyBuddyIdRegist),
      ROUTE(CS_ROOM_MAKE_REQ, kInLobby, &RoomService::OnMakeReq),
      ROUTE(CS_ROOM_JOIN_REQ, kInLobby, &RoomService::OnJoinReq),
      ROUTE(CS_ROOM_MATCH_REQ, kInLobby, &RoomService::OnMatchReq),
      ROUTE(CS_ROOM_EXIT_REQ, kInLobby, &RoomService::OnExitReq),
      ROUTE(CS_ROOM_GAME_START_REQ, kInLobby, &RoomService::OnStartReq),
      ROUTE(CS_GAME_LOAD_FIN, kInLobby, &RoomService::OnLoadFin),
      ROUTE(CS_GAME_GAUGE_ACTION, kInLobby, &RoomService::OnGaugeAction),
      ROUTE(CS_GAME_DICE_ROLL, kInLobby, &RoomService::OnDiceRoll),
      ROUTE(CS_GAME_SELECT_MARKER, kInLobby, &RoomService::OnSelectMarker),
      ROUTE(CS_GAME_TURN_NEXT, kInLobby, &RoomService::OnTurnNext),
      ROUTE(CS_GAME_DICE_AUTO_ROLL, kInLobby, &RoomService::OnAutoRoll),
      ROUTE(CS_ROOM_PLAY_INFO_ALL, kInLobby, &RoomService::OnPlayInfoAll),
      ROUTE(CS_ROOM_CHAT, kInLobby, &RoomService::OnChat),
      ROUTE(CS_PLAY_COM_START, kInLobby, &RoomService::OnComStart),
      ROUTE(CS_PLAY_COM_END, kInLobby, &RoomService::OnComEnd),
      ROUTE(CS_BUDDIES_LIST_REQ, kInLobby, &Session::OnBuddiesListReq),
      ROUTE(CS_BUDDIES_REGIST_REQ, kInLobby, &Session::OnBuddiesRegistReq),
      ROUTE(CS_BUDDIES_ACCEPT_REQ, kInLobby, &Session::OnBuddiesAcceptReq),
      ROUTE(CS_BUDDIES_DELETE_REQ, kInLobby, &Session::OnBuddiesDeleteReq),
      ROUTE(CS_BUDDY_INVITE_REQ, kInLobby, &Session::OnBuddyInviteReq),
      ROUTE(CS_LOBBY_ENTER_REQ, kInLobby, &Session::OnLobbyEnterReq),
      ROUTE(CS_DAILY_BONUS_REQ, kInLobby, &Session::OnDailyBonusReq),
      ROUTE(CS_ADS_REWARD_REQ, kInLobby, &Session::OnAdsRewardReq),
      ROUTE(CS_SPIN_REQ, kInLobby, &Session::OnSpinReq),
      ROUTE(CS_CONNECTACCOUNT_REQ, kInLobby, &Session::OnConnectAccountReq),
      ROUTE(CS_ACCESSORY_INFO, kInLobby, &Session::OnAccessoryInfo),
      ROUTE(CS_ACCESSORY_INVEN_REQ, kInLobby, &Session::OnAccessoryInvenReq),
      ROUTE(CS_ACCESSORY_EQUIP, kInLobby, &Session::OnAccessoryEquip),
      ROUTE(CS_ACCESSORY_BUY, kInLobby, &Session::OnAccessoryBuy),
  };
#undef ROUTE
  for (const Route& route : kRoutes) {
    if (route.pktId == pktId) return &route;
  }
  return nullptr;
}

bool Session::Dispatch(const HEADER& header, std::span<const uint8_t> packet) {
  if (const Route* route = RouteOf(header.pktId)) {
    if ((route->states & Bit(m_state)) == 0) {
      return Fail(std::string(wire::C2SName(header.pktId)) + " is not allowed while " + StateName(m_state));
    }
    return route->run(*this, packet);
  }
  if (wire::IsKnownC2S(header.pktId)) {
    return Fail(std::string(wire::C2SName(header.pktId)) + " is not served while " + StateName(m_state));
  }
  return Fail("unknown message id " + std::to_string(header.pktId));
}

void Session::Send(uint16_t pktId, const IXBinaryWritable& message) {
  // One buffer of the largest packet size per thread serves all sessions on it. The packet is
  // copied to m_output before Send returns, so the next call may overwrite it.
  thread_local std::vector<uint8_t> scratch(HEADER::MAX_PACKET_SIZE);
  const std::size_t n =
      PacketAssembler::AssembleInto(scratch, pktId, ++m_sendNumber, m_key, SimpleCrypt::GetRandomKey(), message);
  // Zero means that nothing was assembled: the answer is logged and dropped, and the session goes
  // on.
  if (n == 0) {
    LogError("session " + std::to_string(m_id) + ": answer " + std::to_string(pktId) + " does not fit a packet");
    return;
  }
  m_output.insert(m_output.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n));
  // Called after the bytes are in m_output, so that the hook finds them there.
  if (m_outputHook) m_outputHook();
}

// Ends the session from outside the handler chain, where nobody waits for the false; the next
// OnReceived sees Closing and returns it.
void Session::Cut(std::string reason) { Fail(std::move(reason)); }

// Closes the session as cut off. Only the first call to Fail or Finish counts, so a later error
// cannot hide the original reason. The constant false lets handlers end with a single return.
bool Session::Fail(std::string reason) {
  if (m_state != State::Closing) {
    m_state = State::Closing;
    m_closeReason = std::move(reason);
    m_wasCut = true;
  }
  return false;
}

// Closes like Fail but leaves m_wasCut false, which marks an orderly end after an answer, such as
// a refused login.
bool Session::Finish(std::string reason) {
  if (m_state != State::Closing) {
    m_state = State::Closing;
    m_closeReason = std::move(reason);
    m_wasCut = false;
  }
  return false;
}

}  // namespace server
