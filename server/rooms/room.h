#pragma once

// One online room: the players waiting for it to fill (with the orders, rewards and worn accessories
// announced on every change) and, once full, its match: the stakes taken in one transaction, a
// Referee playing it, the match messages sent to every device that follows it, rewards paid as each
// player finishes, and the match's event log kept until the end.

#include <asio.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "matchdata/match_tables.h"
#include "match/rules/match_events.h"
#include "referee/referee.h"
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

 private:
  Player* PlayerOfOrder(uint8_t order);
  void PushMoney(Player& p, const Account& a);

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
  std::unique_ptr<rules::JsonLinesEventLog> m_log;
  std::vector<int> m_paidRanks;
  bool m_friendRoom = false;
};

}  // namespace server
