/*
 * Plays the server side of a channel connection with plain sockets, in the same thread as the
 * client under test. TestPeer listens from its constructor on; Accept must then take the
 * connection before ReadPacket and SendBytes can use it. Reading waits in poll first, so a silent
 * client cannot hang a test, and received bytes gather in one buffer until a whole packet is
 * there. UnusedPort and FullListener supply two ways for a connect to fail: refused, or left
 * without an answer.
 */
#include "test_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"

namespace nettest {

namespace {

// Port 0 lets the kernel choose a free port, which getsockname reads back, so no fixed number can
// collide with another program. The caller owns the returned descriptor.
int Listen(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

TestPeer::TestPeer() { m_listen = Listen(&m_port); }

TestPeer::~TestPeer() {
  CloseConnection();
  CloseListener();
}

bool TestPeer::Accept(int timeoutMs) {
  pollfd p{m_listen, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
  if (m_conn < 0) return false;
  // Otherwise the kernel could hold back small sends to join them, and the byte-by-byte test wants
  // each byte to leave at once.
  const int one = 1;
  ::setsockopt(m_conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

// Also true when the client has closed or reset the connection; the recv that follows then returns
// 0 or an error, which ReadPacket treats as no packet.
bool TestPeer::WaitReadable(int timeoutMs) {
  pollfd p{m_conn, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

std::optional<ReceivedPacket> TestPeer::ReadPacket(uint32_t privateKey, int timeoutMs) {
  if (m_conn < 0) return std::nullopt;
  for (;;) {
    // Looks at the held bytes before waiting, so a second packet that came with the first needs no
    // further recv. The time-out applies to each wait, not to the whole packet.
    const wire::Frame frame = wire::FindFrame(m_buffer.Held());
    if (frame.status == wire::FrameStatus::BadLength) return std::nullopt;
    if (frame.status == wire::FrameStatus::Complete) {
      ReceivedPacket packet;
      packet.raw.assign(m_buffer.stream.begin(), m_buffer.stream.begin() + frame.len);
      m_buffer.Consume(frame.len);
      // OpenPacket unscrambles in place, so it gets a copy and raw stays as it travelled.
      Bytes opened = packet.raw;
      packet.header = wire::OpenPacket(opened, privateKey);
      packet.body.assign(opened.begin() + HEADER::SIZE, opened.end());
      return packet;
    }
    if (!WaitReadable(timeoutMs)) return std::nullopt;
    const ssize_t n = ::recv(m_conn, m_buffer.Free().data(), m_buffer.Free().size(), 0);
    if (n <= 0) return std::nullopt;
    m_buffer.Commit(static_cast<std::size_t>(n));
  }
}

// Bytes left over from an earlier read count as not silent, without any wait.
bool TestPeer::Silent(int waitMs) { return m_buffer.size == 0 && !WaitReadable(waitMs); }

void TestPeer::SendBytes(std::span<const uint8_t> bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error instead of a signal that would end the test program.
    const ssize_t n = ::send(m_conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("test peer send failed");
    sent += static_cast<std::size_t>(n);
  }
}

Bytes TestPeer::BuildPacket(const wire::Message& message, uint32_t privateKey, int32_t numbering) {
  Bytes out(HEADER::MAX_PACKET_SIZE);
  out.resize(PacketAssembler::AssembleInto(out, message.PacketId(), numbering, privateKey, 0x0BADF00D, message));
  return out;
}

void TestPeer::CloseConnection() {
  if (m_conn >= 0) ::close(m_conn);
  m_conn = -1;
}

void TestPeer::ResetConnection() {
  if (m_conn < 0) return;
  // Linger on with time 0 makes close send a reset, so it must be set before the close.
  const linger abort{1, 0};
  ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  CloseConnection();
}

void TestPeer::CloseListener() {
  if (m_listen >= 0) ::close(m_listen);
  m_listen = -1;
}

int UnusedPort() {
  int port = 0;
  const int fd = Listen(&port);
  ::close(fd);
  return port;
}

FullListener::FullListener() {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 0) != 0) {
    ::close(m_listen);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  // Connect without accepting until one connect is left hanging: the queue is then full and the
  // kernel drops further connection requests.
  for (int i = 0; i < 32 && !m_full; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    m_fillers.push_back(fd);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    pollfd p{fd, POLLOUT, 0};
    // A finished handshake makes the socket writable, so 300 ms without an event means the request
    // is left hanging. The fillers stay open until the destructor, as the queue must still be full
    // when the test connects.
    if (::poll(&p, 1, 300) == 0) m_full = true;
  }
}

FullListener::~FullListener() {
  for (int fd : m_fillers) ::close(fd);
  if (m_listen >= 0) ::close(m_listen);
}

}  // namespace nettest
