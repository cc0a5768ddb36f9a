#pragma once

// The content server: serves the remote configuration files (/Status/Android_{name}.xml) prepared at
// start, on its own small thread pool beside the channel's event loop. The files are built before it
// starts; on a PostgreSQL game the channel list in them is replaced as channels come and go
// (SetFiles, under a lock). The dice records of the online matches (/matches/{room}) lock on their own.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

class DiceBook;

class ContentServer {
 public:
  explicit ContentServer(std::map<std::string, std::string, std::less<>> files);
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

 private:
  std::mutex m_filesMutex;
  std::map<std::string, std::string, std::less<>> m_files;
  std::unique_ptr<httplib::Server> m_server;
  std::thread m_thread;
  uint16_t m_port = 0;
  const DiceBook* m_dice = nullptr;
};

}  // namespace server
