#pragma once

// Polls an eng::HttpClient until a condition holds or a generous time limit passes (tests only;
// link ludo_engine). Returns whether the condition held.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/http_client.h"

namespace test_support {

inline bool PollHttpUntil(eng::HttpClient& client, const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace test_support
