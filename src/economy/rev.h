#pragma once

// Turns the outcome of a rewarded video into its claim request to the server.

class IMessage;

class Rev {
 public:
  // True when the message is a RewardVideoMsg (and was handled); false otherwise, sending nothing.
  static bool OnMessage(const IMessage* msg);
};
