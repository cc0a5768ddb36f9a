#pragma once

// One accepted TCP connection: the socket, the session it feeds, and the write queue. Reading waits
// for readability and then reads into the server's shared buffer, so an idle connection holds no
// receive memory; everything a session queues during one turn of the loop leaves in one send.

#include <asio.hpp>

#include <memory>
#include <string>
#include <vector>

#include "session/session.h"

namespace server {

class ChannelServer;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(ChannelServer& server, asio::ip::tcp::socket socket, uint64_t id, SessionContext& context,
             std::string peer, std::string address, bool peerIsLoopback);

  void Start();
  // Sends what the session queued (once per loop turn; several calls in one turn send once).
  void QueueFlush();
  // Closes at once with a reason (logged once).
  void Close(const std::string& reason);
  // Stops reading, sends what is queued, then closes.
  void Shutdown(const std::string& reason);

  Session& session() { return m_session; }
  double LastActivity() const { return m_lastActivity; }
  double OpenedAt() const { return m_openedAt; }
  // The peer's address without the port (the per-address bound counts by it).
  const std::string& address() const { return m_address; }
  // Whether the connection counts among its address's connections not signed in yet.
  bool countedUnsigned = false;
  // When the connection began to close after sending its last answers; negative while it runs.
  double ClosingSince() const { return m_closingSince; }
  bool Closed() const { return m_closed; }

 private:
  void WaitReadable();
  void OnReadable();
  // After the session took bytes: sends, closes, or pauses reading when the client is too fast.
  // False when reading must not go on now.
  bool AfterReceive(bool keep);
  void ResumeAfterPause();
  void Flush();
  void OnWritten(const asio::error_code& ec);

  ChannelServer& m_server;
  asio::ip::tcp::socket m_socket;
  Session m_session;
  std::string m_address;
  asio::steady_timer m_pauseTimer;
  std::vector<uint8_t> m_sending;  // the bytes of the send in flight
  std::string m_closeAfterFlush;   // reason, when the connection ends once the queue is sent
  double m_lastActivity = 0;
  double m_openedAt = 0;
  double m_closingSince = -1;
  bool m_writing = false;
  bool m_flushQueued = false;
  bool m_reading = true;
  bool m_closed = false;
};

}  // namespace server
