#pragma once

// The main-thread message queue on the object tagged "Manager". Any thread may enqueue; once per
// frame, after every per-frame update, the queue is emptied in arrival order and each message goes
// to Rev::OnMessage.

#include <memory>

#include "economy/reward_video_msg.h"
#include "engine/component.h"
#include "engine/main_thread_queue.h"
#include "engine/services.h"

class MainMessageHandler : public eng::Component, public eng::Service<MainMessageHandler, "Manager"> {
 public:
  eng::MainThreadQueue<std::shared_ptr<IMessage>> messageQueue;

  // Appends the message; an absent message is ignored. Safe from any thread.
  void EnqueueMessage(std::shared_ptr<IMessage> msg);
  // Hands every queued message to Rev::OnMessage (the end-of-frame hook runs this).
  void DrainMessages();

  void Awake() override;
};
