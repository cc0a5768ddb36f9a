#pragma once

// ConnectionKeeper: keeps a signed-in player signed in. When the channel connection is lost without
// the client closing it, it shows the "Connection lost. Reconnecting..." overlay over whatever is on
// screen, connects again after growing waits (1, 2, 4 ... 30 s), signs in with the stored login and
// puts the player back where they were: into the running online match (the server's rejoin), or
// into the lobby with fresh coins and counters. Requests of the lost connection are dropped and
// every loading overlay and waiting popup is closed. From the overlay the player can go on offline
// (the lobby, computer and pass-and-play matches) while it keeps trying; after a minute without
// success it stops, says so and offers "Try again" (to the configured channel, also after a move to a
// friend room's channel). A connection the server closed on purpose (a
// newer sign-in elsewhere, maintenance, a protocol fault) is explained in plain words and not
// opened again by itself.
//
// It lives on the network manager object; the overlay sits under the popup root.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/services.h"

namespace eng {
class GameObject;
}
namespace ui {
class Label;
}

class ConnectionKeeper : public eng::Component, public eng::Service<ConnectionKeeper, "manager_network"> {
 public:
  enum class Phase {
    Idle,       // connected, or never signed in this run
    Waiting,    // lost; the next attempt is due at m_nextAttemptAt
    SigningIn,  // connected again; the key exchange and the login are under way
    GaveUp,     // a minute without success: waits for "Try again"
    Refused,    // the server closed on purpose: no attempt until the player asks
  };
  static constexpr float kGiveUpSeconds = 60.0f;
  static constexpr float kSignInSeconds = 10.0f;  // a connection that does not sign in by then is dropped
  // The wait before attempt n (0-based): 1, 2, 4, 8, 16, then 30 s.
  static float RetryDelay(int attempt);

  Phase phase() const { return m_phase; }
  bool Reconnecting() const { return m_phase == Phase::Waiting || m_phase == Phase::SigningIn; }
  // The player has been signed in during this run (so a lost connection can be signed in again).
  bool WasSignedIn() const { return m_signedInOnce; }
  int attempts() const { return m_attempt; }
  // The player is without the server: the login offered to play offline, or the connection is
  // lost (reconnecting, given up or refused). Online entries then ask to connect first.
  bool Offline() const { return m_startedOffline || m_phase != Phase::Idle; }
  // The login could not reach the servers and the player chose to play offline.
  void StartOffline() { m_startedOffline = true; }
  bool StartedOffline() const { return m_startedOffline; }
  bool OverlayShown() const;

  // The login reply said yes. Returns true when this was a reconnection and the keeper puts the
  // player back itself; false for a first sign-in (the login goes on to the lobby).
  bool OnSignedIn();
  // The network layer lost the connection (close code, the server's notice before it).
  void OnConnectionLost(int closeCode, int16_t serverNotice);
  // Starts again at once with the first wait (the overlay's and the lobby's "Try again").
  void TryAgain();
  // Hides the overlay and lets the player go on without a connection: an online match is left for
  // the lobby. Attempts go on behind.
  void PlayOffline();

  // Takes the signed-in player to the channel ServerInfo answers now (a friend room's channel): on
  // the next frame it closes this connection, connects and signs in there with the stored login as
  // a reconnection does, with "moving" words on the overlay, then runs `arrived`. When that channel
  // cannot be reached or does not sign in, `failed` runs (it puts ServerInfo back) and the keeper
  // reconnects as after a lost connection. False (nothing starts) unless signed in and connected.
  bool MoveChannel(std::function<void()> arrived, std::function<void()> failed);
  bool Moving() const { return static_cast<bool>(m_moveArrived); }

  void Update() override;

  // The plain-words text for a deliberate close (empty when the connection may be opened again).
  static std::string RefusalTextKey(int closeCode, int16_t serverNotice);

 private:
  void Attempt();
  void ScheduleNext();
  void Land();
  void ShowOverlay(bool failed, bool moving = false);
  void MoveFailed();
  void HideOverlay();
  void EnsureOverlay();
  static void ClearPendingUi();
  static bool InOnlineMatch();

  Phase m_phase = Phase::Idle;
  bool m_signedInOnce = false;
  bool m_startedOffline = false;
  bool m_overlayDismissed = false;
  int m_attempt = 0;
  float m_lostAt = 0.0f;
  float m_nextAttemptAt = 0.0f;
  float m_signInStartedAt = 0.0f;
  float m_landAt = -1.0f;  // when the player is put back after a reconnection's login (replies settle)
  std::function<void()> m_moveArrived;  // set while a move to another channel is under way
  std::function<void()> m_moveFailed;

  eng::Handle<eng::GameObject> m_overlay;
  eng::Handle<ui::Label> m_title;
  eng::Handle<ui::Label> m_message;
  eng::Handle<eng::GameObject> m_retryButton;
  eng::Handle<eng::GameObject> m_offlineButton;
};
