/*
 * Drives the rewarded video from SDK start-up to the reward message. InitAds creates the SDK,
 * keeps ownership of it and lends a raw pointer to the reward component, which subscribes to the
 * events and then requests the first video. Events only flip atomic flags and queue messages; the
 * show routine and Update poll those flags on the frame loop, so an event handler does not touch
 * the interface itself. A closed video leads straight to the next request.
 */
#include "platform/ad_manager.h"

#include "economy/main_message_handler.h"
#include "engine/game_object.h"
#include "platform/desktop_video_break.h"
#include "util/debug_util.h"

namespace {

struct Config {
  std::function<std::unique_ptr<IRewardedVideoSdk>()> factory;
  AdIdentifiers ids{DesktopVideoBreak::kAppId, DesktopVideoBreak::kUnitId, DesktopVideoBreak::kUnitId};
};

Config& Configured() {
  static Config config;
  return config;
}

}  // namespace

void AdManager::Configure(std::function<std::unique_ptr<IRewardedVideoSdk>()> sdkFactory, AdIdentifiers ids) {
  Configured() = {std::move(sdkFactory), std::move(ids)};
}

const AdIdentifiers& AdManager::Identifiers() { return Configured().ids; }

void AdManager::InitAds() {
  appId = Configured().ids.appId;
  // Without a configured app id nothing is created and alreadyInitialize stays false, so a later
  // call can still succeed once Configure has supplied one.
  if (appId == kUnexpectedPlatform || alreadyInitialize) return;
  alreadyInitialize = true;
  m_sdk = Configured().factory ? Configured().factory() : std::make_unique<DesktopVideoBreak>();
  m_sdk->Initialize(appId);
  AdManager_Reward* reward = gameObject()->GetComponent<AdManager_Reward>();
  if (!reward) reward = gameObject()->AddComponent<AdManager_Reward>();
  reward->InitReward(m_sdk.get(), m_isTestMode);
}

void AdManager_Reward::InitReward(IRewardedVideoSdk* sdk, bool testMode) {
  rewardUnitId = testMode ? AdManager::Identifiers().testUnitId : AdManager::Identifiers().unitId;
  m_sdk = sdk;
  if (!m_sdk) return;
  // The handlers are held by handle: events after this component is gone do nothing.
  const eng::Handle<AdManager_Reward> self = eng::HandleOf(this);
  IRewardedVideoSdk::Events events;
  events.loaded = [self] {
    if (auto* r = self.Get()) r->OnLoaded();
  };
  events.failedToLoad = [self](const std::string& message) {
    if (auto* r = self.Get()) r->OnFailedToLoad(message);
  };
  events.rewarded = [self](const std::string&, double) {
    if (auto* r = self.Get()) r->OnRewarded();
  };
  events.closed = [self] {
    if (auto* r = self.Get()) r->OnClosed();
  };
  // The events must be in place before the first load: the desktop break raises loaded inside
  // Load, and a missed event would leave requestingVideo set.
  m_sdk->SetEvents(std::move(events));
  RequestVideo();
}

void AdManager_Reward::RequestVideo() {
  if (!m_sdk || rewardUnitId == kUnexpectedPlatform) {
    DebugUtil::Log("[AdManager_Reward] RequestVideo: no rewarded video configured");
    return;
  }
  if (requestingVideo) return;
  // Raised before Load, because a load that finishes inside the call clears it again; raised
  // afterwards it would stay set and block later requests.
  requestingVideo = true;
  // Keeps a reward earned with the previous video from counting for the next one.
  recieaveReward = false;
  m_sdk->Load(rewardUnitId, AdManager::CreateAdRequest());
}

void AdManager_Reward::ShowVideo(REWARDVIDEOTYPE type) {
  // An unset viewsLeft counts as no limit.
  if (m_ui.viewsLeft && !m_ui.viewsLeft(type)) return;
  if (!m_sdk || rewardUnitId == kUnexpectedPlatform) {
    DebugUtil::Log("[AdManager_Reward] ShowVideo: no rewarded video configured");
    return;
  }
  // The kind is set before the load starts: an SDK that reports a failed load at once reports it
  // for this request.
  m_curRewardType = type;
  // A fresh load starts even when a video is loaded already.
  if (!requestingVideo) RequestVideo();
  StartRoutine(ShowRoutine());
}

eng::Routine AdManager_Reward::ShowRoutine() {
  m_showing = true;
  if (m_ui.showLoading) m_ui.showLoading();
  while (requestingVideo) co_await eng::NextFrame();
  if (m_ui.closeLoading) m_ui.closeLoading();
  // The wait above ends after a failed load as well as a good one, so IsLoaded decides between the
  // video and the box.
  if (m_sdk && m_sdk->IsLoaded()) {
    m_sdk->Show();
  } else if (m_ui.confirmBox) {
    const eng::Handle<AdManager_Reward> self = eng::HandleOf(this);
    m_ui.confirmBox("Notice", "As a launch commemorative event, rewards are paid without ads.", [self] {
      if (auto* r = self.Get()) r->SendFailVideoReward();
    });
  }
  m_showing = false;
}

void AdManager_Reward::Update() {
  // The exchange reads and clears the flag in one step, so a request raised meanwhile by another
  // thread is kept for the next update.
  if (m_closeLoadingPending.exchange(false) && m_ui.closeLoading) m_ui.closeLoading();
}

void AdManager_Reward::SendRewardMsg(RESULTTYPE result, const std::string& errMsg) {
  // The overlay is user interface: it closes on the main thread, in this component's next update.
  m_closeLoadingPending = true;
  auto msg = std::make_shared<RewardVideoMsg>();
  msg->result = result;
  msg->rewardType = m_curRewardType;
  msg->errorMsg = errMsg;
  if (MainMessageHandler* queue = MainMessageHandler::Get()) queue->EnqueueMessage(std::move(msg));
}

// Sent as SUCCESS, so confirming the box takes the same path as a video watched to its end.
void AdManager_Reward::SendFailVideoReward() { SendRewardMsg(RESULTTYPE::SUCCESS, {}); }

void AdManager_Reward::OnLoaded() { requestingVideo = false; }

void AdManager_Reward::OnFailedToLoad(const std::string& message) {
  // Queued before the flag falls: the show routine resumes on that flag, so the failure is in the
  // queue ahead of anything its box sends.
  SendRewardMsg(RESULTTYPE::LOADFAIL, message);
  requestingVideo = false;
}

void AdManager_Reward::OnRewarded() { recieaveReward = true; }

void AdManager_Reward::OnClosed() {
  // The flag has to be read before RequestVideo, which clears it. Rewarded followed by closed
  // gives SUCCESS; closed alone gives FORCE_CLOSE.
  SendRewardMsg(recieaveReward ? RESULTTYPE::SUCCESS : RESULTTYPE::FORCE_CLOSE, {});
  RequestVideo();
}
