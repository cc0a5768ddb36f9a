#pragma once

// IngamePacketManager: the queue of an online match's events. The receiver's reactions enqueue them;
// at the end of every frame, unless held, they are played one after another through the running
// online match (its driver is the executor) until the queue is empty or an event holds it. It starts
// held, so events that arrive while the stage loads wait for the match to start; while it ignores
// packets (a rejoin request is outstanding) arriving events are dropped.

#include <deque>
#include <optional>

#include "engine/services.h"
#include "net/wire/messages.h"

namespace match {

// An event of an online match: the server's match message itself, one of those the message list
// delivers to the match (wire::MatchEventMessages).
using IngameEvent = wire::MatchEvent;

// Plays one event (the online match driver).
class IngameEventExecutor {
 public:
  virtual ~IngameEventExecutor() = default;
  virtual void Execute(const IngameEvent& event) = 0;
};

}  // namespace match

class IngamePacketManager : public eng::Service<IngamePacketManager> {
 public:
  std::deque<match::IngameEvent> eventQueue;
  std::optional<match::IngameEvent> ingameEvent;  // the event being executed
  bool isLock = true;
  bool isIgnore = false;
  float waitDiceRollingSec = 0.5f;  // before showing a die the server threw by itself

  void Enqueue(match::IngameEvent event);
  // Plays events from the front until the queue is empty or held (the end of every frame).
  void PlayQueue();
  // Executes just the front event, held or not.
  void ExecuteNextEvent();
  // Empties the queue and releases the hold.
  void ClearQueue();
  void UpdateLock() { isLock = true; }
  void UpdateUnlock() { isLock = false; }
  void IgnorePacket() { isIgnore = true; }
  void UnignorePacket() { isIgnore = false; }

  // The running online match plays the events; none between matches (the queue then only keeps them).
  void SetExecutor(match::IngameEventExecutor* executor) { m_executor = executor; }
  match::IngameEventExecutor* executor() const { return m_executor; }

  // A fresh queue (held, nothing ignored) for the next match or test.
  void Reset();

 private:
  friend class eng::Service<IngamePacketManager>;
  IngamePacketManager() = default;
  match::IngameEventExecutor* m_executor = nullptr;
};
