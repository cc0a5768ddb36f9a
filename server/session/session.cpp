#include "session/session.h"

#include "log/log.h"
#include "rooms/room_service.h"
#include "net/wire/messages.h"
#include "net/wire/message_ids.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"
#include "net/wire/simple_crypt.h"

namespace server {

namespace {

constexpr unsigned Bit(Session::State s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kInLobby = Bit(Session::State::Lobby);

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
    if (!HandlePacket(packet)) {
      consumed = pos;
      return false;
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

template <class M>
bool Session::Handle(std::span<const uint8_t> packet, unsigned allowedStates, bool (Session::*handler)(const M&)) {
  const std::string_view name = wire::C2SName(M::kPacketId);
  if ((allowedStates & Bit(m_state)) == 0) {
    return Fail(std::string(name) + " is not allowed while " + StateName(m_state));
  }
  M message;
  const wire::ParseResult parsed = wire::ParseBody(packet, message);
  if (!parsed.ok) return Fail(std::string(name) + " body does not parse: " + parsed.error);
  return (this->*handler)(message);
}

bool Session::Dispatch(const HEADER& header, std::span<const uint8_t> packet) {
  switch (static_cast<C2S>(header.pktId)) {
    case C2S::CS_ENCRYPT_KEY_REQ:
      return Handle(packet, Bit(State::WaitKeyRequest), &Session::OnEncryptKeyReq);
    case C2S::CS_LOGIN_REQ:
      return Handle(packet, Bit(State::WaitLogin), &Session::OnLoginReq);
    case C2S::CS_MEMBER_REGIST_REQ:
      return Handle(packet, Bit(State::NeedsRegistration), &Session::OnMemberRegistReq);
    case C2S::CS_MEMBER_EDIT_REQ:
      return Handle(packet, kInLobby, &Session::OnMemberEditReq);
    case C2S::CS_MY_BUDDY_ID_REGIST:
      return Handle(packet, kInLobby, &Session::OnMyBuddyIdRegist);
    case C2S::CS_LOBBY_ENTER_REQ:
      return Handle(packet, kInLobby, &Session::OnLobbyEnterReq);
    case C2S::CS_CONNECTACCOUNT_REQ:
      return Handle(packet, kInLobby, &Session::OnConnectAccountReq);
    case C2S::CS_ACCESSORY_INVEN_REQ:
      return Handle(packet, kInLobby, &Session::OnAccessoryInvenReq);
    case C2S::CS_BUDDIES_LIST_REQ:
      return Handle(packet, kInLobby, &Session::OnBuddiesListReq);
    case C2S::CS_BUDDIES_REGIST_REQ:
      return Handle(packet, kInLobby, &Session::OnBuddiesRegistReq);
    case C2S::CS_BUDDIES_ACCEPT_REQ:
      return Handle(packet, kInLobby, &Session::OnBuddiesAcceptReq);
    case C2S::CS_BUDDIES_DELETE_REQ:
      return Handle(packet, kInLobby, &Session::OnBuddiesDeleteReq);
    case C2S::CS_BUDDY_INVITE_REQ:
      return Handle(packet, kInLobby, &Session::OnBuddyInviteReq);
    case C2S::CS_DAILY_BONUS_REQ:
      return Handle(packet, kInLobby, &Session::OnDailyBonusReq);
    case C2S::CS_ADS_REWARD_REQ:
      return Handle(packet, kInLobby, &Session::OnAdsRewardReq);
    case C2S::CS_SPIN_REQ:
      return Handle(packet, kInLobby, &Session::OnSpinReq);
    case C2S::CS_ACCESSORY_INFO:
      return Handle(packet, kInLobby, &Session::OnAccessoryInfo);
    case C2S::CS_ACCESSORY_EQUIP:
      return Handle(packet, kInLobby, &Session::OnAccessoryEquip);
    case C2S::CS_ACCESSORY_BUY:
      return Handle(packet, kInLobby, &Session::OnAccessoryBuy);
    default:
      break;
  }
  if (m_context.rooms && m_state == State::Lobby) {
    switch (m_context.rooms->Dispatch(*this, header.pktId, packet)) {
      case RoomService::Outcome::Handled: return true;
      case RoomService::Outcome::Cut: return Fail(m_closeReason.empty() ? "cut off by the rooms" : m_closeReason);
      case RoomService::Outcome::NotMine: break;
    }
  }
  if (wire::IsKnownC2S(header.pktId)) {
    return Fail(std::string(wire::C2SName(header.pktId)) + " is not served while " + StateName(m_state));
  }
  return Fail("unknown message id " + std::to_string(header.pktId));
}

void Session::Send(uint16_t pktId, const IXBinaryWritable& message) {
  thread_local std::vector<uint8_t> scratch(HEADER::MAX_PACKET_SIZE);
  const std::size_t n =
      PacketAssembler::AssembleInto(scratch, pktId, ++m_sendNumber, m_key, SimpleCrypt::GetRandomKey(), message);
  if (n == 0) {
    LogError("session " + std::to_string(m_id) + ": answer " + std::to_string(pktId) + " does not fit a packet");
    return;
  }
  m_output.insert(m_output.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n));
  if (m_outputHook) m_outputHook();
}

void Session::Cut(std::string reason) { Fail(std::move(reason)); }

bool Session::Fail(std::string reason) {
  if (m_state != State::Closing) {
    m_state = State::Closing;
    m_closeReason = std::move(reason);
    m_wasCut = true;
  }
  return false;
}

bool Session::Finish(std::string reason) {
  if (m_state != State::Closing) {
    m_state = State::Closing;
    m_closeReason = std::move(reason);
    m_wasCut = false;
  }
  return false;
}

}  // namespace server
