#pragma once

// The channel server: the listening socket, every connection on one event loop, the sweep that
// closes silent sessions not yet signed in, and the once-per-turn write of gathered login times.

#include <asio.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/server_options.h"
#include "session/session.h"

namespace server {

class Connection;

class ChannelServer {
 public:
  // Login times go to the context's storage worker when it has one, else straight to its storage.
  ChannelServer(asio::io_context& io, SessionContext& context, const ServerOptions& options);
  ~ChannelServer();

  // Binds and listens on options.listen; false with *error set when the address cannot be used.
  bool Listen(std::string* error);
  uint16_t Port() const;
  // Closes the listener, lets every connection send what it has, closes them and calls done (within
  // the grace time of the options).
  void Stop(std::function<void()> done);

  // For connections.
  double Now() const;
  std::span<uint8_t> ReadBuffer() { return m_readBuffer; }
  asio::io_context& io() { return m_io; }
  void Closed(Connection& connection, const std::string& reason);
  void QueueLoginTimes();
  std::size_t WriteQueueBound() const { return m_options.writeQueueBytes; }
  int SendBufferBytes() const { return m_options.sendBufferBytes; }
  std::size_t ConnectionCount() const { return m_connections.size(); }

  // The account signed in on another process of the game: its session here, if any, is closed as a
  // second sign-in on this channel closes it.
  void CloseAccount(int32_t uid, const std::string& reason);
  // The accounts signed in here.
  std::vector<int32_t> SignedInAccounts() const;
  SessionContext& context() { return m_context; }
  // Called after every sign-in on this channel (set to tell the other processes of the game).
  std::function<void(int32_t uid)> onAccountSignedIn;

 private:
  void Accept();
  void ScheduleSweep();
  void Sweep();
  void WriteLoginTimes();
  void OnSignedIn(Session& session, int32_t uid);
  // Takes the connection off its address's count of connections not signed in.
  void ReleaseUnsigned(Connection& connection);
  // Accepting again after a pause (out of descriptors, or a failing accept).
  void AcceptLater(std::chrono::milliseconds pause);
  void WaitForDrain(std::function<void()> done, double deadline);

  asio::io_context& m_io;
  SessionContext& m_context;
  const ServerOptions& m_options;
  asio::ip::tcp::acceptor m_acceptor;
  asio::steady_timer m_sweepTimer;
  asio::steady_timer m_stopTimer;
  asio::steady_timer m_acceptTimer;
  std::unordered_map<uint64_t, std::shared_ptr<Connection>> m_connections;
  std::unordered_map<int32_t, uint64_t> m_byAccount;  // signed-in account -> connection id
  std::unordered_map<std::string, int> m_unsignedByAddress;  // connections not signed in yet
  double m_lastAcceptWarning = -1e9;
  std::vector<uint8_t> m_readBuffer;
  uint64_t m_nextId = 1;
  bool m_loginTimesQueued = false;
  bool m_stopping = false;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace server
