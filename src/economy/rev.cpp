/*
 * Maps a rewarded video's result and reward type to at most one server request.
 */
#include "economy/rev.h"

#include "economy/reward_video_msg.h"
#include "net/channel_sender.h"

bool Rev::OnMessage(const IMessage* msg) {
  // The cast gives null both for another message type and for a null msg, so either returns false.
  const auto* video = dynamic_cast<const RewardVideoMsg*>(msg);
  if (!video) return false;
  Channel_Sender* sender = Channel_Sender::Get();
  // The message counts as handled even without a sender; its claim is not kept for later.
  if (!sender) return true;
  using R = RewardVideoMsg::RESULTTYPE;
  using T = RewardVideoMsg::REWARDVIDEOTYPE;
  if (video->result == R::SUCCESS) {
    switch (video->rewardType) {
      case T::REWARD_VIDEO_COIN: sender->ADS_REWARD_REQ(0); break;
      case T::REWARD_VIDEO_CRYSTAL: sender->ADS_REWARD_REQ(1); break;
      case T::DAILY_DOULE: sender->DAILY_BONUS_REQ(true); break;
      case T::SPIN_AGAIN: sender->SPIN_REQ(2); break;
      case T::__MAX__: break;
    }
  } else if (video->result == R::LOADFAIL && video->rewardType == T::DAILY_DOULE) {
    // The bonus itself is not lost when its doubling video cannot load.
    sender->DAILY_BONUS_REQ(false);
  }
  // A forced close, or a failed load for another reward type, arrives here without sending
  // anything.
  return true;
}
