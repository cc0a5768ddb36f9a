/*
 * Carries messages from any thread to Rev::OnMessage at the end of the frame, by way of the shared
 * queue.
 */
#include "economy/main_message_handler.h"

#include "economy/rev.h"
#include "engine/world.h"

void MainMessageHandler::EnqueueMessage(std::shared_ptr<IMessage> msg) {
  if (msg) messageQueue.Enqueue(std::move(msg));
}

void MainMessageHandler::DrainMessages() {
  // The result is ignored, so a message that Rev does not recognise is dropped.
  messageQueue.Drain([](std::shared_ptr<IMessage>& msg) { Rev::OnMessage(msg.get()); });
}

void MainMessageHandler::Awake() {
  world().AddEndOfFrameHook("MainMessageHandler", [this] { DrainMessages(); }, this);
}
