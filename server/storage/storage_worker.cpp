#include "storage/storage_worker.h"

#include "log/log.h"

namespace server {

namespace {

// A batch waits for at most this many jobs: a long queue is committed in parts so the first
// completions do not wait for all of it.
constexpr std::size_t kMaxBatch = 512;

}  // namespace

StorageWorker::StorageWorker(Storage& storage, asio::io_context* io, Mode mode)
    : m_storage(storage), m_io(io), m_mode(mode) {
  if (m_mode == Mode::Thread) {
    m_thread = std::thread([this] { Run(); });
    m_threadId = m_thread.get_id();
  }
}

StorageWorker::~StorageWorker() { Stop(); }

void StorageWorker::Queue(Job job) {
  if (m_mode == Mode::Inline) {
    job.run(m_storage);
    if (job.direct) job.direct();
    if (job.complete) job.complete();
    std::lock_guard lock(m_mutex);
    ++m_batches;
    ++m_jobs;
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void StorageWorker::Stop() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

std::size_t StorageWorker::Batches() const {
  std::lock_guard lock(m_mutex);
  return m_batches;
}

std::size_t StorageWorker::Jobs() const {
  std::lock_guard lock(m_mutex);
  return m_jobs;
}

void StorageWorker::Run() {
  std::vector<Job> batch;
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      if (m_queue.empty() && m_stopping) return;
      if (m_queue.size() <= kMaxBatch) {
        batch.swap(m_queue);
      } else {
        batch.assign(std::make_move_iterator(m_queue.begin()),
                     std::make_move_iterator(m_queue.begin() + static_cast<std::ptrdiff_t>(kMaxBatch)));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(kMaxBatch));
      }
      ++m_batches;
      m_jobs += batch.size();
    }
    RunBatch(batch);
    batch.clear();
  }
}

void StorageWorker::RunBatch(std::vector<Job>& batch) {
  // One job needs no batch: its calls commit on their own.
  const bool grouped = batch.size() > 1 && m_storage.BeginBatch();
  for (Job& job : batch) job.run(m_storage);
  if (grouped && !m_storage.CommitBatch()) {
    // Nothing of the batch is stored: every job runs again on its own, so each reports what its own
    // transactions say.
    LogWarn("storage: a batch of " + std::to_string(batch.size()) + " changes did not commit (" +
               m_storage.LastError() + "); each runs again on its own");
    for (Job& job : batch) job.run(m_storage);
  }
  for (Job& job : batch) {
    if (job.direct) job.direct();
    if (job.complete && m_io) asio::post(*m_io, std::move(job.complete));
  }
}

}  // namespace server
