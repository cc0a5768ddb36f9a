#pragma once

// Runs every storage call off the event loop. A job is a function run on the worker's thread against
// `Storage&` with its inputs copied in; its result comes back to the loop as a completion, posted only
// once the job's change is committed. Jobs run in the order they were queued (one queue, one thread),
// so the changes of one account keep their order.
//
// Group commit: the worker takes every job waiting in its queue and runs them in one transaction with
// one commit (one disk flush); inside it each storage call is a savepoint of its own, so a call
// refused (Insufficient, NicknameTaken ...) undoes only itself. When the batch's commit fails nothing
// of it is stored: its jobs run again one by one, each call in its own transaction, and report what
// those say.
//
// Unit tests that drive sessions synchronously give their SessionContext no worker: jobs then run at
// once on the context's storage (SessionContext::Store).

// A standard header first: asio's configuration (aligned allocation) reads the library's macros, and
// every file must see the same configuration.
#include <cstddef>

#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "storage/storage.h"

namespace server {

class StorageWorker {
 public:
  // Completions run on io (none: only Post and Call are used).
  StorageWorker(Storage& storage, asio::io_context* io);
  ~StorageWorker();
  StorageWorker(const StorageWorker&) = delete;
  StorageWorker& operator=(const StorageWorker&) = delete;

  // Queues work (R work(Storage&)); after its commit done(R) runs on the loop. When the change could not
  // be committed, done receives `failed`. done captures nothing that may be gone by then without a
  // weak handle of it.
  template <class R, class Work, class Done>
  void Submit(Work work, R failed, Done done) {
    auto slot = std::make_shared<std::optional<R>>();
    Job job;
    job.run = [slot, work = std::move(work)](Storage& s) mutable { *slot = work(s); };
    job.complete = [slot, failed = std::move(failed), done = std::move(done)]() mutable {
      done(*slot ? std::move(**slot) : std::move(failed));
    };
    Queue(std::move(job));
  }

  // Queues work with no answer (a write nobody waits for, such as last-login times).
  template <class Work>
  void Post(Work work) {
    Job job;
    job.run = [work = std::move(work)](Storage& s) mutable { work(s); };
    Queue(std::move(job));
  }

  // Runs work on the worker and waits for its commit (for the few callers that cannot go on without
  // the answer, such as the restore at start). Never from a completion.
  template <class Work>
  auto Call(Work work) -> std::invoke_result_t<Work&, Storage&> {
    using R = std::invoke_result_t<Work&, Storage&>;
    if (OnWorkerThread()) return work(m_storage);
    auto slot = std::make_shared<std::optional<R>>();
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> ready = promise->get_future();
    Job job;
    job.run = [slot, &work](Storage& s) { *slot = work(s); };
    job.direct = [promise] { promise->set_value(); };
    Queue(std::move(job), /*wakeNow=*/true);
    ready.wait();
    return std::move(**slot);
  }

  // Commits everything queued, then ends the thread (completions still posted to the loop).
  void Stop();
  bool OnWorkerThread() const { return std::this_thread::get_id() == m_threadId; }

  // Figures for the log and the benchmarks.
  std::size_t Batches() const;
  std::size_t Jobs() const;

 private:
  struct Job {
    std::function<void(Storage&)> run;
    std::function<void()> complete;  // on the loop, after the commit (may be empty)
    std::function<void()> direct;    // on the worker, after the commit (Call)
  };
  // wakeNow false: the worker is woken once at the end of the loop's current turn, so the jobs of one
  // turn wake it once (on one core each wake-up is a switch away from the loop).
  void Queue(Job job, bool wakeNow = false);
  void Run();
  void RunBatch(std::vector<Job>& batch);
  // The loop waits on an eventfd the worker writes after each batch, then runs the completions
  // gathered meanwhile (nothing of asio's is allocated on the worker's thread).
  void ArmLoopWake();
  void RunCompletions();

  Storage& m_storage;
  asio::io_context* m_io;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<Job> m_queue;
  bool m_stopping = false;
  bool m_wakePosted = false;  // a wake-up is posted to the loop (guarded by m_mutex)
  std::vector<std::function<void()>> m_completions;  // committed, waiting for the loop
  int m_eventFd = -1;
  std::unique_ptr<asio::posix::stream_descriptor> m_loopWake;
  std::size_t m_batches = 0;
  std::size_t m_jobs = 0;
  std::thread m_thread;
  std::thread::id m_threadId;
};

}  // namespace server
