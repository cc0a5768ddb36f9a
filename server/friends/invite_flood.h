#pragma once

// The bound on invitations one session sends: at most `limit` within any `windowSeconds`; the ones
// past it are dropped, so a client cannot flood its friends' screens.

#include <cstddef>
#include <deque>

namespace server {

class InviteFlood {
 public:
  InviteFlood(std::size_t limit = 5, double windowSeconds = 10.0) : m_limit(limit), m_window(windowSeconds) {}
  // True when an invitation at `now` (monotonic seconds) may go; it is then counted.
  bool Allow(double now) {
    while (!m_sent.empty() && (now - m_sent.front() >= m_window || now < m_sent.front())) m_sent.pop_front();
    if (m_sent.size() >= m_limit) return false;
    m_sent.push_back(now);
    return true;
  }

 private:
  std::size_t m_limit;
  double m_window;
  std::deque<double> m_sent;
};

}  // namespace server
