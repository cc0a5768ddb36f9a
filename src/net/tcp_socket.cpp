/*
 * Moves bytes between an engine socket and a subclass that understands packets. Poll reads into
 * the free tail of m_recvBuf, and DrainBuffer then offers the front of that buffer to OnRead until
 * no complete packet is left; ProcessReceived enters the same path without a socket. A connection
 * ends either quietly through Disconnect or once through Close, which reports to OnClose. Both
 * empty the buffer, so bytes of one connection never reach the next.
 */
#include "net/tcp_socket.h"

#include <cerrno>
#include <exception>

#include "engine/tcp_socket.h"
#include "util/debug_util.h"
#include "util/string_util.h"

TCPSocket::TCPSocket() : m_recvBuf(std::make_unique<ReceiveBuffer>()) {}

// Defined here because the header only forward-declares eng::TcpSocket, and unique_ptr needs the
// complete type to delete it.
TCPSocket::~TCPSocket() = default;

bool TCPSocket::IsConnected() const { return m_sock && m_sock->IsConnected(); }

bool TCPSocket::Connect(const std::string& host, int port, int timeoutSec) {
  // Checked before the cast to uint16_t below, which would turn 65537 into port 1.
  if (port <= 0 || port > 65535) {
    OnErrorMessage(StringUtil::Format(">> connect to {0}:{1} failed. ErrorCode:{2}", host, port, "bad port"));
    return false;
  }
  try {
    if (!m_sock) m_sock = std::make_unique<eng::TcpSocket>();
    const int timeoutMs = timeoutSec > 0 ? timeoutSec * 1000 : 0;
    if (m_sock->Connect(host, static_cast<uint16_t>(port), timeoutMs)) {
      m_recvBuf->Clear();
      return true;
    }
    // A failed name lookup goes to the log only; the caller learns of it from the false result,
    // not through OnErrorMessage.
    if (m_sock->ResolveFailed()) {
      DebugUtil::Error("SocketManager.GetIPAddress Error\n{0}", m_sock->LastErrorText());
      DebugUtil::Warning("[SocketManager:AddConnection] Unknown Server Address - {0}", host);
      return false;
    }
    if (m_sock->LastError() == ETIMEDOUT) {
      OnErrorMessage(StringUtil::Format(">> connect to {0}:{1} time out.", host, port));
    } else {
      OnErrorMessage(StringUtil::Format(">> connect to {0}:{1} failed. ErrorCode:{2}", host, port,
                                        m_sock->LastError()));
    }
  } catch (const std::exception& e) {
    OnErrorMessage(StringUtil::Format(">> connect to {0}:{1} failed. ErrorCode:{2}", host, port, e.what()));
  }
  return false;
}

// Leaves m_isClosed and m_closeCode alone, so a later first Close still reports to OnClose.
void TCPSocket::Disconnect(bool /*reuse: the socket object can always connect again*/) {
  if (!IsConnected()) return;
  m_sock->Close();
  m_recvBuf->Clear();  // nothing of the old connection is dispatched any more
}

void TCPSocket::Close(int errCode) {
  if (m_isClosed) return;
  // Set before any callback runs, so a Close made from inside OnClose returns at once, and
  // DrainBuffer sees that the packet it just handled ended the connection.
  m_isClosed = true;
  m_closeCode = errCode;
  try {
    if (IsConnected()) m_sock->Close();
    m_recvBuf->Clear();
    OnClose(errCode);
  } catch (const std::exception& e) {
    OnErrorMessage(e.what());
  }
}

void TCPSocket::Send(const uint8_t* data, int dataLen) {
  if (!IsConnected()) {
    OnErrorMessage(">> TCPSocket::Send() : socket is not connected.");
    return;
  }
  if (dataLen <= 0) return;
  if (!m_sock->Send(std::span<const uint8_t>(data, static_cast<std::size_t>(dataLen)))) {
    OnErrorMessage(m_sock->LastErrorText());
  }
}

void TCPSocket::Poll() {
  if (!IsConnected()) return;
  try {
    if (!m_sock->IsReadable()) return;
    std::span<uint8_t> free = m_recvBuf->Free();
    if (free.empty()) {
      // Cannot happen (OnRead never leaves a full buffer); a stuck stream is unusable.
      m_recvBuf->Clear();
      free = m_recvBuf->Free();
    }
    const int received = m_sock->Receive(free);
    // The span is not empty here, so zero means the end of the stream and not a read of no bytes.
    if (received == 0) {
      Close(ToCode(SOCKET_ERROR::unknown));
      return;
    }
    if (received < 0) {
      if (m_sock->WouldBlock()) return;
      // Fetched before OnErrorMessage, whose subclass code might use the socket and change the
      // last error.
      const int code = m_sock->LastError();
      OnErrorMessage(StringUtil::Format(">> TCPSocket.Poll() : ErrorCode : {0}", code));
      Close(code);
      return;
    }
    m_recvBuf->Commit(static_cast<std::size_t>(received));
    DrainBuffer();
  } catch (const std::exception& e) {
    OnErrorMessage(e.what());
  }
}

void TCPSocket::ProcessReceived(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && !m_isClosed) {
    const std::size_t taken = m_recvBuf->Append(bytes);
    bytes = bytes.subspan(taken);
    DrainBuffer();
    if (taken == 0) {  // a full buffer that OnRead would not consume: unusable
      m_recvBuf->Clear();
    }
  }
}

void TCPSocket::DrainBuffer() {
  // With 50 bytes holding two packets of 20, OnRead consumes 20 and 20, then returns 0 for the
  // last 10, which stay in front for the next read.
  while (m_recvBuf->size > 0) {
    const int size = static_cast<int>(m_recvBuf->size);
    const int consumed = OnRead(m_recvBuf->stream.data(), size);
    if (consumed == 0) return;
    // Must come before Consume: a Close inside OnRead has already emptied the buffer, so the
    // returned length no longer matches its contents.
    if (consumed < 0 || consumed > size || m_isClosed) {
      // Unusable stream, or the connection was closed by the packet just handled: nothing behind
      // it may be dispatched any more.
      m_recvBuf->Clear();
      return;
    }
    m_recvBuf->Consume(static_cast<std::size_t>(consumed));
  }
}
