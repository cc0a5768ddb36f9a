/*
 * Hands login times from callers to one worker thread through a vector guarded by m_mutex. Queue
 * appends and wakes Run, which swaps the whole vector out and writes it with the lock released, so
 * callers wait for a copy and not for the database. The destructor calls Stop, which sets
 * m_stopping and joins.
 */
#include "storage/login_time_writer.h"

#include "log/log.h"
#include "storage/open_storage.h"

namespace server {

std::unique_ptr<LoginTimeWriter> LoginTimeWriter::Start(const std::filesystem::path& db, std::string* error) {
  auto storage = OpenStorage(db.string(), error);
  if (!storage) return nullptr;
  return std::unique_ptr<LoginTimeWriter>(new LoginTimeWriter(std::move(storage)));
}

// m_thread is the last member declared, so the mutex, queue and flag exist before Run starts using
// them.
LoginTimeWriter::LoginTimeWriter(std::unique_ptr<Storage> storage)
    : m_storage(std::move(storage)), m_thread([this] { Run(); }) {}

LoginTimeWriter::~LoginTimeWriter() { Stop(); }

void LoginTimeWriter::Queue(std::span<const LoginTime> times) {
  if (times.empty()) return;
  {
    std::lock_guard lock(m_mutex);
    m_queue.insert(m_queue.end(), times.begin(), times.end());
  }
  m_wake.notify_one();
}

void LoginTimeWriter::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void LoginTimeWriter::Run() {
  std::vector<LoginTime> batch;
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      // Stopping does not end the loop while entries remain: they are written first, and the next
      // pass returns.
      if (m_queue.empty() && m_stopping) return;
      batch.swap(m_queue);
    }
    if (m_storage->RecordLogins(batch) != StoreStatus::Ok) {
      LogError("storage: " + std::to_string(batch.size()) + " login times not recorded");
    }
    batch.clear();
  }
}

}  // namespace server
