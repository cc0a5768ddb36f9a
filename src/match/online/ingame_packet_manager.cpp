/*
 * Queues match events and plays them in arrival order through the registered executor, under a
 * hold flag an event may set while it plays.
 */
#include "match/online/ingame_packet_manager.h"

#include <utility>

void IngamePacketManager::Enqueue(match::IngameEvent event) {
  if (isIgnore) return;
  eventQueue.push_back(std::move(event));
}

// The hold is tested again before each event, so one that sets isLock leaves the rest queued.
void IngamePacketManager::PlayQueue() {
  while (!isLock && !eventQueue.empty() && m_executor) ExecuteNextEvent();
}

void IngamePacketManager::ExecuteNextEvent() {
  if (eventQueue.empty() || !m_executor) return;
  ingameEvent = std::move(eventQueue.front());
  eventQueue.pop_front();
  // A copy: executing may clear the queue (the match ends) or enqueue.
  const match::IngameEvent event = *ingameEvent;
  m_executor->Execute(event);
  ingameEvent.reset();
}

void IngamePacketManager::ClearQueue() {
  eventQueue.clear();
  ingameEvent.reset();
  isLock = false;
}

void IngamePacketManager::Reset() {
  eventQueue.clear();
  ingameEvent.reset();
  isLock = true;
  isIgnore = false;
  m_executor = nullptr;
}
