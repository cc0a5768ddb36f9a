#include "storage/storage_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "log/log.h"

namespace server {

namespace {

// A batch waits for at most this many jobs: a long queue is committed in parts so the first
// completions do not wait for all of it.
constexpr std::size_t kMaxBatch = 512;

}  // namespace

StorageWorker::StorageWorker(Storage& storage, asio::io_context* io) : m_storage(storage), m_io(io) {
  if (m_io) {
    m_eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_loopWake = std::make_unique<asio::posix::stream_descriptor>(*m_io, m_eventFd);
    ArmLoopWake();
  }
  m_thread = std::thread([this] { Run(); });
  m_threadId = m_thread.get_id();
}

StorageWorker::~StorageWorker() { Stop(); }

void StorageWorker::ArmLoopWake() {
  m_loopWake->async_wait(asio::posix::stream_descriptor::wait_read, [this](const asio::error_code& ec) {
    if (ec) return;  // closed with the worker
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_eventFd, &count, sizeof count);
    RunCompletions();
    ArmLoopWake();
  });
}

void StorageWorker::RunCompletions() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(m_mutex);
    ready.swap(m_completions);
  }
  for (auto& complete : ready) complete();
}

void StorageWorker::Queue(Job job, bool wakeNow) {
  bool postWake = false;
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(job));
    // Deferred only from inside the loop (which runs the posted wake-up soon).
    if (!wakeNow && m_io && !m_wakePosted && m_io->get_executor().running_in_this_thread()) {
      m_wakePosted = postWake = true;
    }
  }
  if (postWake) {
    asio::post(*m_io, [this] {
      {
        std::lock_guard lock(m_mutex);
        m_wakePosted = false;
      }
      m_wake.notify_one();
    });
  } else {
    m_wake.notify_one();
  }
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
  // The batch's completions reach the loop together: one wake-up of the loop per batch.
  bool any = false;
  for (Job& job : batch) {
    if (job.direct) job.direct();
    if (job.complete && m_loopWake) {
      std::lock_guard lock(m_mutex);
      m_completions.push_back(std::move(job.complete));
      any = true;
    }
  }
  if (any) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_eventFd, &one, sizeof one);
  }
}

}  // namespace server
