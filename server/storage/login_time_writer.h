#pragma once

// Writes last-login times on a thread of its own, through its own connection to the database, so
// the event loop never waits for their commit (each commit waits for the disk). The times of many
// sign-ins go into one transaction; Stop writes what is queued before it returns.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "storage/storage.h"

namespace server {

class LoginTimeWriter {
 public:
  // Opens its own connection to the database (a file or a PostgreSQL connection string, as --db);
  // none with *error set when it cannot.
  static std::unique_ptr<LoginTimeWriter> Start(const std::filesystem::path& db, std::string* error);
  ~LoginTimeWriter();
  LoginTimeWriter(const LoginTimeWriter&) = delete;
  LoginTimeWriter& operator=(const LoginTimeWriter&) = delete;

  void Queue(std::span<const LoginTime> times);
  // Writes everything queued and ends the thread.
  void Stop();

 private:
  explicit LoginTimeWriter(std::unique_ptr<Storage> storage);
  void Run();

  std::unique_ptr<Storage> m_storage;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<LoginTime> m_queue;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace server
