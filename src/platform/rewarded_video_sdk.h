#pragma once

// What the rewarded-video service needs of an advertising SDK: initialise, load one video, ask
// whether one is loaded, show it, and four events. The desktop has no advertising SDK; its
// implementation (DesktopVideoBreak) shows a short in-game break instead. Events may be raised on
// any thread: the service's handlers only set flags and enqueue a message.

#include <functional>
#include <string>

class IRewardedVideoSdk {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void(const std::string& type, double amount)> rewarded;
    std::function<void()> closed;
  };
  virtual ~IRewardedVideoSdk() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetEvents(Events events) = 0;
  // childDirected: the request's child-directed-treatment tag.
  virtual void Load(const std::string& unitId, bool childDirected) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};
