/*
 * Signs one guest in to the server and, once it is in the lobby, starts over, holds the connection
 * or lets a MatchPlayer play on it. Start connects and sends the key request; Read cuts the byte
 * stream into frames for OnPacket, which acts by m_step and answers through Send. Fail, Finish and
 * DropAndRejoin lead back to Start. m_generation ties connects, reads and delayed work to the
 * connection they began on: Start raises it for each new connection, Fail and DropAndRejoin as
 * soon as the old one is given up.
 */
#include "bot_client.h"

#include <algorithm>
#include <cstring>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"

namespace bot {

namespace {

constexpr uint8_t kGuest = 2;

template <class M>
bool Parse(std::span<const uint8_t> packet, M& m) {
  return wire::ParseBody(packet, m).ok;
}

}  // namespace

// Settings and report are kept by reference and must outlive the bot. The player's callbacks
// capture this, so the object must stay where it was built. Without players m_player stays null,
// and Step::Playing, which uses it untested, is never entered.
BotClient::BotClient(asio::io_context& io, const BotSettings& settings, const BotReport& report, int index)
    : m_io(io), m_settings(settings), m_report(report), m_index(index), m_socket(io), m_in(2 * HEADER::MAX_PACKET_SIZE) {
  if (settings.play.players > 0) {
    m_player = std::make_unique<MatchPlayer>(
        settings.play, report.play, [this](const wire::Message& m) { Send(m); },
        [this](double s, std::function<void()> f) { Later(s, std::move(f)); }, [this] { DropAndRejoin(); });
  }
}

// Runs f only if the connection it was asked on is still the current one. The handler holds the
// shared timer, which keeps it alive until it fires.
void BotClient::Later(double seconds, std::function<void()> f) {
  const uint64_t generation = m_generation;
  auto timer = std::make_shared<asio::steady_timer>(
      m_io, std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
  timer->async_wait([this, timer, generation, f = std::move(f)](const asio::error_code& e) {
    if (e || m_stopped || generation != m_generation) return;
    f();
  });
}

void BotClient::DropAndRejoin() {
  // Gone mid-match: the connection closes, and the bot signs in again a moment later to rejoin.
  ++m_generation;
  // m_lostInMatch is left alone: a drop made on purpose does not by itself start the reconnect
  // clock, as a loss seen by Fail does.
  m_step = Step::Connecting;
  asio::error_code ec;
  m_socket.close(ec);
  auto timer = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(100));
  timer->async_wait([this, timer](const asio::error_code&) { Start(); });
}

void BotClient::Start() {
  if (m_stopped) return;
  asio::error_code ec;
  m_socket.close(ec);
  m_socket = asio::ip::tcp::socket(m_io);
  // Bytes and unsent packets of the previous connection must not leak into this one; a leftover
  // half frame would shift the framing of all that follows.
  m_inSize = 0;
  m_out.clear();
  m_sending.clear();
  m_writing = false;
  // The key request goes out before the server has given a key, so the last connection's key must
  // be gone by then.
  m_key = 0;
  m_step = Step::Connecting;
  m_started = std::chrono::steady_clock::now();
  const uint64_t generation = ++m_generation;
  m_socket.async_connect(m_settings.server, [this, generation](const asio::error_code& e) {
    if (m_stopped || generation != m_generation) return;
    if (e) {
      Fail("connect: " + e.message());
      return;
    }
    asio::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    m_step = Step::Key;
    CS_ENCRYPT_KEY_REQ req;
    req.iClientPacketVersion = m_settings.packetVersion;
    Send(req);
    Read();
  });
}

void BotClient::StartAt(std::chrono::steady_clock::time_point when) {
  auto timer = std::make_shared<asio::steady_timer>(m_io, when);
  timer->async_wait([this, timer](const asio::error_code&) { Start(); });
}

// Final: m_stopped is never cleared, so a retry or paced start that fires later returns at the top
// of Start.
void BotClient::Stop() {
  m_stopped = true;
  asio::error_code ec;
  m_socket.close(ec);
}

void BotClient::Send(const wire::Message& message) {
  const uint16_t id = message.PacketId();
  uint8_t packet[HEADER::MAX_PACKET_SIZE];
  // Counted up before use, so the first packet carries number 1. The value mixed from it differs
  // per packet but repeats from run to run: number 1 gives 0x2468ACE1.
  ++m_number;
  const std::size_t n =
      PacketAssembler::AssembleInto(packet, id, m_number, m_key, 0x2468ACE0u ^ static_cast<uint32_t>(m_number), message);
  m_out.insert(m_out.end(), packet, packet + n);
  StartWrite();
}

// Keeps one write in flight, since overlapping async_write calls could interleave their bytes.
// m_sending must stay untouched until the write completes, so packets sent meanwhile gather in
// m_out and leave together in the next write.
void BotClient::StartWrite() {
  if (m_writing || m_out.empty()) return;
  m_sending.swap(m_out);
  m_out.clear();
  m_writing = true;
  const uint64_t generation = m_generation;
  asio::async_write(m_socket, asio::buffer(m_sending), [this, generation](const asio::error_code& e, std::size_t) {
    m_writing = false;
    m_sending.clear();
    if (e || m_stopped || generation != m_generation) return;
    StartWrite();
  });
}

void BotClient::Read() {
  const uint64_t generation = m_generation;
  // Reads behind the m_inSize bytes kept from last time, so a frame split over several reads is
  // completed in place.
  m_socket.async_read_some(asio::buffer(m_in.data() + m_inSize, m_in.size() - m_inSize),
                           [this, generation](const asio::error_code& e, std::size_t n) {
    if (m_stopped || generation != m_generation) return;
    if (e) {
      if (m_step != Step::Idle) Fail("connection lost: " + e.message());
      return;
    }
    m_inSize += n;
    std::size_t pos = 0;
    for (;;) {
      const wire::Frame frame = wire::FindFrame(std::span<const uint8_t>(m_in.data() + pos, m_inSize - pos));
      if (frame.status == wire::FrameStatus::BadLength) {
        Fail("bad frame from the server");
        return;
      }
      if (frame.status == wire::FrameStatus::Incomplete) break;
      const std::span<uint8_t> packet(m_in.data() + pos, frame.len);
      pos += frame.len;
      const Step before = m_step;
      // m_key is read anew for each frame: if the key answer and another packet arrive in one
      // read, the second is already opened with the new key.
      OnPacket(wire::OpenPacket(packet, m_key), packet);
      // OnPacket may have ended this connection through Fail, Finish or DropAndRejoin. Going on
      // would handle further frames, or start another read, on a socket about to be replaced. The
      // Connecting test is needed because a Finish that restarts at once leaves m_generation
      // unchanged.
      if (m_step == Step::Idle || (before != Step::Holding && m_step == Step::Connecting) ||
          generation != m_generation) {
        return;
      }
    }
    // Moves the incomplete rest to the front: of 50 bytes holding one 30-byte frame, 20 stay. The
    // ranges may overlap, hence memmove.
    std::memmove(m_in.data(), m_in.data() + pos, m_inSize - pos);
    m_inSize -= pos;
    Read();
  });
}

// The sign-in's state machine: each step waits for its own answer, then sends the next request.
void BotClient::OnPacket(const HEADER& header, std::span<const uint8_t> packet) {
  const std::string id = m_settings.idPrefix + "-" + std::to_string(m_index);
  switch (m_step) {
    case Step::Key: {
      SC_ENCRYPT_KEY_RES res;
      if (header.pktId != res.kPacketId) return;
      if (!Parse(packet, res) || res.sErrorCode != 0) return Fail("key refused: " + std::to_string(res.sErrorCode));
      m_key = res.iEncryptKey;
      m_step = Step::Login;
      CS_LOGIN_REQ login;
      login.bFlatformType = kGuest;
      login.szFlatformId = id;
      Send(login);
      return;
    }
    case Step::Login: {
      SC_LOGIN_RES res;
      if (header.pktId != res.kPacketId) return;
      if (!Parse(packet, res)) return Fail("login answer does not parse");
      if (res.sErrorCode == 1) {
        m_step = Step::Register;
        m_nicknameTry = 0;
      } else if (res.sErrorCode != 0) {
        return Fail("login refused: " + std::to_string(res.sErrorCode));
      } else {
        m_registered = false;
        if (m_player) m_player->SetUid(res.userBasicInfo.iUid);
        m_step = Step::Lobby;
        Send(CS_LOBBY_ENTER_REQ{});
        return;
      }
      // Login code 1 leads here: the packet is still the login answer, so the register case skips
      // its own answer handling and sends the first registration.
      [[fallthrough]];
    }
    case Step::Register: {
      if (m_step == Step::Register && header.pktId == SC_MEMBER_REGIST_RES::kPacketId) {
        SC_MEMBER_REGIST_RES res;
        if (!Parse(packet, res)) return Fail("registration answer does not parse");
        if (res.sErrorCode == 0) {
          m_registered = true;
          if (m_player) m_player->SetUid(res.userBasicInfo.iUid);
          m_step = Step::Lobby;
          Send(CS_LOBBY_ENTER_REQ{});
          return;
        }
        // Code 1 is retried under another nickname, up to five times. For prefix "bot" and index 7
        // the names are bot7, then bot7x1 to bot7x5; the sixth refusal fails the sign-in.
        if (res.sErrorCode != 1 || ++m_nicknameTry > 5) return Fail("registration refused: " + std::to_string(res.sErrorCode));
      } else if (header.pktId != SC_LOGIN_RES::kPacketId) {
        return;
      }
      CS_MEMBER_REGIST_REQ reg;
      reg.bFlatformType = kGuest;
      reg.szPlatformId = id;
      reg.szNickname = m_settings.idPrefix.substr(0, 6) + std::to_string(m_index) +
                       (m_nicknameTry > 0 ? "x" + std::to_string(m_nicknameTry) : "");
      reg.szNationCode = "KR";
      reg.bAvatarIcon = 1;
      Send(reg);
      return;
    }
    case Step::Lobby: {
      if (m_player && header.pktId != SC_LOBBY_ENTER_RES::kPacketId) {
        m_player->OnPacket(header, packet);  // a rejoin notice arrives before the lobby answer
        return;
      }
      if (header.pktId != SC_LOBBY_ENTER_RES::kPacketId) return;
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
      if (m_report.signedIn) m_report.signedIn(ms, m_registered);
      m_failStreak = 0;
      if (m_player) {
        m_step = Step::Playing;
        m_holding = true;
        // Must run before the InMatch test: without a rejoin notice it clears the player's match
        // state.
        m_player->OnLobby();
        // Back, but the match it lost had ended meanwhile: no reconnect time to report.
        if (!m_player->InMatch()) m_lostInMatch.reset();
        return;
      }
      Finish();
      return;
    }
    case Step::Playing:
      if (header.pktId == SC_ROOM_PLAY_INFO::kPacketId && m_lostInMatch) {
        if (m_report.reconnected) {
          m_report.reconnected(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *m_lostInMatch).count());
        }
        m_lostInMatch.reset();
      }
      m_player->OnPacket(header, packet);
      return;
    default:
      return;
  }
}

void BotClient::Finish() {
  if (m_settings.hold) {
    m_step = Step::Holding;
    m_holding = true;
    return;
  }
  // Tells Read's loop to stop once OnPacket returns.
  m_step = Step::Connecting;
  const auto next = m_started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(m_settings.interval));
  // With an interval of 2 s, a sign-in that took 0.3 s is followed by the next 1.7 s later; one
  // that took 2.5 s at once. Start is posted, not called, because Read's loop is still working on
  // the buffer and socket that Start resets.
  if (m_settings.interval <= 0 || next <= std::chrono::steady_clock::now()) {
    asio::post(m_io, [this] { Start(); });
    return;
  }
  // Paced: the next sign-in starts one interval after this one started; the old connection closes now.
  ++m_generation;
  asio::error_code ec;
  m_socket.close(ec);
  auto timer = std::make_shared<asio::steady_timer>(m_io, next);
  timer->async_wait([this, timer](const asio::error_code&) { Start(); });
}

// Reports the reason, drops the connection and plans a retry. The waits double from 200 ms to 3200
// ms; the next step, 200 << 5 = 6400, is cut to 5000 and stays there until a lobby answer resets
// m_failStreak.
void BotClient::Fail(const std::string& reason) {
  if (m_report.failed) m_report.failed(reason);
  // Only the first loss sets the time, so failed retries count towards the reconnect time instead
  // of restarting it.
  if (!m_lostInMatch && InMatch()) m_lostInMatch = std::chrono::steady_clock::now();
  m_step = Step::Idle;
  ++m_generation;
  asio::error_code ec;
  m_socket.close(ec);
  if (m_stopped) return;
  // Try again a little later, so a refusing server is not hammered: 0.2 s, 0.4 s ... at most 5 s.
  const int wait = std::min(5000, 200 << std::min(m_failStreak++, 5));
  auto timer = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(wait));
  timer->async_wait([this, timer](const asio::error_code&) { Start(); });
}

}  // namespace bot
