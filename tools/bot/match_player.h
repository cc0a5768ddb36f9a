#pragma once

// A bot's side of online matches: queues for a match, follows it on a mirror of the rules (the same
// state machine the server referees with), plays its own turns with the computer player's choice,
// answers every turn's end, and checks what the server sends against the mirror (offered markers,
// move destinations). On request it plays slowly, lets its timer run out, or drops the connection
// mid-match to sign in again and rejoin. After a rejoin (its own drop, or a server that restarted) it
// rebuilds the mirror from the board the server sends (SC_ROOM_PLAY_INFO) and plays on with it; that
// mirror cannot know which markers at home were captured for good, so it is checked no more.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "match/rules/computer_levels.h"
#include "match/rules/online_mirror.h"
#include "net/wire/binary_interfaces.h"
#include "net/wire/header.h"
#include "net/wire/message.h"
#include "net/wire/messages.h"

namespace bot {

struct PlaySettings {
  int players = 0;          // 2 or 4; 0: the bot does not play
  int32_t betIndex = 0;
  uint8_t mode = 0;         // 0 CLASSIC, 1 POPULAR
  double slowSeconds = 0;   // delay before each of its actions
  int timeoutEvery = 0;     // every Nth own turn the bot does nothing (the server's timer runs out)
  int dropEvery = 0;        // every Nth own turn the bot drops the connection and rejoins
  int chatEvery = 0;        // every Nth own turn the bot sends a quick-chat phrase
  rules::ComputerLevel level = rules::ComputerLevel::Normal;  // how it chooses its markers
};

struct PlayReport {
  std::function<void()> matchFinished;
  std::function<void(double ms)> turnLatency;  // from its roll to the die result
  std::function<void(const std::string&)> error;
  std::function<void()> message;               // a match message received
  std::function<void()> rejoined;              // the board of a running match arrived after a sign-in
};

class MatchPlayer {
 public:
  // send: queue a message; later: run a function after some seconds; drop: close and sign in again.
  MatchPlayer(const PlaySettings& settings, const PlayReport& report,
              std::function<void(const wire::Message&)> send,
              std::function<void(double, std::function<void()>)> later, std::function<void()> drop);

  void SetUid(int32_t uid) { m_uid = uid; }
  // Signed in and in the lobby: rejoins a pending match or queues for a new one.
  void OnLobby();
  // A message while signed in; false when it is not a match or room message.
  bool OnPacket(const HEADER& header, std::span<const uint8_t> packet);
  bool InMatch() const { return m_inMatch; }

 private:
  void Queue();
  void Act(std::function<void()> action);
  int SeatOfOrder(uint8_t order) const;
  int SeatOfZone(int zone) const { return zone - 1; }
  void Error(const std::string& what);
  void Rebuild(const SC_ROOM_PLAY_INFO& info);
  // Counts a match message; false (not counted) for one the bot follows only in a match while it is
  // in none.
  bool Counted(bool inMatchOnly);
  // One per match event of the message list (wire::MatchEventMessages): OnPacket does not build
  // without it. False when the message is not for the bot now.
  bool Follow(const SC_GAME_TURN_DICE_READY& m);
  bool Follow(const SC_GAME_DICE_RESULT& m);
  bool Follow(const SC_GAME_SELECT_MARKER& m);
  bool Follow(const SC_GAME_SELECT_MARKER_ERR& m);
  bool Follow(const SC_GAME_MARKER_MOVE& m);
  bool Follow(const SC_GAME_WAIT_POINT_DEC& m);
  bool Follow(const SC_GAME_TURN_FINISH& m);
  bool Follow(const SC_GAME_PLAYER_GIVEUP& m);
  bool Follow(const SC_GAME_PLAYER_FINISH& m);
  bool Follow(const SC_GAME_OVER& m);
  // Reports what the server announced against the rules while the mirror followed exactly.
  void Disagrees(bool wasExact, const char* what);

  const PlaySettings& m_settings;
  const PlayReport& m_report;
  std::function<void(const wire::Message&)> m_send;
  std::function<void(double, std::function<void()>)> m_later;
  std::function<void()> m_drop;
  int32_t m_uid = 0;
  uint8_t m_myOrder = 0;
  int m_playerCount = 0;
  std::array<int, 7> m_zoneOfOrder{};
  bool m_inMatch = false;
  bool m_rejoinPending = false;
  bool m_rollSent = false;
  int m_ownTurns = 0;
  uint64_t m_epoch = 0;       // actions scheduled for an earlier turn are dropped
  std::chrono::steady_clock::time_point m_rollAt;
  rules::OnlineMirror m_mirror;
};

}  // namespace bot
