#pragma once

// One online room: the players waiting for it to fill (with the orders, rewards and worn accessories
// announced on every change) and, once full, its match: the stakes taken in one transaction, a
// Referee playing it, the match messages sent to every device that follows it, rewards paid as each
// player finishes, and the match's event log kept until the end.
//
// A running match is stored as it goes (stakes and set-up at the start, every referee step before it
// is taken, each seat's finish with its prize), so a server that starts again plays it on
// (Room::Restore). A step or a finish that cannot be stored is kept and written again every second;
// a finish is told to the players only once stored, and the room stays until all of it is stored.
// Steps and finishes are stored by the storage worker while the loop goes on; what the match sends
// meanwhile is held in the room's outbox and leaves once every write before it is committed (a
// finish's message takes its place in the outbox when it is sent and is written when it is stored).

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "matchdata/match_tables.h"
#include "match/rules/match_events.h"
#include "referee/referee.h"
#include "rooms/stored_match.h"
#include "storage/storage.h"

namespace server {

class RoomService;
class Session;

class Room final : public RefereeHost {
 public:
  struct Player {
    int32_t uid = 0;
    uint8_t order = 0;
    uint8_t color = 0;
    Session* session = nullptr;  // the device following the room (null: away)
    Account account;
    LobbyCounters counters;      // the worn accessories
    double chatWindowStart = -1;
    int chatCount = 0;
  };

  Room(RoomService& service, int32_t number, const BetRow& bet, int maxPlayers, GameMode mode);
  ~Room() override;

  int32_t number() const { return m_number; }
  bool started() const { return m_referee != nullptr; }
  bool full() const { return static_cast<int>(m_players.size()) >= m_maxPlayers; }
  bool empty() const { return m_players.empty(); }
  const BetRow& bet() const { return m_bet; }
  GameMode mode() const { return m_mode; }
  int maxPlayers() const { return m_maxPlayers; }
  // A friend room: filled by invitation and room number, started by its host, game type Friend.
  void MarkFriendRoom() { m_friendRoom = true; }
  bool friendRoom() const { return m_friendRoom; }
  Player* PlayerOf(int32_t uid);
  Player* PlayerOfSession(const Session& session);
  std::vector<Player>& players() { return m_players; }
  Referee* referee() { return m_referee.get(); }

  // --- waiting ---
  void Add(Session& session, const Account& account, const LobbyCounters& counters, uint8_t color);
  void Remove(int32_t uid);
  // Gives the players their orders (by arrival) and sends SC_ROOM_INFO_SND to everyone in the room.
  void Announce();
  // The room's records (players, orders, rewards, worn accessories) as they stand.
  SC_ROOM_INFO_SND Info() const;
  // SC_ROOM_INFO_SND to one device (a rejoining one, before the board).
  void SendInfo(Session& session) const;
  // Takes the stakes and starts the match; false (nothing taken) when the stakes cannot be taken.
  bool Start(double now);
  // A stored running match played on after a restart: none (with *why) when it cannot be (an
  // unknown form, a missing account or bet row, a step that does not fit); its stakes are then the
  // caller's to give back. Every seat starts away.
  static std::unique_ptr<Room> Restore(RoomService& service, const LiveMatch& stored, double now, std::string* why);
  // Everything of the finished match is stored (steps, finishes, its end and dice record).
  bool settled() const { return m_settled; }
  // Writes what could not be stored before; true when nothing is left unstored.
  bool StoreNow();
  // The server is stopping: the match takes no further step (its clock stops), so the position
  // stored is the one the devices saw last.
  void Freeze();

  // --- the match ---
  // Runs a referee call and then arms the timer for its next deadline.
  template <class F>
  auto WithReferee(F&& f) {
    auto result = f(*m_referee);
    Rearm();
    return result;
  }
  void Rearm();
  // A device follows the match again (after a rejoin).
  void Follow(Player& player, Session& session);

  // RefereeHost
  void Broadcast(uint16_t pktId, const IXBinaryWritable& message) override;
  bool Connected(uint8_t order) const override;
  void Finished(uint8_t order, int rank, int score, SC_GAME_PLAYER_FINISH& message) override;
  bool PayChance(uint8_t order, int32_t price) override;
  void Over() override;
  void Record(const RefereeStep& step) override;
  bool FinishStored(uint8_t order) const override;

 private:
  struct PendingFinish {
    uint8_t order = 0;
    MatchFinish finish;
    SC_GAME_PLAYER_FINISH message;
    bool submitted = false;  // a job of the room on the worker stores it
  };
  // One write of the room on the storage worker: a run of steps, one seat's finish, or the match's
  // end. Each waits for the one before it and stores nothing unless that one was stored (no gap).
  struct RoomJob {
    std::vector<LiveMatchStep> steps;
    uint8_t finishOrder = 0;  // a finish job: the seat
    bool end = false;         // the end job
    // 0 not run, 1 stored, 2 not stored; written on the worker.
    std::shared_ptr<std::atomic<int>> status = std::make_shared<std::atomic<int>>(0);
  };
  Player* PlayerOfOrder(uint8_t order);
  void PushMoney(Player& p, const Account& a);
  RefereeConfig Config() const;
  void OpenLog(RefereeConfig& config);
  // Steps, then finishes (in order), then the end: false while some remain unstored.
  bool StoreSteps();
  bool StoreFinish(PendingFinish& pending);
  // The stored account into the player and the finish's message.
  void FillFinish(PendingFinish& pending, const Account& account);
  bool StoreEnd();
  void ArmRetry();
  // Logged once per run of failures, and once when storing works again.
  void StoreFailed(const std::string& what);
  // Queues the unstored steps on the storage worker (one job of the room at a time, so their order
  // holds); the outbox leaves once they and all before them are committed.
  void SubmitSteps();
  // Queues the finish on the worker behind the steps before it; its message waits in the outbox.
  void SubmitFinish(PendingFinish& pending);
  // Queues the match's end (and its dice record) behind every write before it.
  void SubmitEnd();
  // A room job's answer on the loop (account: a finish's stored account).
  void JobDone(const std::shared_ptr<std::atomic<int>>& status, bool stored, const std::optional<Account>& account);
  // Takes the room's jobs back from the worker: with `settled` (every job has run, e.g. after a Call)
  // those stored are dropped, otherwise all count as not stored. Their steps go back before the
  // unstored ones, their finishes are stored and told by StoreNow.
  void TakeJobsBack(bool settled);
  std::shared_ptr<std::atomic<int>> LastJobStatus() const {
    return m_jobs.empty() ? nullptr : m_jobs.back().status;
  }
  // Whether messages must wait in the outbox: writes taken are on their way to the database. While
  // storing fails (a full disk) the match goes on and its steps are kept and written again.
  bool Holding() const { return !m_storeFailing && (!m_jobs.empty() || !m_unstored.empty()); }
  // To every player (order < 0) or one; held while Holding().
  void SendOrHold(int order, uint16_t pktId, const IXBinaryWritable& message);
  // Sends what the committed jobs no longer hold back (everything when nothing holds).
  void ReleaseOutbox();
  void SendNow(int order, uint16_t pktId, const IXBinaryWritable& message);
  struct HeldMessage {
    int order = -1;
    uint16_t pktId = 0;
    std::vector<uint8_t> body;
    uint8_t finishOrder = 0;  // the place of a finish's message, written once it is stored
    uint64_t needs = 0;       // leaves once this many room jobs are committed
  };
  static HeldMessage Held(int order, uint16_t pktId, const IXBinaryWritable& message);

  RoomService& m_service;
  int32_t m_number;
  BetRow m_bet;
  int m_maxPlayers;
  GameMode m_mode;
  std::vector<Player> m_players;
  std::unique_ptr<Referee> m_referee;
  asio::steady_timer m_timer;
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  // The match's log, kept in memory until the match ends (matches run interleaved).
  char* m_logBuffer = nullptr;
  std::size_t m_logSize = 0;
  std::FILE* m_logFile = nullptr;
  std::string m_logText;  // the finished match's log, written once its end is stored
  std::unique_ptr<rules::JsonLinesEventLog> m_log;
  std::vector<int> m_paidRanks;
  bool m_friendRoom = false;
  int64_t m_startedAt = 0;              // unix seconds
  std::vector<LiveMatchStep> m_unstored;  // steps taken but not stored yet, in order
  std::deque<RoomJob> m_jobs;  // on the worker, in order
  uint64_t m_jobsSubmitted = 0;
  uint64_t m_jobsDone = 0;     // committed (or taken back), in order
  std::vector<HeldMessage> m_outbox;
  std::vector<PendingFinish> m_pendingFinishes;
  bool m_over = false;
  bool m_settled = false;
  bool m_storeFailing = false;
  bool m_frozen = false;
  asio::steady_timer m_retryTimer;
};

}  // namespace server
