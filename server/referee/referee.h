#pragma once

// The referee of one online match: it plays the match on the rules' state machine (rules::Match, the
// same rules as the client's local matches: one function checks and applies every action), throws
// every die itself, and turns what the rules report into the match messages, in the order the client
// plays them:
//
//   TURN_DICE_READY -> (roll, or time-out) -> DICE_RESULT -> [SELECT_MARKER -> (choice, or time-out)]
//   -> [MARKER_MOVE] -> [PLAYER_GIVEUP / PLAYER_FINISH ...] -> TURN_FINISH -> (TURN_NEXT from every
//   connected player, or its time-out) -> the next TURN_DICE_READY, or GAME_OVER.
//
// Every turn ends with TURN_FINISH, also when the throw moved nothing, so all devices are in step
// before the next turn starts. A player whose time runs out (or whose device says so) loses a wait
// point and the server plays for them; at no points left the player gives up. Auto-play lets the
// server play the player's turns at once, without penalty.
//
// The referee owns no socket, clock or storage: the host sends its messages, tells it the time, pays
// and records. Every handler returns false for a message that breaks the exchange (out of turn, a
// marker not offered, a wrong check code, a chance roll refused): such a message changes nothing.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "matchdata/die_source.h"
#include "matchdata/match_tables.h"
#include "referee/standings.h"
#include "match/rules/match_state.h"
#include "net/wire/binary_interfaces.h"
#include "net/wire/messages.h"

namespace server {

// A step the referee took that changes the match: what a restarted server replays, in order, to play
// the match on from where it stood (the die follows from its seed; a step's face is checked).
struct RefereeStep {
  enum class Kind : uint8_t {
    Roll = 1,     // value: the face; above 100 a chance roll of face value - 100
    Choose = 2,   // value: the marker (0-3)
    TimeOut = 3,  // the player's time ran out (or the device said so)
    Leave = 4,    // the player left the match
    Auto = 5,     // value: auto-play on (1) or off (0)
  };
  Kind kind = Kind::Roll;
  uint8_t order = 0;
  int32_t value = 0;
  bool operator==(const RefereeStep&) const = default;
};

class RefereeHost {
 public:
  virtual ~RefereeHost() = default;
  // Sends a match message to every player whose device follows the match.
  virtual void Broadcast(uint16_t pktId, const IXBinaryWritable& message) = 0;
  // Whether the player of this order has a device following the match.
  virtual bool Connected(uint8_t order) const = 0;
  // The player finished with `rank`: pay and record, and fill the finish message's account fields.
  virtual void Finished(uint8_t order, int rank, int score, SC_GAME_PLAYER_FINISH& message) = 0;
  // Takes the price of a chance roll from the player; false when it cannot be paid.
  virtual bool PayChance(uint8_t order, int32_t price) = 0;
  // The match is over (GAME_OVER has been sent).
  virtual void Over() = 0;
  // A step about to be taken (not called while a stored match is replayed).
  virtual void Record(const RefereeStep& /*step*/) {}
  // Whether the finish just reported to Finished is stored; when not, the host sends its message
  // itself once it is, and the referee does not.
  virtual bool FinishStored(uint8_t /*order*/) const { return true; }
};

struct RefereeConfig {
  int playerCount = 4;            // 2 to 4
  int32_t roomNumber = 0;         // named again by the game-over message
  GameMode mode = GameMode::Classic;
  double turnSeconds = 15;        // per turn (announced rounded up to whole seconds)
  int waitPoints = 3;
  int32_t chancePriceGem = 0;     // a chance roll's price (POPULAR only)
  double graceSeconds = 2.0;      // added to a connected player's time before the server plays
  double turnNextSeconds = 10.0;  // the longest wait for the devices' TURN_NEXT
  double loadSeconds = 15.0;      // the longest wait for every device's LOAD_FIN
  double autoSeconds = 0.0;       // delay before an auto-played or absent seat's action
  std::array<int32_t, 4> uids{};  // by order - 1
  rules::MatchEventSink* log = nullptr;  // the match's events (JSON lines), may be null
};

class Referee {
 public:
  static constexpr double kNoDeadline = std::numeric_limits<double>::infinity();
  enum class Phase : uint8_t { Loading, AwaitRoll, AwaitChoice, AwaitTurnNext, Over };

  Referee(RefereeHost& host, const RefereeConfig& config, DieSource die = DieSource());
  ~Referee();

  // Sets up the seats (order k sits in zone k, or zones 1 and 3 with two players) and waits for the
  // devices to load.
  void Start(double now);
  // Plays a stored match on: starts it and takes the stored steps again without sending anything,
  // then waits for the devices to load; the turn that was interrupted then starts again with its
  // full time. The wait ends when every seat still playing has loaded again, or at the loading
  // time-out. False when a step does not fit (a face the die did not throw, a move the rules refuse,
  // a step out of turn): the referee is then unusable. over() may be true afterwards (the match had
  // ended before its end was stored); Over() is then left to the caller.
  bool Restore(std::span<const RefereeStep> steps, double now);

  // --- messages of the players (orders 1..playerCount) ---
  bool OnLoadFin(uint8_t order, double now);
  bool OnGaugeAction(uint8_t order);
  bool OnDiceRoll(uint8_t order, uint8_t gauge, double now);
  bool OnSelectMarker(uint8_t order, uint8_t serverMarker, double now);
  // `sender` is the order of the device's player; `order` and `checkCode` come from the message.
  bool OnTurnNext(uint8_t sender, uint8_t order, int32_t checkCode, double now);
  bool OnAutoRoll(uint8_t order, bool on, double now);
  // The player left the match for good (gives up).
  void OnLeave(uint8_t order, double now);
  // The player's device stopped (or started again) following the match.
  void OnDisconnected(uint8_t order, double now);
  void OnRejoined(uint8_t order);

  // When OnTimer must next be called (kNoDeadline: nothing pending).
  double Deadline() const { return m_deadline; }
  void OnTimer(double now);

  // The whole board for a device that rejoins.
  SC_ROOM_PLAY_INFO PlayInfo(int32_t roomNumber, uint8_t forOrder) const;
  std::vector<INGAME_USER_ZONE_INFO> Zones() const;

  Phase phase() const { return m_phase; }
  bool over() const { return m_phase == Phase::Over; }
  const rules::Match& match() const { return m_match; }
  uint8_t turnOrder() const { return m_turnOrder; }
  int WaitPoints(uint8_t order) const;
  bool AutoRoll(uint8_t order) const;
  bool Playing(uint8_t order) const;  // seated and neither finished nor given up
  uint64_t seedPrefix() const { return m_die.SeedPrefix(); }
  // The match's die: its seed and the rolls thrown so far.
  const DieSource& die() const { return m_die; }
  uint64_t messagesSent() const { return m_sent; }

  static int ZoneOfOrder(int playerCount, uint8_t order) { return playerCount == 2 ? (order == 1 ? 1 : 3) : order; }

 private:
  struct SeatState {
    int seat = -1;  // index in the rules' seat list
    uint8_t zone = 0;
    int waitPoints = 0;
    bool autoRoll = false;
    bool loaded = false;
    bool finished = false;  // its final place has been told (PLAYER_FINISH)
    bool awaitingNext = false;
    int leftAt = 0;         // 1, 2, ...: when it finished or gave up (0 while playing)
  };
  class Collector;

  SeatState* Seat(uint8_t order);
  const SeatState* Seat(uint8_t order) const;
  uint8_t OrderOfSeat(int seat) const;
  int16_t ServerCell(rules::CellRef cell) const;

  void Send(uint16_t pktId, const IXBinaryWritable& message);
  void Record(RefereeStep::Kind kind, uint8_t order, int32_t value = 0);
  bool Replay(const RefereeStep& step, double now);
  // Whether the loading wait goes on for this order's device.
  bool AwaitLoad(uint8_t order) const;
  // The end of the loading wait: the first turn, or the turn a restored match was in.
  void FirstTurn(double now);
  void BeginTurn(double now);
  // Applies an action of the rules and sends what it caused; then offers a choice or ends the turn.
  // False when the rules refuse the action.
  bool Act(const rules::Action& action, bool serverProc, double now);
  void SendEvents(bool serverProc);
  void OfferChoice(double now);
  void EndTurn(double now);
  void AfterTurnNext(double now);
  // A time-out of the seat on turn: a wait point lost, then the server plays (or the player gives up).
  void TimeOut(double now);
  void ServerPlays(double now);
  void SetTurnDeadline(double now);
  // Tells every seat whose final place can no longer change its place (all of them once the match is
  // over), best place first.
  void TellSettledPlaces();
  void FinishOrder(uint8_t order, int rank, int score);

  RefereeHost& m_host;
  RefereeConfig m_config;
  DieSource m_die;
  bool m_chanceRoll = false;  // the roll being applied is a chance roll
  rules::Match m_match;
  std::unique_ptr<Collector> m_events;
  std::array<SeatState, 4> m_seats{};
  Phase m_phase = Phase::Loading;
  uint8_t m_turnOrder = 0;
  int32_t m_checkCode = 0;
  std::array<int32_t, 8> m_oldCodes{};  // the codes of the last turns (late answers are not offences)
  std::size_t m_oldCodeNext = 0;
  bool m_turnEnded = false;
  bool m_matchEnded = false;
  int m_leftCount = 0;
  double m_deadline = kNoDeadline;
  uint64_t m_sent = 0;
  bool m_replaying = false;  // taking stored steps again: nothing is sent or recorded
  bool m_restored = false;   // a stored match played on: its turn may stand at a choice
};

}  // namespace server
