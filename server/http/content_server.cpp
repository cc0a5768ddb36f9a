#include "http/content_server.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <httplib.h>

#include "dice/dice_book.h"
#include "log/log.h"

namespace server {

ContentServer::ContentServer(std::map<std::string, std::string, std::less<>> files) : m_files(std::move(files)) {}

ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start(const std::string& host, uint16_t port, std::string* error) {
  m_server = std::make_unique<httplib::Server>();
  m_server->new_task_queue = [] { return new httplib::ThreadPool(2); };
  // Only names of files prepared at start are served: the path never reaches the file system.
  m_server->Get(R"(/Status/([A-Za-z0-9_.]+))", [this](const httplib::Request& request, httplib::Response& response) {
    std::string text;
    {
      std::lock_guard lock(m_filesMutex);
      const auto it = m_files.find(request.matches[1].str());
      if (it == m_files.end()) {
        response.status = 404;
        response.set_content("not found\n", "text/plain");
        return;
      }
      text = it->second;
    }
    response.set_content(text, "application/xml; charset=utf-8");
  });
  if (m_dice) {
    // A room number of at most nine digits: parsed without overflow, never used as a path.
    m_server->Get(R"(/matches/([0-9]{1,9}))", [this](const httplib::Request& request, httplib::Response& response) {
      const auto json = m_dice->Json(std::stoll(request.matches[1].str()));
      if (!json) {
        response.status = 404;
        response.set_content("no such match\n", "text/plain");
        return;
      }
      response.set_header("Cache-Control", "no-store");
      response.set_content(*json, "application/json");
    });
  }
  m_server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
    LogDebug("http " + request.method + " " + request.path + " -> " + std::to_string(response.status));
  });
  if (port == 0) {
    const int bound = m_server->bind_to_any_port(host);
    if (bound <= 0) {
      if (error) *error = "cannot serve http on " + host + ":0";
      return false;
    }
    m_port = static_cast<uint16_t>(bound);
  } else {
    if (!m_server->bind_to_port(host, port)) {
      if (error) *error = "cannot serve http on " + host + ":" + std::to_string(port);
      return false;
    }
    m_port = port;
  }
  auto ended = std::make_shared<std::atomic<bool>>(false);
  m_thread = std::thread([this, ended] {
    m_server->listen_after_bind();
    *ended = true;
  });
  // The library's stop() does nothing until its accept loop has marked itself running, so a stop that
  // came first would leave the loop, and the join in Stop, waiting for ever: return once it runs.
  while (!m_server->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ContentServer::SetFiles(std::map<std::string, std::string, std::less<>> files) {
  std::lock_guard lock(m_filesMutex);
  m_files = std::move(files);
}

void ContentServer::Stop() {
  if (m_server) m_server->stop();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace server
