/*
 * Answers HTTP requests from memory on a thread of its own. A well-formed GET or HEAD goes from
 * Accept through Begin and ReadMore, which gathers the request head, to Answer, which picks the
 * reply, and to Reply, which writes it and closes. While the Loop runs, its state is touched by
 * its own thread alone and needs no lock; Stop only posts work to it. The file map is shared with
 * callers of SetFiles under m_filesMutex. ServeDice must come before Start, since m_dice is read
 * without a lock.
 */
#include "http/content_server.h"

#include <asio.hpp>

#include <charconv>
#include <chrono>
#include <array>

#include "dice/dice_book.h"
#include "log/log.h"

namespace server {

namespace {

constexpr std::size_t kMaxHeadBytes = 8 * 1024;
// Time to hand a small answer to a client that does not read it.
constexpr double kWriteSeconds = 10.0;

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
  }
  return "Error";
}

asio::steady_timer::duration Seconds(double s) {
  return std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(s));
}

// Empty text fails, so a bare /Status/ or /matches/ ends in a 404.
bool AllOf(std::string_view text, bool (*ok)(char)) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!ok(c)) return false;
  }
  return true;
}

bool FileNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}
bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<RequestLine> ParseRequestLine(std::string_view head) {
  // ReadMore cuts the head before its blank line, so a request without header fields has no line
  // break left; find then gives npos and substr takes the whole text.
  const std::size_t end = head.find("\r\n");
  const std::string_view line = head.substr(0, end);
  // For "GET /a HTTP/1.1" a is 3 and b is 6, which gives the target "/a". An empty method or
  // target, as with two spaces in a row, is refused.
  const std::size_t a = line.find(' ');
  if (a == std::string_view::npos || a == 0) return std::nullopt;
  const std::size_t b = line.find(' ', a + 1);
  if (b == std::string_view::npos || b == a + 1) return std::nullopt;
  if (line.substr(b + 1).substr(0, 5) != "HTTP/") return std::nullopt;
  return RequestLine{std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1))};
}

ContentReply ContentServer::Answer(std::string_view target) const {
  const std::string_view path = target.substr(0, target.find('?'));
  // Only names of files prepared at start are served: the path never reaches the file system.
  constexpr std::string_view kStatus = "/Status/";
  if (path.substr(0, kStatus.size()) == kStatus) {
    const std::string_view name = path.substr(kStatus.size());
    if (AllOf(name, FileNameChar)) {
      // Held until the body is copied into the reply, so SetFiles cannot replace the text during
      // the copy.
      std::lock_guard lock(m_filesMutex);
      if (const auto it = m_files.find(name); it != m_files.end()) {
        return {200, "application/xml; charset=utf-8", it->second, false};
      }
    }
    return {404, "text/plain", "not found\n", false};
  }
  constexpr std::string_view kMatches = "/matches/";
  if (m_dice && path.substr(0, kMatches.size()) == kMatches) {
    // A room number of at most nine digits: parsed without overflow, never used as a path.
    const std::string_view digits = path.substr(kMatches.size());
    int64_t room = 0;
    // Leading zeros count as digits: 0012 asks for room 12, while ten digits get the 404.
    if (digits.size() <= 9 && AllOf(digits, Digit)) {
      std::from_chars(digits.data(), digits.data() + digits.size(), room);
      if (const auto json = m_dice->Json(room)) return {200, "application/json", *json, true};
    }
    return {404, "text/plain", "no such match\n", false};
  }
  return {404, "text/plain", "not found\n", false};
}

// The event loop: the acceptor and every connection with its deadline.
class ContentServer::Loop {
 public:
  Loop(const ContentServer& owner, ContentLimits limits) : m_owner(owner), m_limits(limits), m_acceptor(m_io) {}

  bool Bind(const std::string& host, uint16_t port, std::string* error) {
    asio::error_code ec;
    // Only a numeric address is accepted; names are not resolved. Each later step runs only while
    // ec is clear, so the message tells of the first failure.
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (!ec) {
      const asio::ip::tcp::endpoint endpoint(address, port);
      m_acceptor.open(endpoint.protocol(), ec);
      if (!ec) m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
      if (!ec) m_acceptor.bind(endpoint, ec);
      if (!ec) m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
      if (error) *error = "cannot serve http on " + host + ":" + std::to_string(port) + ": " + ec.message();
      return false;
    }
    m_port = m_acceptor.local_endpoint(ec).port();
    return true;
  }
  uint16_t port() const { return m_port; }

  void Run() {
    Accept();
    m_io.run();
  }
  void Stop() {
    // Stop is called from another thread, so the closing is posted to the loop's own thread.
    // Connections still open then end when the Loop is destroyed.
    asio::post(m_io, [this] {
      asio::error_code ec;
      m_acceptor.close(ec);
      m_io.stop();
    });
  }

 private:
  // No list holds the clients: the pending handlers share ownership, and when the last one is gone
  // the destructor gives the slot back through Closed.
  struct Client : std::enable_shared_from_this<Client> {
    Client(Loop& loop, asio::ip::tcp::socket s)
        : loop(loop), loopAlive(loop.m_alive), socket(std::move(s)), deadline(loop.m_io) {}
    ~Client() {
      // Also destroyed by the event loop's own destruction, when the loop is gone.
      if (loopAlive.lock()) loop.Closed();
    }
    Loop& loop;
    std::weak_ptr<int> loopAlive;
    asio::ip::tcp::socket socket;
    asio::steady_timer deadline;
    std::string head;
    // Kept here because async_write reads it until the write has finished.
    std::string answer;
  };

  void Accept() {
    if (m_open >= m_limits.maxConnections) {
      m_accepting = false;  // taken up again when a connection closes
      return;
    }
    m_accepting = true;
    m_acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
      if (!m_acceptor.is_open()) return;
      if (ec) {
        // Out of descriptors or a reset: try again shortly, without spinning.
        LogDebug("http accept failed: " + ec.message());
        // m_accepting stays true during the wait, so a closing connection does not start a second
        // accept beside the retry.
        m_retry = std::make_unique<asio::steady_timer>(m_io, std::chrono::milliseconds(100));
        m_retry->async_wait([this](const asio::error_code& e) {
          if (!e) Accept();
        });
        return;
      }
      ++m_open;
      Begin(std::make_shared<Client>(*this, std::move(socket)));
      Accept();
    });
  }

  void Closed() {
    --m_open;
    if (!m_accepting && m_acceptor.is_open()) Accept();
  }

  void Begin(const std::shared_ptr<Client>& client) {
    // The whole head, however it is trickled, within the deadline.
    client->deadline.expires_after(Seconds(m_limits.headSeconds));
    // An error means the wait was cancelled, as when Reply sets a new deadline. Reads do not renew
    // this one, so sending a byte at a time gains no time.
    client->deadline.async_wait([client](const asio::error_code& ec) {
      if (ec) return;
      LogDebug("http client dropped: no whole request head in time");
      asio::error_code ignored;
      client->socket.close(ignored);
    });
    ReadMore(client);
  }

  void ReadMore(const std::shared_ptr<Client> client) {
    auto buffer = std::make_shared<std::array<char, 2048>>();
    client->socket.async_read_some(asio::buffer(*buffer), [this, client, buffer](const asio::error_code& ec,
                                                                                   std::size_t n) {
      if (ec) return;  // closed, reset, or the deadline closed it
      // The blank line may be split between two reads. With 100 bytes held, ending in CR LF CR,
      // and LF arriving next, the search starts at 97 and finds it there, without scanning the
      // rest again.
      const std::size_t searchFrom = client->head.size() >= 3 ? client->head.size() - 3 : 0;
      client->head.append(buffer->data(), n);
      const std::size_t end = client->head.find("\r\n\r\n", searchFrom);
      // A finished head is measured up to its blank line, an unfinished one by all bytes so far:
      // 8192 passes, 8193 gets a 431. The head thus never holds more than 10240 bytes, the limit
      // plus one read.
      if (end == std::string::npos ? client->head.size() > kMaxHeadBytes : end > kMaxHeadBytes) {
        Reply(client, {431, "text/plain", "request head too large\n", false}, "");
        return;
      }
      if (end == std::string::npos) {
        ReadMore(client);
        return;
      }
      client->head.resize(end);
      const auto line = ParseRequestLine(client->head);
      if (!line) {
        Reply(client, {400, "text/plain", "bad request\n", false}, "");
      } else if (line->method != "GET" && line->method != "HEAD") {
        Reply(client, {405, "text/plain", "only GET\n", false}, line->method + " " + line->target);
      } else {
        ContentReply reply = m_owner.Answer(line->target);
        Reply(client, std::move(reply), line->method + " " + line->target, line->method == "HEAD");
      }
    });
  }

  void Reply(const std::shared_ptr<Client>& client, ContentReply reply, const std::string& what,
             bool headOnly = false) {
    if (!what.empty()) LogDebug("http " + what + " -> " + std::to_string(reply.status));
    std::string& a = client->answer;
    a = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) + "\r\n";
    a += "Content-Type: " + reply.contentType + "\r\n";
    a += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (reply.noStore) a += "Cache-Control: no-store\r\n";
    a += "Connection: close\r\n\r\n";
    if (!headOnly) a += reply.body;
    // Setting the new expiry cancels the wait started in Begin, so the timer now bounds the write
    // alone.
    client->deadline.expires_after(Seconds(kWriteSeconds));
    client->deadline.async_wait([client](const asio::error_code& ec) {
      if (ec) return;
      asio::error_code ignored;
      client->socket.close(ignored);
    });
    asio::async_write(client->socket, asio::buffer(a), [client](const asio::error_code&, std::size_t) {
      asio::error_code ignored;
      client->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      client->socket.close(ignored);
      // Releases the timer handler's hold on the client, so the slot is free at once and not after
      // ten seconds.
      client->deadline.cancel();
    });
  }

  const ContentServer& m_owner;
  ContentLimits m_limits;
  asio::io_context m_io{1};
  asio::ip::tcp::acceptor m_acceptor;
  std::unique_ptr<asio::steady_timer> m_retry;
  uint16_t m_port = 0;
  int m_open = 0;
  bool m_accepting = false;
  // Last, so destroyed first: connections that end with the event loop do not call back.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

ContentServer::ContentServer(std::map<std::string, std::string, std::less<>> files, ContentLimits limits)
    : m_files(std::move(files)), m_limits(limits) {}

ContentServer::~ContentServer() { Stop(); }

// Binding happens on the calling thread, so the caller gets the error and m_port is set before the
// new thread starts.
bool ContentServer::Start(const std::string& host, uint16_t port, std::string* error) {
  m_loop = std::make_unique<Loop>(*this, m_limits);
  if (!m_loop->Bind(host, port, error)) {
    m_loop.reset();
    return false;
  }
  m_port = m_loop->port();
  m_thread = std::thread([this] { m_loop->Run(); });
  return true;
}

void ContentServer::SetFiles(std::map<std::string, std::string, std::less<>> files) {
  std::lock_guard lock(m_filesMutex);
  m_files = std::move(files);
}

// The loop may be destroyed only after the join, as its thread uses it until then. A second call,
// such as the destructor's after an explicit Stop, finds nothing to do.
void ContentServer::Stop() {
  if (m_loop) m_loop->Stop();
  if (m_thread.joinable()) m_thread.join();
  m_loop.reset();
}

}  // namespace server
