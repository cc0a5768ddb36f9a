#pragma once

// The rewarded-video service on the object tagged "Manager". AdManager initialises the SDK once per
// run; AdManager_Reward keeps one video loading or loaded, shows it on request and reports each
// outcome as a RewardVideoMsg to MainMessageHandler, where Rev turns it into a claim request. What
// the reward is, and whether there is one, is the server's decision.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "economy/reward_video_msg.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "platform/rewarded_video_sdk.h"

inline constexpr const char* kUnexpectedPlatform = "unexpected_platform";

// The identifiers the service uses (settings; the desktop break has its own).
struct AdIdentifiers {
  std::string appId = kUnexpectedPlatform;
  std::string unitId = kUnexpectedPlatform;
  std::string testUnitId = kUnexpectedPlatform;
};

// What the service shows and reads in the shell above it.
struct RewardVideoUi {
  std::function<void()> showLoading;  // the large loading overlay
  std::function<void()> closeLoading;
  std::function<void(const std::string& title, const std::string& text, std::function<void()> confirm)> confirmBox;
  // Whether a view of that kind remains (the user's counters).
  std::function<bool(RewardVideoMsg::REWARDVIDEOTYPE)> viewsLeft;
};

class AdManager_Reward;

class AdManager : public eng::Component, public eng::Service<AdManager, "Manager"> {
 public:
  bool m_isTestMode = false;
  std::string appId = kUnexpectedPlatform;
  bool alreadyInitialize = false;

  // The SDK and identifiers used from the next InitAds (the desktop break unless set).
  static void Configure(std::function<std::unique_ptr<IRewardedVideoSdk>()> sdkFactory, AdIdentifiers ids);
  static const AdIdentifiers& Identifiers();
  // Initialises the SDK and the rewarded-video service (the login sequence calls it).
  void InitAds();
  // The ad request's child-directed-treatment tag: never child-directed.
  static bool CreateAdRequest() { return false; }

  IRewardedVideoSdk* sdk() const { return m_sdk.get(); }

 private:
  std::unique_ptr<IRewardedVideoSdk> m_sdk;
};

class AdManager_Reward : public eng::Component, public eng::Service<AdManager_Reward, "Manager"> {
 public:
  using REWARDVIDEOTYPE = RewardVideoMsg::REWARDVIDEOTYPE;
  using RESULTTYPE = RewardVideoMsg::RESULTTYPE;

  // Set and cleared by the SDK's events, which may come on another thread.
  std::atomic<bool> requestingVideo{false};
  std::atomic<bool> recieaveReward{false};
  REWARDVIDEOTYPE m_curRewardType = REWARDVIDEOTYPE::__MAX__;
  std::string rewardUnitId = kUnexpectedPlatform;

  void SetUi(RewardVideoUi ui) { m_ui = std::move(ui); }
  // Subscribes to the SDK's rewarded video and starts the first load.
  void InitReward(IRewardedVideoSdk* sdk, bool testMode);
  void RequestVideo();
  // Shows a video of that kind; refused (nothing at all) when no view of it remains. Without a
  // loaded video the "Notice" box pays the reward anyway.
  void ShowVideo(REWARDVIDEOTYPE type);
  void SendRewardMsg(RESULTTYPE result, const std::string& errMsg);
  void SendFailVideoReward();

  // The SDK's events (any thread).
  void OnLoaded();
  void OnFailedToLoad(const std::string& message);
  void OnRewarded();
  void OnClosed();

  // Closes the loading overlay asked for by an event (on the main thread).
  void Update() override;

  // Whether a show routine is under way.
  bool showing() const { return m_showing; }

 private:
  eng::Routine ShowRoutine();
  IRewardedVideoSdk* m_sdk = nullptr;
  RewardVideoUi m_ui;
  bool m_showing = false;
  std::atomic<bool> m_closeLoadingPending{false};
};
