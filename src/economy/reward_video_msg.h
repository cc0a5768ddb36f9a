#pragma once

// Messages handed to the main thread (MainMessageHandler), and the one kind there is: the outcome of
// a rewarded video.

#include <string>

// An empty marker for messages of the main-thread queue.
class IMessage {
 public:
  virtual ~IMessage() = default;
};

class RewardVideoMsg : public IMessage {
 public:
  enum class RESULTTYPE { SUCCESS = 0, FORCE_CLOSE = 1, LOADFAIL = 2, __MAX__ = 3 };
  enum class REWARDVIDEOTYPE { REWARD_VIDEO_COIN = 0, REWARD_VIDEO_CRYSTAL = 1, DAILY_DOULE = 2, SPIN_AGAIN = 3, __MAX__ = 4 };

  RESULTTYPE result = RESULTTYPE::__MAX__;
  REWARDVIDEOTYPE rewardType = REWARDVIDEOTYPE::__MAX__;
  std::string errorMsg;
};
