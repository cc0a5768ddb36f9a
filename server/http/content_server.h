#pragma once

// The content server: serves the remote configuration files (/Status/Android_{name}.xml) prepared at
// start and the online matches' dice records (/matches/{room}). It runs its own Asio event loop on one
// thread beside the channel's: every connection is asynchronous, so clients that trickle their request
// heads cost a socket each and delay nobody. A request head must arrive whole within the head
// deadline and fit 8 KiB; one request per connection (answered with "Connection: close"). The files
// are built before it starts; on a PostgreSQL game the channel list in them is replaced as channels
// come and go (SetFiles, under a lock). The dice book locks on its own.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace server {

class DiceBook;

struct ContentLimits {
  double headSeconds = 10.0;   // from the opening to the end of the request head
  int maxConnections = 1024;   // connections open at once; more wait in the listen backlog
};

// One answer of the content server.
struct ContentReply {
  int status = 200;
  std::string contentType;
  std::string body;
  bool noStore = false;
};

class ContentServer {
 public:
  explicit ContentServer(std::map<std::string, std::string, std::less<>> files, ContentLimits limits = {});
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds host:port (port 0: any free port) and starts serving; false with *error set on failure.
  bool Start(const std::string& host, uint16_t port, std::string* error);
  // Serves the matches' dice records from `book` (which outlives the server); call before Start.
  void ServeDice(const DiceBook* book) { m_dice = book; }
  uint16_t Port() const { return m_port; }
  void Stop();
  // Replaces the served files (from any thread).
  void SetFiles(std::map<std::string, std::string, std::less<>> files);

  // The answer to a GET of `target` (the path, possibly with a query).
  ContentReply Answer(std::string_view target) const;

 private:
  class Loop;

  mutable std::mutex m_filesMutex;
  std::map<std::string, std::string, std::less<>> m_files;
  ContentLimits m_limits;
  std::unique_ptr<Loop> m_loop;
  std::thread m_thread;
  uint16_t m_port = 0;
  const DiceBook* m_dice = nullptr;
};

// The request line of a head ("GET /path HTTP/1.1"): method and target, none when it is not one.
struct RequestLine {
  std::string method;
  std::string target;
};
std::optional<RequestLine> ParseRequestLine(std::string_view head);

}  // namespace server
