/*
 * Tests the socket class against a real listener on the loopback interface, all in one thread.
 * Connect can return before Accept is called because the kernel completes the handshake and queues
 * the connection. The far end is driven with raw system calls, so each test decides exactly what
 * arrives and when the peer closes. Waits for a connection or for readable data have a limit, so a
 * missing event becomes a failure and not a hang.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/tcp_socket.h"

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
class Listener {
 public:
  // The port is left at 0 so that the kernel picks a free one, and getsockname reads it back. The
  // checks are EXPECT because ASSERT macros return from the function, which a constructor does not
  // allow.
  explicit Listener(int backlog = 16) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(m_fd, backlog), 0);
    socklen_t len = sizeof a;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~Listener() { Close(); }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Makes a second Close do nothing. Otherwise the destructor could close a descriptor number
    // that has since been given to something else.
    m_fd = -1;
  }
  // Waits (bounded) for one connection.
  int Accept() {
    pollfd p{m_fd, POLLIN, 0};
    // Both a time-out after five seconds and a poll error give -1. The caller owns a descriptor
    // that is returned.
    if (::poll(&p, 1, 5000) <= 0) return -1;
    return ::accept(m_fd, nullptr, nullptr);
  }
  std::uint16_t port() const { return m_port; }

 private:
  int m_fd = -1;
  std::uint16_t m_port = 0;
};

// Polls `sock` until it is readable, for at most a few seconds.
bool WaitReadable(const eng::TcpSocket& sock) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // IsReadable does not wait, hence the short sleep. A close by the peer also counts as readable,
  // which the tests use to wait for it.
  while (!sock.IsReadable()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(TcpSocket, ExchangesBytesAndSeesThePeerClose) {
  Listener listener;
  eng::TcpSocket sock;
  ASSERT_TRUE(sock.Connect("127.0.0.1", listener.port(), 5000)) << sock.LastErrorText();
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);

  EXPECT_FALSE(sock.IsReadable());  // nothing sent yet: the zero-wait test says so at once
  std::uint8_t buf[64];
  // Here -1 together with WouldBlock means no data yet and leaves the connection up; a closed peer
  // gives 0 instead.
  EXPECT_EQ(sock.Receive(buf), -1);
  EXPECT_TRUE(sock.WouldBlock());
  EXPECT_TRUE(sock.IsConnected());

  // The bytes 0 and 255 would be lost or altered by code that treats the data as text or as signed
  // characters.
  const std::vector<std::uint8_t> hello{'h', 'e', 'l', 'l', 'o', 0, 255};
  ASSERT_TRUE(sock.Send(hello));
  std::uint8_t got[16] = {};
  std::size_t n = 0;
  // TCP does not keep message borders, so the seven bytes may arrive in several pieces.
  while (n < hello.size()) {
    const ssize_t r = ::recv(peer, got + n, sizeof got - n, 0);
    ASSERT_GT(r, 0);
    n += static_cast<std::size_t>(r);
  }
  EXPECT_TRUE(std::equal(hello.begin(), hello.end(), got));

  ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
  ASSERT_TRUE(WaitReadable(sock));
  EXPECT_EQ(sock.Receive(buf), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "abc");

  ::close(peer);
  ASSERT_TRUE(WaitReadable(sock));
  EXPECT_EQ(sock.Receive(buf), 0);
  EXPECT_FALSE(sock.IsConnected());
  EXPECT_FALSE(sock.Send(hello));
  EXPECT_EQ(sock.LastError(), ENOTCONN);
}

TEST(TcpSocket, ResolvesHostNamesAndTriesEachAddress) {
  Listener listener;  // IPv4 only; "localhost" may resolve to ::1 first
  eng::TcpSocket sock;
  ASSERT_TRUE(sock.Connect("localhost", listener.port(), 5000)) << sock.LastErrorText();
  EXPECT_GE(listener.Accept(), 0);
}

TEST(TcpSocket, AClosedPortIsRefused) {
  std::uint16_t port = 0;
  {
    // Binding and closing yields a port that was free a moment ago, which is more dependable than
    // a fixed number.
    Listener l;
    port = l.port();
  }  // closed again: nothing listens there now
  eng::TcpSocket sock;
  EXPECT_FALSE(sock.Connect("127.0.0.1", port, 5000));
  EXPECT_EQ(sock.LastError(), ECONNREFUSED);
  EXPECT_FALSE(sock.IsConnected());
  EXPECT_FALSE(sock.LastErrorText().empty());
}

TEST(TcpSocket, ConnectGivesUpAtItsTimeOut) {
  // A listener that never accepts, with the smallest backlog: once its queue is full the kernel
  // drops further connection requests, so a connect can only wait.
  Listener listener(0);
  std::vector<int> fillers;
  bool full = false;
  // Non-blocking connects fill the queue one by one. A socket that becomes writable has finished
  // its attempt; the first that does not within 300 ms shows the queue is full.
  for (int i = 0; i < 32 && !full; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(listener.port());
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 300) == 0) full = true;  // this one is left hanging: the queue is full
    // Kept open until the timed Connect is over, with the hanging one included. Both ways out of
    // the test close them all.
    fillers.push_back(fd);
  }
  if (!full) {
    for (int fd : fillers) ::close(fd);
    GTEST_SKIP() << "this kernel accepted every connection; cannot provoke a connect time-out";
  }
  eng::TcpSocket sock;
  EXPECT_FALSE(sock.Connect("127.0.0.1", listener.port(), 300));
  EXPECT_EQ(sock.LastError(), ETIMEDOUT);
  EXPECT_FALSE(sock.IsConnected());
  for (int fd : fillers) ::close(fd);
}

TEST(TcpSocket, UnconnectedSocketReportsNotConnected) {
  eng::TcpSocket sock;
  std::uint8_t buf[4];
  EXPECT_FALSE(sock.IsReadable());
  EXPECT_EQ(sock.Receive(buf), -1);
  EXPECT_EQ(sock.LastError(), ENOTCONN);
  // A real byte is sent, so the failure comes from the missing connection and not from empty
  // input.
  const std::uint8_t one = 1;
  EXPECT_FALSE(sock.Send(std::span<const std::uint8_t>(&one, 1)));
}

TEST(TcpSocket, MovingHandsTheConnectionOver) {
  Listener listener;
  eng::TcpSocket a;
  ASSERT_TRUE(a.Connect("127.0.0.1", listener.port(), 5000));
  // The move must leave exactly one owner, or both destructors would close the same descriptor.
  eng::TcpSocket b = std::move(a);
  EXPECT_FALSE(a.IsConnected());  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_TRUE(b.IsConnected());
}

}  // namespace
