#pragma once

// The desktop's rewarded "video": a short in-game break. Loading succeeds at once; showing puts a
// countdown over the screen. When it runs out the break grants its reward and closes; the player may
// close it early, which grants nothing. The events are those an advertising SDK raises.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "platform/rewarded_video_sdk.h"

namespace ui {
class Label;
}

class DesktopVideoBreak : public IRewardedVideoSdk {
 public:
  static constexpr const char* kAppId = "desktop-break";
  static constexpr const char* kUnitId = "desktop-break-unit";
  // Length of a break in seconds.
  static float& BreakSeconds();

  void Initialize(const std::string&) override {}
  void SetEvents(Events events) override { m_events = std::move(events); }
  void Load(const std::string& unitId, bool childDirected) override;
  bool IsLoaded() const override { return m_loaded; }
  void Show() override;

 private:
  Events m_events;
  bool m_loaded = false;
};

// The break on the screen: counts down, then rewards and closes; its close button ends it early.
class UIVideoBreak : public eng::Component {
 public:
  float m_remain = 0.0f;
  eng::Handle<ui::Label> m_countLabel;
  IRewardedVideoSdk::Events m_events;

  void Update() override;
  void OnClick_Close();

 private:
  void Finish(bool rewarded);
  bool m_done = false;
};
