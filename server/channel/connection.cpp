/*
 * Carries bytes between one client's socket and its session. Input goes from WaitReadable to
 * OnReadable, into the session, and AfterReceive decides whether reading goes on; output gathers
 * in the session and leaves through QueueFlush, Flush and OnWritten. Posted and asynchronous
 * handlers hold a shared pointer, so the object outlives its removal from the server's map.
 * Shutdown sends what is queued before closing, while Close drops it.
 */
#include "channel/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include "log/log.h"
#include "channel/channel_server.h"

namespace server {

namespace {

// Reads per readiness before other connections get their turn (64 KiB each).
constexpr int kReadsPerTurn = 8;

}  // namespace

Connection::Connection(ChannelServer& server, asio::ip::tcp::socket socket, uint64_t id, SessionContext& context,
                       std::string peer, std::string address, bool peerIsLoopback)
    : m_server(server),
      m_socket(std::move(socket)),
      m_session(context, id, std::move(peer), peerIsLoopback),
      m_address(std::move(address)),
      m_pauseTimer(m_server.io()),
      m_lastActivity(server.Now()),
      m_openedAt(m_lastActivity) {}

// Separate from the constructor because shared_from_this works only once a shared pointer owns the
// object.
void Connection::Start() {
  // The hooks capture plain this: the session is a member, and a shared pointer here would make a
  // cycle that is never freed.
  m_session.SetOutputHook([this] { QueueFlush(); });
  // A storage answer arrived: the packets held behind it are handled and reading goes on.
  m_session.SetResumeHook([this] { ResumeAfterPause(); });
  asio::error_code ec;
  // Makes read_some report would_block instead of stalling every connection on the loop.
  m_socket.non_blocking(true, ec);
  m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
  // Signed-in clients never send a heartbeat; keep-alive finds peers that vanished.
  m_socket.set_option(asio::socket_base::keep_alive(true), ec);
  // A silent vanished peer is noticed after about 60 + 6 * 10 = 120 s.
  const int idle = 60, interval = 10, count = 6;
  if (m_server.SendBufferBytes() > 0) {
    m_socket.set_option(asio::socket_base::send_buffer_size(m_server.SendBufferBytes()), ec);
  }
  const int fd = m_socket.native_handle();
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  WaitReadable();
}

// Waits for readiness only, so an idle connection needs no read buffer of its own.
void Connection::WaitReadable() {
  if (m_closed || !m_reading) return;
  m_socket.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](const asio::error_code& ec) {
    if (ec || self->m_closed) return;
    self->OnReadable();
  });
}

// The buffer is shared by all connections, so its bytes hold only until the next read. One turn
// takes at most 8 * 64 KiB = 512 KiB.
void Connection::OnReadable() {
  const std::span<uint8_t> buffer = m_server.ReadBuffer();
  for (int i = 0; i < kReadsPerTurn; ++i) {
    if (m_closed || !m_reading) return;
    asio::error_code ec;
    const std::size_t n = m_socket.read_some(asio::buffer(buffer.data(), buffer.size()), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      WaitReadable();
      return;
    }
    if (ec) {
      Close(ec == asio::error::eof ? "closed by the client" : "receive failed: " + ec.message());
      return;
    }
    m_lastActivity = m_server.Now();
    if (!AfterReceive(m_session.OnReceived(buffer.first(n), m_lastActivity))) return;
  }
  // More may be waiting: continue after the other connections' handlers.
  asio::post(m_server.io(), [self = shared_from_this()] {
    if (!self->m_closed) self->OnReadable();
  });
}

// Returns true only when the caller may read on at once. After false, the resume hook or the pause
// timer restarts reading, or the connection is ending.
bool Connection::AfterReceive(bool keep) {
  if (!m_session.Output().empty()) QueueFlush();
  m_server.QueueLoginTimes();
  if (!keep) {
    if (m_session.WasCut()) {
      Close("cut off: " + m_session.CloseReason());
    } else {
      Shutdown(m_session.CloseReason());
    }
    return false;
  }
  // Reading waits for the answer of a storage job (the session's resume hook goes on).
  if (m_session.WaitingForStorage()) return false;
  const double now = m_server.Now();
  // Paused until 12.0 with the clock at 11.4, the timer runs for 0.6 s.
  if (m_session.PausedUntil() > now) {
    // Too fast: nothing more is read from this client for the rest of its second.
    m_pauseTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_session.PausedUntil() - now)));
    m_pauseTimer.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (!ec && !self->m_closed) self->ResumeAfterPause();
    });
    return false;
  }
  return true;
}

void Connection::ResumeAfterPause() {
  if (m_closed || !m_reading || m_session.WaitingForStorage()) return;
  // The packets held back are handled first; they may fill the new second again.
  if (!AfterReceive(m_session.OnReceived({}, m_server.Now()))) return;
  OnReadable();
}

// Posting gathers all output of one loop turn into a single write.
void Connection::QueueFlush() {
  if (m_flushQueued || m_closed) return;
  m_flushQueued = true;
  asio::post(m_server.io(), [self = shared_from_this()] {
    self->m_flushQueued = false;
    self->Flush();
  });
}

void Connection::Flush() {
  if (m_closed) return;
  std::vector<uint8_t>& queued = m_session.Output();
  // Counts the bytes in flight too, and comes before the m_writing check so that a client whose
  // write is stuck still hits the bound: 600 in flight plus 500 queued breaks a bound of 1000.
  if (queued.size() + m_sending.size() > m_server.WriteQueueBound()) {
    Close("cut off: more than " + std::to_string(m_server.WriteQueueBound()) +
          " bytes wait to be sent (the client does not read)");
    return;
  }
  // One write at a time; OnWritten calls Flush again for what gathered meanwhile.
  if (m_writing) return;
  if (queued.empty()) {
    if (!m_closeAfterFlush.empty()) Close(m_closeAfterFlush);
    return;
  }
  // The write only points at m_sending, which must stay untouched until OnWritten; new output goes
  // to the session's buffer.
  m_sending.swap(queued);
  queued.clear();
  m_writing = true;
  asio::async_write(m_socket, asio::buffer(m_sending),
                    [self = shared_from_this()](const asio::error_code& ec, std::size_t) { self->OnWritten(ec); });
}

void Connection::OnWritten(const asio::error_code& ec) {
  m_writing = false;
  if (m_closed) return;
  if (ec) {
    Close("send failed: " + ec.message());
    return;
  }
  // An idle connection keeps no send memory.
  std::vector<uint8_t>().swap(m_sending);
  Flush();
}

void Connection::Shutdown(const std::string& reason) {
  if (m_closed) return;
  m_reading = false;
  m_closingSince = m_server.Now();
  // Never left empty, because Flush reads an empty reason as no shutdown requested.
  m_closeAfterFlush = reason.empty() ? "closed" : reason;
  Flush();
}

void Connection::Close(const std::string& reason) {
  if (m_closed) return;
  // Set first, so later calls and pending handlers see a closed connection and return.
  m_closed = true;
  asio::error_code ec;
  m_pauseTimer.cancel();
  m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  m_socket.close(ec);
  // Comes last, since the server gives up its reference here.
  m_server.Closed(*this, reason);
}

}  // namespace server
