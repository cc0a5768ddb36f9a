/*
 * Answers HTTP requests from tests over real loopback sockets. The constructor binds, learns its
 * port and starts an accept thread, which starts a worker for each connection. A worker reads the
 * request head, records the request, looks up its path and sends the route's answer. One mutex
 * guards the routes, the recorded requests, the worker list and the stop flag, which the threads
 * look at between short waits. Stop ends the accept thread first and the workers after it.
 */
#pragma once

// A tiny real HTTP/1.1 server for tests: listens on 127.0.0.1 on an ephemeral port, serves routes
// from a background thread (one thread per connection, "Connection: close"), and stops when
// destroyed. Paths are matched without the query string; unknown paths answer 404 "not found".
//
//   test_support::LocalHttpServer server;
//   server.SetRoute("/Status/Android_1.xml", {200, "<xml/>"});
//   server.SetRoute("/slow", {200, "late", std::chrono::milliseconds(300)});
//   client.Get(server.Url("/Status/Android_1.xml"), ...);

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

struct HttpRoute {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};  // wait this long before answering (interrupted by Stop)
  std::string contentType = "text/plain";
  bool closeWithoutReply = false;      // accept the request, then hang up without an answer
};

struct HttpRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // after '?', if any
  std::map<std::string, std::string> headers;  // names in lower case
};

class LocalHttpServer {
 public:
  using Handler = std::function<HttpRoute(const HttpRequest&)>;

  // When this returns the socket is already listening, so a client may connect at once, even
  // before the accept thread has run.
  LocalHttpServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) throw std::runtime_error("LocalHttpServer: socket failed");
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so servers running side by side do not collide.
    // getsockname below tells which it was.
    addr.sin_port = 0;
    // The socket is closed by hand on failure because the destructor does not run when a
    // constructor throws.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 64) != 0) {
      ::close(m_listen);
      throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, once the socket and the port are set.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
  }

  ~LocalHttpServer() { Stop(); }
  // Not copyable: the threads hold this, and the socket has a single owner.
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::uint16_t port() const { return m_port; }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
  }

  // Can be called while the server runs. Setting the same path again replaces the route for
  // requests looked up afterwards.
  void SetRoute(std::string path, HttpRoute route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[std::move(path)] = [route](const HttpRequest&) { return route; };
  }
  // The handler runs on a worker thread, and on several at once when requests overlap, so data it
  // shares with the test needs its own guard.
  void SetHandler(std::string path, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[std::move(path)] = std::move(handler);
  }

  std::size_t RequestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
  }
  // Returns a copy, so the caller can read it while workers go on recording.
  std::vector<HttpRequest> Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

  // Stops accepting, interrupts delayed answers and joins every thread. Idempotent.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) return;
      m_stopping = true;
    }
    // Wakes the workers that are waiting out a route's delay.
    m_wake.notify_all();
    // Joined before the worker list is taken, so that no worker can be added after the swap.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Moved out under the lock but joined without it: workers lock the same mutex to finish, and
      // joining while holding it would deadlock.
      workers.swap(m_workers);
    }
    for (auto& t : workers) t.join();
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
  }

 private:
  bool Stopping() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
  }

  void AcceptLoop() {
    while (!Stopping()) {
      pollfd p{m_listen, POLLIN, 0};
      // The wait is cut into 50 ms slices so that the loop notices a stop even when nobody
      // connects.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      // Finished workers stay in the list until Stop joins them.
      m_workers.emplace_back([this, fd] { Serve(fd); });
    }
  }

  static std::string Reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 204: return "No Content";
      case 301: return "Moved Permanently";
      case 302: return "Found";
      case 400: return "Bad Request";
      case 403: return "Forbidden";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      case 503: return "Service Unavailable";
      default: return "Status";
    }
  }

  static std::string Lower(std::string s) {
    // Changes ASCII letters only, whatever the locale, so headers can be looked up under one
    // spelling.
    for (char& c : s) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return s;
  }

  // Reads up to the end of the request head (bodies are not used by GET tests), at most 64 KiB and
  // 5 s, so a stuck client cannot hold a worker for ever.
  bool ReadHead(int fd, std::string& head) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      if (head.size() > 65536 || std::chrono::steady_clock::now() > deadline || Stopping()) return false;
      pollfd p{fd, POLLIN, 0};
      // A timeout is not a failure; the loop goes round to check the time limit and the stop flag
      // again.
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // 0 means the client closed its side before the head was complete.
      if (n <= 0) return false;
      head.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  static HttpRequest Parse(const std::string& head) {
    HttpRequest r;
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    r.method = line.substr(0, sp1);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so 6 characters from position 4 give
    // "/a?b=1", split below into "/a" and "b=1". Without a second space the count is huge and
    // substr takes the rest of the line.
    std::string target = sp1 == std::string::npos ? "" : line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::size_t q = target.find('?');
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = target.substr(q + 1);
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      const std::size_t end = head.find("\r\n", pos);
      // An empty line ends the headers.
      if (end == std::string::npos || end == pos) break;
      const std::string h = head.substr(pos, end - pos);
      const std::size_t colon = h.find(':');
      if (colon != std::string::npos) {
        std::string value = h.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        // A header sent twice keeps its last value.
        r.headers[Lower(h.substr(0, colon))] = value;
      }
      pos = end + 2;
    }
    return r;
  }

  void SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung
      // up into an error here instead of a signal that would end the test process.
      const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  void Serve(int fd) {
    std::string head;
    if (!ReadHead(fd, head)) {
      ::close(fd);
      return;
    }
    const HttpRequest request = Parse(head);
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Recorded before the answer goes out, so a client that has its answer finds its request
      // counted. Unknown paths are recorded too; connections without a complete head are not.
      m_requests.push_back(request);
      auto it = m_routes.find(request.path);
      if (it != m_routes.end()) handler = it->second;
    }
    // Called on a copy and without the lock, so a slow handler does not hold up other requests and
    // may itself call SetRoute or Requests.
    const HttpRoute route = handler ? handler(request) : HttpRoute{404, "not found"};
    if (route.delay.count() > 0) {
      std::unique_lock<std::mutex> lock(m_mutex);
      // The lock is released during the wait. The condition also covers a stop that came before
      // the wait began.
      m_wake.wait_for(lock, route.delay, [this] { return m_stopping; });
    }
    // A delayed answer cut short by Stop is not sent; the client sees the connection close without
    // a reply.
    if (!route.closeWithoutReply && !Stopping()) {
      std::string response = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
      response += "Content-Type: " + route.contentType + "\r\n";
      response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
      response += "Connection: close\r\n\r\n";
      // HEAD gets the same headers, with the length of the body it would have had, but no body.
      if (request.method != "HEAD") response += route.body;
      SendAll(fd, response);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  int m_listen = -1;
  std::uint16_t m_port = 0;
  // Mutable so that the const readers can lock it.
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::map<std::string, Handler> m_routes;
  std::vector<HttpRequest> m_requests;
  std::thread m_acceptThread;
  std::vector<std::thread> m_workers;
};

}  // namespace test_support
