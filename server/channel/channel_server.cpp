/*
 * Accepts sockets, gives each a numbered connection and keeps the books that tie connections,
 * accounts and client addresses together. A socket goes from Accept into m_connections; its
 * session's sign-in comes back through OnSignedIn, which records the account and ends an older
 * session of it; Closed takes the connection out of the books again. Connection::Close calls
 * Closed, which erases from m_connections, so loops that may close connections first copy shared
 * pointers out of the map. Timers on the same event loop drive the sweep, the accept pause and the
 * drain at shutdown.
 */
#include "channel/channel_server.h"

#include <cerrno>
#include <sstream>

#include "log/log.h"
#include "rooms/room_service.h"
#include "channel/connection.h"
#include "storage/storage_worker.h"
#include "net/wire/close_notice.h"
#include "net/wire/messages.h"

namespace server {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
// How long a connection that is closing after its last answers may take to send them.
constexpr double kLastAnswerSeconds = 5.0;

}  // namespace

// Context and options are kept by reference, so both must outlive the server. Nothing is accepted
// until Listen.
ChannelServer::ChannelServer(asio::io_context& io, SessionContext& context, const ServerOptions& options)
    : m_io(io),
      m_context(context),
      m_options(options),
      m_acceptor(io),
      m_sweepTimer(io),
      m_stopTimer(io),
      m_acceptTimer(io),
      m_readBuffer(kReadBufferSize),
      m_start(std::chrono::steady_clock::now()) {
  // These hooks capture this; the destructor clears them so that the context, which lives on,
  // holds no call into a dead server.
  m_context.onSignedIn = [this](Session& session, int32_t uid) { OnSignedIn(session, uid); };
  // Goes from account to connection id to connection, and gives null when the account is not
  // signed in here or its connection is already closed.
  m_context.onlineSession = [this](int32_t uid) -> Session* {
    const auto account = m_byAccount.find(uid);
    if (account == m_byAccount.end()) return nullptr;
    const auto found = m_connections.find(account->second);
    if (found == m_connections.end() || found->second->Closed()) return nullptr;
    return &found->second->session();
  };
}

ChannelServer::~ChannelServer() {
  m_context.onSignedIn = nullptr;
  m_context.onlineSession = nullptr;
}

// Seconds since construction on the steady clock, so changes of the wall clock move no deadline.
// Times kept by connections are on this same scale.
double ChannelServer::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

// Each socket step runs only if the one before it succeeded, so ec still holds the first failure
// when the message is built. The host must be a literal address; names are not resolved.
bool ChannelServer::Listen(std::string* error) {
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(m_options.listen.host, ec);
  if (ec) {
    if (error) *error = "--listen: " + m_options.listen.host + " is not an address";
    return false;
  }
  const asio::ip::tcp::endpoint endpoint(address, m_options.listen.port);
  m_acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted server bind its port while connections of the previous run still linger in
  // TIME_WAIT.
  if (!ec) m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) m_acceptor.bind(endpoint, ec);
  if (!ec) m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    if (error) *error = "cannot listen on " + m_options.listen.host + ":" + std::to_string(m_options.listen.port) +
                        ": " + ec.message();
    return false;
  }
  Accept();
  ScheduleSweep();
  return true;
}

// Asks the socket rather than the options, so a configured port of 0 yields the one the system
// picked. Returns 0 when the acceptor has no local endpoint.
uint16_t ChannelServer::Port() const {
  asio::error_code ec;
  const auto endpoint = m_acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

// One accept is outstanding at a time. Each way out of the handler must start the next one,
// directly or through AcceptLater, or the server stops taking clients; only stopping ends the
// chain.
void ChannelServer::Accept() {
  m_acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (m_stopping || !m_acceptor.is_open()) return;
    if (ec) {
      // ENFILE, the system-wide limit on open files, is compared by number beside asio's named
      // code for the limit of the process.
      const bool outOfResources = ec == asio::error::no_descriptors || ec.value() == ENFILE ||
                                  ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
      if (!outOfResources) {
        // A connection reset before it was taken: the next one is waiting.
        LogDebug("accept failed: " + ec.message());
        Accept();
        return;
      }
      // Out of descriptors: accepting again at once would fail at once, so pause; one warning a minute.
      if (Now() - m_lastAcceptWarning >= 60.0) {
        m_lastAcceptWarning = Now();
        LogWarn("accept failed: " + ec.message() + " (" + std::to_string(m_connections.size()) +
                " connections); accepting pauses");
      }
      AcceptLater(std::chrono::milliseconds(100));
      return;
    }
    asio::error_code peerError;
    // Fails when the peer has already gone; without an address the connection cannot be counted,
    // so the socket is dropped and the next one taken.
    const auto remote = socket.remote_endpoint(peerError);
    if (peerError) {
      Accept();
      return;
    }
    const std::string address = remote.address().to_string();
    // Creates the entry at zero for a new address. With a bound of 3, the fourth connection that
    // is not signed in is refused while the other three are still counted; a bound of 0 switches
    // the refusal off.
    int& unsignedCount = m_unsignedByAddress[address];
    if (m_options.maxUnsignedPerAddress > 0 && unsignedCount >= m_options.maxUnsignedPerAddress) {
      // Closed before it costs a session: one address cannot hold the server's descriptors.
      LogDebug("connection from " + address + " refused: " + std::to_string(unsignedCount) +
               " of its connections are not signed in");
      asio::error_code ignored;
      socket.close(ignored);
      Accept();
      return;
    }
    ++unsignedCount;
    const std::string peer = address + ":" + std::to_string(remote.port());
    const bool loopback = remote.address().is_loopback() ||
                          (remote.address().is_v6() && remote.address().to_v6().is_v4_mapped() &&
                           asio::ip::make_address_v4(asio::ip::v4_mapped, remote.address().to_v6()).is_loopback());
    const uint64_t id = m_nextId++;
    auto connection =
        std::make_shared<Connection>(*this, std::move(socket), id, m_context, peer, address, loopback);
    // Marks that this connection holds one unit of its address's count, which ReleaseUnsigned
    // gives back.
    connection->countedUnsigned = true;
    m_connections.emplace(id, connection);
    LogInfo("connection " + std::to_string(id) + " opened from " + peer);
    connection->Start();
    Accept();
  });
}

void ChannelServer::AcceptLater(std::chrono::milliseconds pause) {
  m_acceptTimer.expires_after(pause);
  m_acceptTimer.async_wait([this](const asio::error_code& e) {
    if (!e && !m_stopping) Accept();
  });
}

// Runs at sign-in and again at close; the flag makes the second call do nothing, so a connection
// is subtracted once. The entry goes when its count reaches zero, which keeps the map from growing
// with every address ever seen.
void ChannelServer::ReleaseUnsigned(Connection& connection) {
  if (!connection.countedUnsigned) return;
  connection.countedUnsigned = false;
  const auto it = m_unsignedByAddress.find(connection.address());
  if (it != m_unsignedByAddress.end() && --it->second <= 0) m_unsignedByAddress.erase(it);
}

// Sweeps four times per login limit, held between 0.05 s and 1 s: a limit of 2 s gives 0.5 s, one
// of 30 s gives 1 s. A connection may therefore outlive its limit by up to about one period.
void ChannelServer::ScheduleSweep() {
  const double period = std::clamp(m_options.preLoginIdleSeconds / 4.0, 0.05, 1.0);
  m_sweepTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(period)));
  m_sweepTimer.async_wait([this](const asio::error_code& ec) {
    if (ec || m_stopping) return;
    Sweep();
    ScheduleSweep();
  });
}

void ChannelServer::Sweep() {
  const double now = Now();
  // Victims are gathered first because closing one erases it from the map being walked.
  std::vector<std::shared_ptr<Connection>> idle;
  std::vector<std::shared_ptr<Connection>> stuck;
  std::vector<std::shared_ptr<Connection>> forms;
  for (auto& [id, connection] : m_connections) {
    // A last answer the client does not take within the bound is given up.
    if (connection->ClosingSince() >= 0 && now - connection->ClosingSince() >= kLastAnswerSeconds) {
      stuck.push_back(connection);
      continue;
    }
    // Sessions that have not asked to sign in yet, counted from the opening whatever they send: a
    // client that trickles bytes is swept as surely as a silent one. After a login answered "no
    // account" the player is filling in the registration form, which may take minutes: such a
    // connection is closed only after a long silence (and the per-address bound counts it).
    const Session::State state = connection->session().state();
    const bool beforeLogin = state == Session::State::WaitKeyRequest || state == Session::State::WaitLogin;
    if (beforeLogin && now - connection->OpenedAt() >= m_options.preLoginIdleSeconds) {
      idle.push_back(connection);
    }
    if (state == Session::State::NeedsRegistration &&
        now - connection->LastActivity() >= m_options.registrationIdleSeconds) {
      forms.push_back(connection);
    }
  }
  for (auto& connection : stuck) connection->Close("last answer not taken by the client");
  for (auto& connection : idle) {
    std::ostringstream text;
    text << "not signed in within " << m_options.preLoginIdleSeconds << " s of opening";
    connection->Close(text.str());
  }
  for (auto& connection : forms) {
    std::ostringstream text;
    text << "no registration within " << m_options.registrationIdleSeconds << " s of silence";
    connection->Close(text.str());
  }
}

// Connections call this after each batch of input. The flag folds the calls of one loop turn into
// a single posted write.
void ChannelServer::QueueLoginTimes() {
  if (m_loginTimesQueued || m_context.pendingLoginTimes.empty()) return;
  m_loginTimesQueued = true;
  asio::post(m_io, [this] {
    m_loginTimesQueued = false;
    WriteLoginTimes();
  });
}

void ChannelServer::WriteLoginTimes() {
  if (m_context.pendingLoginTimes.empty()) return;
  if (m_context.worker) {
    // Nobody waits for them: written with the next batch of the worker.
    m_context.worker->Post([times = m_context.pendingLoginTimes](Storage& s) {
      if (s.RecordLogins(times) != StoreStatus::Ok) {
        LogError("storage: " + std::to_string(times.size()) + " login times not recorded");
      }
    });
  } else if (m_context.storage.RecordLogins(m_context.pendingLoginTimes) != StoreStatus::Ok) {
    LogError("storage: " + std::to_string(m_context.pendingLoginTimes.size()) + " login times not recorded");
  }
  m_context.pendingLoginTimes.clear();
}

// Session ids equal connection ids, which is why the session can be looked up in m_connections.
void ChannelServer::OnSignedIn(Session& session, int32_t uid) {
  if (const auto self = m_connections.find(session.id()); self != m_connections.end()) {
    ReleaseUnsigned(*self->second);
  }
  // try_emplace leaves an existing entry alone. If account 7 is on connection 3 and signs in on 5,
  // the entry is set to 5 before 3 is shut down, so Closed for 3 finds another id there and keeps
  // the new sign-in.
  const auto [it, inserted] = m_byAccount.try_emplace(uid, session.id());
  if (!inserted && it->second != session.id()) {
    const uint64_t older = it->second;
    it->second = session.id();
    if (const auto found = m_connections.find(older); found != m_connections.end()) {
      // One session per account: the newer sign-in wins.
      const std::shared_ptr<Connection> keep = found->second;
      // The older device is told why before it goes, so it does not sign in again by itself.
      SC_PACK_ERROR_CODE notice;
      notice.sErrorCode = wire::close_notice::kSignedInElsewhere;
      keep->session().Send(SC_PACK_ERROR_CODE::kPacketId, notice);
      keep->Shutdown("account " + std::to_string(uid) + " signed in on connection " + std::to_string(session.id()));
    }
  }
  if (onAccountSignedIn) onAccountSignedIn(uid);
}

std::vector<int32_t> ChannelServer::SignedInAccounts() const {
  std::vector<int32_t> uids;
  uids.reserve(m_byAccount.size());
  for (const auto& [uid, connection] : m_byAccount) uids.push_back(uid);
  return uids;
}

// Does nothing for an account not signed in here.
void ChannelServer::CloseAccount(int32_t uid, const std::string& reason) {
  const auto account = m_byAccount.find(uid);
  if (account == m_byAccount.end()) return;
  if (const auto found = m_connections.find(account->second); found != m_connections.end()) {
    // Holds the connection through Close, which drops the map's reference.
    const std::shared_ptr<Connection> keep = found->second;
    keep->Close(reason);
  }
}

// The last step of every close. Id and uid are copied first, and rooms hear of the session while
// it is still in the map.
void ChannelServer::Closed(Connection& connection, const std::string& reason) {
  const uint64_t id = connection.session().id();
  const int32_t uid = connection.session().uid();
  ReleaseUnsigned(connection);
  if (m_context.rooms) m_context.rooms->OnSessionClosed(connection.session());
  if (uid != 0) {
    // Removes the account only if it still points at this connection; a newer sign-in may have
    // taken the entry over.
    if (const auto it = m_byAccount.find(uid); it != m_byAccount.end() && it->second == id) m_byAccount.erase(it);
  }
  LogInfo("connection " + std::to_string(id) + " closed: " + reason);
  // The handlers still running hold their own reference; the map lets go of it here.
  m_connections.erase(id);
}

// Only the first call acts; the done of a later call is not run. With nothing left to send, done
// runs before Stop returns.
void ChannelServer::Stop(std::function<void()> done) {
  if (m_stopping) return;
  m_stopping = true;
  asio::error_code ec;
  m_acceptor.close(ec);
  m_sweepTimer.cancel();
  m_stopTimer.cancel();
  m_acceptTimer.cancel();
  // Shutdown closes a connection at once when it has nothing to send, which would change the map
  // under the loop.
  std::vector<std::shared_ptr<Connection>> all;
  for (auto& [id, connection] : m_connections) all.push_back(connection);
  for (auto& connection : all) connection->Shutdown("server stopping");
  WaitForDrain(std::move(done), Now() + m_options.shutdownGraceSeconds);
}

// Looks again every 10 ms until the connections are gone or the deadline passes, then closes the
// remaining ones with their output unsent.
void ChannelServer::WaitForDrain(std::function<void()> done, double deadline) {
  if (m_connections.empty() || Now() >= deadline) {
    std::vector<std::shared_ptr<Connection>> all;
    for (auto& [id, connection] : m_connections) all.push_back(connection);
    for (auto& connection : all) connection->Close("server stopped");
    // Written directly, because a handler posted by QueueLoginTimes might not run once done has
    // ended the loop.
    WriteLoginTimes();
    done();
    return;
  }
  m_stopTimer.expires_after(std::chrono::milliseconds(10));
  m_stopTimer.async_wait([this, done = std::move(done), deadline](const asio::error_code&) mutable {
    WaitForDrain(std::move(done), deadline);
  });
}

}  // namespace server
