#pragma once

// Messages from any thread to the main thread: Enqueue is safe from every thread; Drain runs on the
// main thread and hands over, in order, what was queued before it started. Messages queued by the
// handler itself wait for the next Drain.

#include <mutex>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class MainThreadQueue {
 public:
  void Enqueue(T message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.push_back(std::move(message));
  }

  template <class Fn>
  std::size_t Drain(Fn&& handler) {
    std::vector<T> batch;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      batch.swap(m_items);
    }
    for (T& item : batch) handler(item);
    return batch.size();
  }

  bool Empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.empty();
  }
  std::size_t Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<T> m_items;
};

}  // namespace eng
