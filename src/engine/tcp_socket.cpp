/*
 * Runs a non-blocking socket behind calls that wait with poll() where they must. Connect() opens a
 * descriptor per address and stores only the one that connected in m_fd, where -1 means closed.
 * Receive() does not wait, while Send() polls for room until its deadline. Hard errors in either
 * go through Fail(), which records the code and closes, so the caller has to Connect() again.
 */
#include "engine/tcp_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll() takes a negative time-out as "wait forever". Fractions are cut
// off: 0.9 ms left gives 0.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Waits for `events` on fd until the deadline; the poll result (0 on time-out).
int PollUntil(int fd, short events, Clock::time_point deadline, short* revents) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, MsLeft(deadline));
    // A signal ended the wait early; the next round polls only for the time still left.
    if (rc < 0 && errno == EINTR) continue;
    if (revents) *revents = p.revents;
    return rc;
  }
}

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_lastError(other.m_lastError),
      m_resolveError(std::move(other.m_resolveError)),
      m_sendTimeoutMs(other.m_sendTimeoutMs) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_lastError = other.m_lastError;
    m_resolveError = std::move(other.m_resolveError);
    m_sendTimeoutMs = other.m_sendTimeoutMs;
  }
  return *this;
}

void TcpSocket::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void TcpSocket::Fail(int error) {
  m_lastError = error;
  Close();
}

bool TcpSocket::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
  Close();
  m_lastError = 0;
  m_resolveError.clear();
  // One deadline covers the whole call: the name lookup and every address tried spend from the
  // same budget.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int gai = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (gai != 0) {
    m_resolveError = std::string("cannot resolve ") + host + ": " + ::gai_strerror(gai);
    m_lastError = EHOSTUNREACH;
    return false;
  }

  int lastError = ETIMEDOUT;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (MsLeft(deadline) <= 0) {
      lastError = ETIMEDOUT;
      break;
    }
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    if (!SetNonBlocking(fd)) {
      // errno is saved before close(), which may overwrite it.
      lastError = errno;
      ::close(fd);
      continue;
    }
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno != EINPROGRESS) {
      lastError = errno;
      ::close(fd);
      continue;
    }
    // EINPROGRESS: the handshake goes on in the background, and the socket turns writable once it
    // has succeeded or failed.
    if (rc != 0) {
      short revents = 0;
      const int ready = PollUntil(fd, POLLOUT, deadline, &revents);
      if (ready <= 0) {
        lastError = ready == 0 ? ETIMEDOUT : errno;
        ::close(fd);
        continue;
      }
      int soError = 0;
      socklen_t len = sizeof soError;
      // Writable alone does not mean connected; SO_ERROR holds the outcome, 0 for success.
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
      if (soError != 0) {
        lastError = soError;
        ::close(fd);
        continue;
      }
    }
    // Turns off Nagle's algorithm, so small writes are not held back to be merged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_fd = fd;
    break;
  }
  ::freeaddrinfo(list);
  if (m_fd < 0) {
    m_lastError = lastError;
    return false;
  }
  return true;
}

bool TcpSocket::IsReadable() const {
  if (m_fd < 0) return false;
  pollfd p{m_fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, 0);
  } while (rc < 0 && errno == EINTR);
  // Hang-up and error count as readable, so that the caller goes on to Receive() and learns of
  // them there.
  return rc > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int TcpSocket::Receive(std::span<std::uint8_t> buffer) {
  if (m_fd < 0) {
    m_lastError = ENOTCONN;
    return -1;
  }
  // recv() with no room would return 0, which reads as the peer having closed.
  if (buffer.empty()) return -1;
  for (;;) {
    const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
    if (n > 0) return static_cast<int>(n);
    if (n == 0) {
      m_lastError = 0;
      Close();
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Not a failure: the socket stays open, and the stored code makes WouldBlock() true.
      m_lastError = errno;
      return -1;
    }
    Fail(errno);
    return -1;
  }
}

bool TcpSocket::Send(std::span<const std::uint8_t> data) {
  if (m_fd < 0) {
    m_lastError = ENOTCONN;
    return false;
  }
  // The deadline is for the whole buffer and is not renewed when part of it goes out.
  const auto deadline = Clock::now() + std::chrono::milliseconds(m_sendTimeoutMs);
  std::size_t sent = 0;
  while (sent < data.size()) {
    // May take only part: if 600 of 1000 bytes fit, the next round sends 400 from offset 600.
    // MSG_NOSIGNAL turns a broken connection into EPIPE instead of a SIGPIPE that could end the
    // process.
    const ssize_t n = ::send(m_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      short revents = 0;
      const int ready = PollUntil(m_fd, POLLOUT, deadline, &revents);
      if (ready > 0 && !(revents & (POLLERR | POLLHUP))) continue;
      Fail(ready == 0 ? ETIMEDOUT : (ready < 0 ? errno : EPIPE));
      return false;
    }
    Fail(n < 0 ? errno : EPIPE);
    return false;
  }
  return true;
}

bool TcpSocket::WouldBlock() const { return m_lastError == EAGAIN || m_lastError == EWOULDBLOCK; }

std::string TcpSocket::LastErrorText() const {
  // Comes first because a failed lookup also sets EHOSTUNREACH, whose text would hide the real
  // cause.
  if (!m_resolveError.empty()) return m_resolveError;
  if (m_lastError == 0) return {};
  return std::strerror(m_lastError);
}

}  // namespace eng
