#pragma once

// A raw protocol client for the server's tests: a blocking loopback socket with bounded waits, packets
// built and read with the shared wire library exactly as the game client builds them, and the raw
// bytes a hostile client would send.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"

namespace servertest {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

struct Packet {
  HEADER header;
  Bytes bytes;  // the whole packet, body unscrambled
};

class WireClient {
 public:
  // Connects to 127.0.0.1:port; receiveBuffer > 0 shrinks the socket's receive buffer first.
  explicit WireClient(uint16_t port, int receiveBuffer = 0) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) throw std::runtime_error("socket failed");
    if (receiveBuffer > 0) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(m_fd);
      throw std::runtime_error("connect to 127.0.0.1:" + std::to_string(port) + " failed");
    }
  }
  ~WireClient() {
    if (m_fd >= 0) ::close(m_fd);
  }
  WireClient(const WireClient&) = delete;
  WireClient& operator=(const WireClient&) = delete;

  void SetKey(uint32_t key) { m_key = key; }
  // The client's own port of the connection.
  uint16_t localPort() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
  }
  uint32_t key() const { return m_key; }
  int fd() const { return m_fd; }

  // Sends bytes as they are; false when the connection refuses them (closed by the server).
  bool SendRaw(std::span<const uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // A packet as the game client assembles it, scrambled with the key agreed (if any).
  static Bytes Assemble(uint16_t id, const IXBinaryWritable& message, uint32_t key, int32_t number = 1) {
    const auto packet = PacketAssembler::AssemblePacket(id, number, key, message);
    if (!packet) throw std::runtime_error("message does not fit a packet");
    const auto b = packet->bytes();
    return Bytes(b.begin(), b.end());
  }
  template <class M>
  bool Send(const M& message) {
    return SendRaw(Assemble(M::kPacketId, message, m_key, ++m_number));
  }

  // The next complete packet; none when nothing complete arrives in time or the connection closed.
  std::optional<Packet> Receive(std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const wire::Frame frame = wire::FindFrame(m_held);
      if (frame.status == wire::FrameStatus::BadLength) return std::nullopt;
      if (frame.status == wire::FrameStatus::Complete) {
        Packet p;
        p.bytes.assign(m_held.begin(), m_held.begin() + frame.len);
        m_held.erase(m_held.begin(), m_held.begin() + frame.len);
        p.header = wire::OpenPacket(p.bytes, m_key);
        return p;
      }
      if (!ReadSome(deadline)) return std::nullopt;
    }
  }
  // The next packet parsed as M; none when it does not come, has another id or does not parse.
  template <class M>
  std::optional<M> Expect(std::chrono::milliseconds timeout = 5s) {
    const auto p = Receive(timeout);
    if (!p || p->header.pktId != M::kPacketId) return std::nullopt;
    M m;
    if (!wire::ParseBody(p->bytes, m).ok) return std::nullopt;
    return m;
  }
  // The next message of type M, reading past up to `within` others (pushes that may come in
  // between); none when it does not come in time or does not parse.
  template <class M>
  std::optional<M> Next(int within = 30) {
    for (int i = 0; i < within; ++i) {
      const auto p = Receive();
      if (!p) return std::nullopt;
      if (p->header.pktId != M::kPacketId) continue;
      M m;
      if (!wire::ParseBody(p->bytes, m).ok) return std::nullopt;
      return m;
    }
    return std::nullopt;
  }
  // True when the server closes the connection within the time (everything before is read past).
  bool WaitClosed(std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      m_held.clear();
      if (!ReadSome(deadline)) return m_closed;
    }
  }
  bool closed() const { return m_closed; }

  // The usual steps.
  std::optional<SC_ENCRYPT_KEY_RES> KeyExchange(int32_t packetVersion = 1) {
    CS_ENCRYPT_KEY_REQ req;
    req.iClientPacketVersion = packetVersion;
    if (!Send(req)) return std::nullopt;
    auto res = Expect<SC_ENCRYPT_KEY_RES>();
    if (res && res->sErrorCode == 0) m_key = res->iEncryptKey;
    return res;
  }
  std::optional<SC_LOGIN_RES> Login(uint8_t type, const std::string& id) {
    CS_LOGIN_REQ req;
    req.bFlatformType = type;
    req.szFlatformId = id;
    if (!Send(req)) return std::nullopt;
    return Expect<SC_LOGIN_RES>();
  }
  std::optional<SC_MEMBER_REGIST_RES> Register(uint8_t type, const std::string& id, const std::string& nickname,
                                               const std::string& nation = "KR", uint8_t avatar = 1) {
    CS_MEMBER_REGIST_REQ req;
    req.bFlatformType = type;
    req.szPlatformId = id;
    req.szNickname = nickname;
    req.szNationCode = nation;
    req.bAvatarIcon = avatar;
    if (!Send(req)) return std::nullopt;
    return Expect<SC_MEMBER_REGIST_RES>();
  }
  std::optional<SC_LOBBY_ENTER_RES> EnterLobby() {
    if (!Send(CS_LOBBY_ENTER_REQ{})) return std::nullopt;
    return Expect<SC_LOBBY_ENTER_RES>();
  }

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (m_closed) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    uint8_t buffer[16384];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      m_closed = true;
      return false;
    }
    m_held.insert(m_held.end(), buffer, buffer + n);
    return true;
  }

  int m_fd = -1;
  uint32_t m_key = 0;
  int32_t m_number = 0;
  Bytes m_held;
  bool m_closed = false;
};

// Login types of the login messages.
inline constexpr uint8_t kPcId = 1;
inline constexpr uint8_t kGuest = 2;
inline constexpr uint8_t kFacebook = 3;
inline constexpr uint8_t kGoogle = 4;

}  // namespace servertest
