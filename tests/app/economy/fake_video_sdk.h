#pragma once

// A scripted advertising SDK for tests: each load succeeds or fails as told; a shown video is
// watched to the end or closed early as told. Its events are raised at once, like the desktop break.

#include <string>

#include "platform/rewarded_video_sdk.h"

class FakeVideoSdk : public IRewardedVideoSdk {
 public:
  struct Script {
    bool loadFails = false;
    std::string failMessage = "no fill";
    bool watchToEnd = true;
    int loads = 0;
    int shows = 0;
  };
  explicit FakeVideoSdk(Script* script) : m_script(script) {}

  void Initialize(const std::string&) override {}
  void SetEvents(Events events) override { m_events = std::move(events); }
  void Load(const std::string&, bool) override {
    ++m_script->loads;
    m_loaded = !m_script->loadFails;
    if (m_loaded) {
      if (m_events.loaded) m_events.loaded();
    } else if (m_events.failedToLoad) {
      m_events.failedToLoad(m_script->failMessage);
    }
  }
  bool IsLoaded() const override { return m_loaded; }
  void Show() override {
    ++m_script->shows;
    m_loaded = false;
    if (m_script->watchToEnd && m_events.rewarded) m_events.rewarded("coins", 1.0);
    if (m_events.closed) m_events.closed();
  }

 private:
  Script* m_script;
  Events m_events;
  bool m_loaded = false;
};
