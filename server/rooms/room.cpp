/*
 * Gathers players in order of arrival, then has Start set up a match step by step: stakes, log,
 * die, referee, timer. After that, calls from RoomService and the room's one timer drive the
 * referee, which answers through the host calls (Broadcast, Finished, PayChance, Over) while its
 * own call is still running. The timer follows the referee's next deadline. Players are known to
 * the referee by their order, so the list must not be renumbered once a match runs.
 */
#include "rooms/room.h"

#include <algorithm>

#include "dice/dice_book.h"
#include "log/log.h"
#include "net/wire/messages.h"
#include "rooms/room_service.h"
#include "session/session.h"

namespace server {

namespace {

USER_INFO_RECORD RecordOf(const Account& a) {
  USER_INFO_RECORD r;
  r.iUid = a.uid;
  r.szNickname = a.nickname;
  r.szNationCode = a.nationCode;
  r.szPicUrl = a.picUrl;
  r.bAvatarIcon = a.avatarIcon;
  r.iLevel = a.level;
  r.iGameMoney = a.gameMoney;
  r.iCash = a.cash;
  r.iWinCount = a.winCount;
  r.iLoseCount = a.loseCount;
  r.iWinCountAi = a.winCountAi;
  r.iLoseCountAi = a.loseCountAi;
  return r;
}

}  // namespace

Room::Room(RoomService& service, int32_t number, const BetRow& bet, int maxPlayers, GameMode mode)
    : m_service(service), m_number(number), m_bet(bet), m_maxPlayers(maxPlayers), m_mode(mode), m_timer(service.io()) {}

// The event log writes into m_logFile, so it goes before the stream is closed. The buffer made by
// open_memstream belongs to the room and is freed only after the close; it is null, which free
// accepts, when no log was opened.
Room::~Room() {
  if (DiceBook* dice = m_service.context().dice) dice->Abandon(m_number);
  m_log.reset();
  if (m_logFile) std::fclose(m_logFile);
  std::free(m_logBuffer);
}

// The pointer leads into m_players, so it must not be kept across Add or Remove, which can move
// the elements.
Room::Player* Room::PlayerOf(int32_t uid) {
  for (Player& p : m_players) {
    if (p.uid == uid) return &p;
  }
  return nullptr;
}

// Finds only the device now attached. A player who is away has a null session and never matches,
// nor does an older device once Follow has put another in its place.
Room::Player* Room::PlayerOfSession(const Session& session) {
  for (Player& p : m_players) {
    if (p.session == &session) return &p;
  }
  return nullptr;
}

Room::Player* Room::PlayerOfOrder(uint8_t order) {
  for (Player& p : m_players) {
    if (p.order == order) return &p;
  }
  return nullptr;
}

void Room::Add(Session& session, const Account& account, const LobbyCounters& counters, uint8_t color) {
  Player p;
  p.uid = account.uid;
  p.color = color;
  p.session = &session;
  p.account = account;
  p.counters = counters;
  m_players.push_back(std::move(p));
  Announce();
}

// Those behind the leaver move up: with orders 1, 2, 3, when 2 leaves, 3 becomes 2. If the first
// player leaves, the next becomes host, since Info names the front of the list.
void Room::Remove(int32_t uid) {
  m_players.erase(std::remove_if(m_players.begin(), m_players.end(), [&](const Player& p) { return p.uid == uid; }),
                  m_players.end());
  if (!m_players.empty()) Announce();
}

void Room::Announce() {
  uint8_t order = 1;
  for (Player& p : m_players) p.order = order++;  // orders follow arrival, from 1
  // Built after the whole list is numbered, so each device gets the same final orders.
  const SC_ROOM_INFO_SND info = Info();
  for (Player& p : m_players) {
    if (p.session) p.session->Send(SC_ROOM_INFO_SND::kPacketId, info);
  }
}

void Room::SendInfo(Session& session) const { session.Send(SC_ROOM_INFO_SND::kPacketId, Info()); }

SC_ROOM_INFO_SND Room::Info() const {
  SC_ROOM_INFO_SND info;
  info.iRoomNumber = m_number;
  info.iBetIndex = m_bet.index;
  info.byMaxPlayer = static_cast<uint8_t>(m_maxPlayers);
  info.byGameMode = static_cast<uint8_t>(m_mode);
  for (const Player& p : m_players) {
    info.lstPlayers.push_back(RecordOf(p.account));
    MATCHINGROOM_USER_INFO u;
    u.iUid = p.uid;
    u.byPlayerOrder = p.order;
    u.bGameReady = 1;
    info.lstPlayerInfos.push_back(u);
    EQUIP_INFO e;
    e.iUid = p.uid;
    e.iEquipHead = p.counters.equipHead;
    e.iEquipFace = p.counters.equipFace;
    e.iEquipNeck = p.counters.equipNeck;
    info.lstEquips.push_back(e);
  }
  // The host is whoever has been in the room longest; 0 stands for an empty room.
  info.iHostUid = m_players.empty() ? 0 : m_players.front().uid;
  const MatchTables& tables = m_service.tables();
  // One reward row per seat, not per player present, so a room of four lists ranks 1 to 4 while
  // only one player waits.
  for (int rank = 1; rank <= m_maxPlayers; ++rank) {
    RANK_REWARD_INFO r;
    r.byRankOrder = static_cast<uint8_t>(rank);
    r.iRewardGameMoney = tables.Reward(m_bet, m_maxPlayers, rank);
    info.lstRewards.push_back(r);
  }
  return info;
}

bool Room::Start(double now) {
  SessionContext& context = m_service.context();
  // A friend room plays with the players it has (two of four seats make a two-player match).
  if (m_friendRoom) m_maxPlayers = static_cast<int>(m_players.size());
  std::vector<MoneyChange> stakes;
  // The changes are in m_players order, and the results come back by the same index, so after[i]
  // belongs to m_players[i]. A stake of 500 is entered as -500.
  for (const Player& p : m_players) stakes.push_back({p.uid, -m_bet.stake, 0});
  std::vector<MoneyResult> after(stakes.size());
  // Returning here leaves m_referee null, so started() stays false and the caller can close the
  // room as one that never played.
  if (context.storage.ApplyMoneyAll(stakes, "match stake", after) != StoreStatus::Ok) return false;
  for (std::size_t i = 0; i < m_players.size(); ++i) {
    m_players[i].account.gameMoney = after[i].gameMoney;
    m_players[i].account.cash = after[i].cash;
    PushMoney(m_players[i], m_players[i].account);
  }

  const ServerOptions& o = context.options;
  const MatchTables& tables = m_service.tables();
  RefereeConfig config;
  config.playerCount = m_maxPlayers;
  config.roomNumber = m_number;
  config.mode = m_mode;
  // A positive option overrides the table's time for the mode; zero or less leaves the table in
  // charge.
  config.turnSeconds = o.turnSeconds > 0 ? o.turnSeconds : tables.TurnSeconds(m_mode);
  config.waitPoints = tables.settings().waitPoints;
  config.chancePriceGem = tables.settings().chancePriceGem;
  config.graceSeconds = o.graceSeconds;
  config.turnNextSeconds = o.turnNextSeconds;
  config.loadSeconds = o.loadSeconds;
  config.autoSeconds = o.autoSeconds;
  // Slot i holds the player of order i + 1, because Announce numbers the same list from 1.
  for (std::size_t i = 0; i < m_players.size() && i < config.uids.size(); ++i) config.uids[i] = m_players[i].uid;
  if (!o.matchLog.empty()) {
    // The stream keeps the addresses of m_logBuffer and m_logSize and updates them on flush or
    // close, so both must stay in place while it is open. If it cannot be opened, the match runs
    // without a log.
    m_logFile = open_memstream(&m_logBuffer, &m_logSize);
    if (m_logFile) {
      m_log = std::make_unique<rules::JsonLinesEventLog>(m_logFile);
      config.log = m_log.get();
    }
  }
  DieSource die;
  if (m_log) m_log->SetMatch(m_number, die.SeedPrefix());
  if (context.dice) {
    // The commitment is public before the referee can offer the first roll.
    rules::DiceMatchFacts facts;
    facts.start = context.unixNow ? context.unixNow() : 0;
    for (const Player& p : m_players) facts.players.push_back({p.order, p.uid});
    context.dice->Begin(m_number, facts, die.seed());
  }
  // The referee gets the die whose seed was just handed to the dice book. It is stored before its
  // Start runs because started() and Over both look at m_referee.
  m_referee = std::make_unique<Referee>(*this, config, die);
  m_referee->Start(now);

  SC_ROOM_GAME_START start;
  start.iRoomNumber = m_number;
  start.zoneInfoList = m_referee->Zones();
  start.byGameType = static_cast<uint8_t>(m_friendRoom ? GameType::Friend : GameType::Online);
  for (Player& p : m_players) {
    if (p.session) p.session->Send(SC_ROOM_GAME_START::kPacketId, start);
  }
  // Start called the referee directly rather than through WithReferee, so the first deadline is
  // armed by hand.
  Rearm();
  LogInfo("room " + std::to_string(m_number) + ": match started with " + std::to_string(m_players.size()) +
          " players, bet row " + std::to_string(m_bet.index));
  return true;
}

void Room::Rearm() {
  if (!m_referee) return;
  const double deadline = m_referee->Deadline();
  if (deadline == Referee::kNoDeadline) {
    m_timer.cancel();
    return;
  }
  // A deadline already past gives a wait of 0 and still fires from the event loop, not inside this
  // call. A wait of 1.5 seconds becomes 1500000 microseconds.
  const double wait = std::max(0.0, deadline - m_service.Now());
  m_timer.expires_after(std::chrono::microseconds(static_cast<int64_t>(wait * 1e6)));
  // Setting a new expiry cancels the earlier wait, but a handler already queued still arrives
  // without an error. The weak pointer is therefore checked before any member is touched, in case
  // the room is gone by then.
  m_timer.async_wait([this, alive = std::weak_ptr<int>(m_alive)](const asio::error_code& ec) {
    if (ec || alive.expired()) return;
    if (!m_referee || m_referee->over()) return;
    // The deadline may have moved since this wait was set, or the cut to whole microseconds may
    // have fired it slightly early; then it only waits again.
    if (m_service.Now() < m_referee->Deadline()) {
      Rearm();
      return;
    }
    // The lambda returns 0 because WithReferee stores the result in a variable, which a void call
    // could not fill.
    WithReferee([&](Referee& r) {
      r.OnTimer(m_service.Now());
      return 0;
    });
  });
}

void Room::Follow(Player& player, Session& session) { player.session = &session; }

void Room::Broadcast(uint16_t pktId, const IXBinaryWritable& message) {
  for (Player& p : m_players) {
    if (p.session) p.session->Send(pktId, message);
  }
}

bool Room::Connected(uint8_t order) const {
  for (const Player& p : m_players) {
    if (p.order == order) return p.session != nullptr;
  }
  return false;
}

void Room::PushMoney(Player& p, const Account& a) {
  if (!p.session) return;
  SC_USER_MONEY_INFO info;
  info.iGameMoney = a.gameMoney;
  info.iCash = a.cash;
  p.session->Send(SC_USER_MONEY_INFO::kPacketId, info);
}

// Stores the result first and fills the message from the stored account. If the player is unknown
// or storage fails, the message is left as the referee passed it.
void Room::Finished(uint8_t order, int rank, int /*score*/, SC_GAME_PLAYER_FINISH& message) {
  Player* p = PlayerOfOrder(order);
  if (!p) return;
  SessionContext& context = m_service.context();
  const MatchTables& tables = m_service.tables();
  // Each rank's prize is paid once per room: players sharing a rank do not create coins.
  int32_t reward = tables.Reward(m_bet, m_maxPlayers, rank);
  if (std::find(m_paidRanks.begin(), m_paidRanks.end(), rank) != m_paidRanks.end()) reward = 0;
  if (reward > 0) m_paidRanks.push_back(rank);
  MatchFinish finish;
  finish.uid = p->uid;
  finish.rewardGameMoney = reward;
  finish.rewardExp = tables.RewardExp(rank);
  finish.won = rank == 1;
  const ServerTables& levels = context.tables;
  const auto account = context.storage.RecordMatchFinish(
      finish, "match reward", [&levels](int32_t exp) { return levels.LevelForExp(exp); });
  if (!account) {
    LogError("room " + std::to_string(m_number) + ": the finish of account " + std::to_string(p->uid) +
             " was not stored");
    return;
  }
  p->account = *account;
  // The row is that of the level after the reward, so the experience bounds match the level sent
  // with them.
  const LevelRow& row = levels.Level(account->level);
  message.iRewardGameMoney = reward;
  message.iRewardExp = finish.rewardExp;
  message.sLevel = account->level;
  message.iExp = account->exp;
  message.iExpMinThisLevel = row.expMin;
  message.iExpMaxThisLevel = row.expMax;
  message.iWinCount = account->winCount;
  message.iLoseCount = account->loseCount;
  PushMoney(*p, *account);
}

// The price goes in the other amount than the one stakes use. The room's copy of the account
// changes only once storage has accepted the payment; false tells the referee that nothing was
// paid.
bool Room::PayChance(uint8_t order, int32_t price) {
  Player* p = PlayerOfOrder(order);
  if (!p) return false;
  const MoneyResult r = m_service.context().storage.ApplyMoney(p->uid, 0, -price, "chance roll");
  if (r.status != StoreStatus::Ok) return false;
  p->account.gameMoney = r.gameMoney;
  p->account.cash = r.cash;
  PushMoney(*p, p->account);
  return true;
}

void Room::Over() {
  if (m_logFile) {
    m_log.reset();
    std::fclose(m_logFile);
    m_logFile = nullptr;
    // Buffer and size are final only after fclose, which is why the log is closed before it is
    // copied out.
    if (m_logBuffer) m_service.WriteMatchLog(std::string(m_logBuffer, m_logSize));
  }
  if (DiceBook* dice = m_service.context().dice; dice && m_referee) dice->Finish(m_number, m_referee->die().rolls());
  LogInfo("room " + std::to_string(m_number) + ": match over");
  // The referee is still running its call at this point. Retire only moves the room aside, so the
  // callers up the stack can finish with it.
  m_service.Retire(m_number);
}

}  // namespace server
