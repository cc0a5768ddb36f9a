#pragma once

// Internal: the scene builders of one world and the scene load waiting for the end of the frame.

#include <functional>
#include <map>
#include <string>

namespace eng::detail {

struct SceneRegistry {
  std::map<std::string, std::function<void()>, std::less<>> builders;
  std::string active;
  std::string pending;
  bool hasPending = false;
};

}  // namespace eng::detail
