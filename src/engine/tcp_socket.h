#pragma once

// A TCP client socket (POSIX). Connect resolves the host, connects without blocking for longer than
// the time-out, and leaves the socket non-blocking. Main thread only.

#include <cstdint>
#include <span>
#include <string>

namespace eng {

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Tries each resolved address until one connects within what is left of timeoutMs. Closes any
  // earlier connection first. On failure LastError() is ETIMEDOUT, ECONNREFUSED, ... (or
  // EAI_* text for a failed resolution: see LastErrorText()).
  bool Connect(const std::string& host, std::uint16_t port, int timeoutMs);
  bool IsConnected() const { return m_fd >= 0; }

  // Zero-wait test: true when Receive would not block (data, end of stream or an error waiting).
  bool IsReadable() const;
  // Bytes read (> 0); 0 when the peer closed the connection (the socket is then closed); -1 when
  // nothing is there yet (WouldBlock()) or on an error (LastError(); the socket is then closed).
  int Receive(std::span<std::uint8_t> buffer);
  // Sends everything, waiting up to the send time-out for room; false (socket closed) otherwise.
  bool Send(std::span<const std::uint8_t> data);
  void Close();

  void SetSendTimeoutMs(int ms) { m_sendTimeoutMs = ms; }
  int LastError() const { return m_lastError; }
  std::string LastErrorText() const;
  bool WouldBlock() const;
  // True when the last Connect failed because the host name could not be resolved.
  bool ResolveFailed() const { return !m_resolveError.empty(); }
  int fd() const { return m_fd; }

 private:
  void Fail(int error);

  int m_fd = -1;
  int m_lastError = 0;
  std::string m_resolveError;
  int m_sendTimeoutMs = 5000;
};

}  // namespace eng
