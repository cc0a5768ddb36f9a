/*
 * Seats players in a room, starts or restores their match, and acts as the referee's host: it
 * delivers messages, pays prizes and stores the match. What the referee records gathers in
 * m_unstored and is written in order, by jobs on the storage worker or directly when there is
 * none, with finishes and the match's end queued behind the steps before them. Meanwhile outgoing
 * messages can wait in m_outbox, each with the number of jobs that must be done first. When a
 * write fails, the jobs are taken back into the room and StoreNow repeats the rest each second, in
 * the same order.
 */
#include "rooms/room.h"

#include <algorithm>

#include "dice/dice_book.h"
#include "net/wire/binary_writer.h"
#include "storage/storage_worker.h"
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

// A message body written once, sent later (held in the outbox) to any session.
class WrittenBody final : public IXBinaryWritable {
 public:
  // Keeps only a view of the body, so the bytes must outlive this object; ReleaseOutbox builds one
  // for a single send while the held message is still alive.
  explicit WrittenBody(std::span<const uint8_t> body) : m_body(body) {}
  void Write(XBinaryWriter& writer) const override { writer.WriteBytes(m_body); }

 private:
  std::span<const uint8_t> m_body;
};

}  // namespace

Room::Room(RoomService& service, int32_t number, const BetRow& bet, int maxPlayers, GameMode mode)
    : m_service(service),
      m_number(number),
      m_bet(bet),
      m_maxPlayers(maxPlayers),
      m_mode(mode),
      m_timer(service.io()),
      m_retryTimer(service.io()) {}

// The event log writes into m_logFile, so it goes before the file is closed. The buffer comes from
// open_memstream, which leaves freeing it to the caller, and only after the stream is closed.
// After Over() the file is already closed and just the buffer is left to free.
Room::~Room() {
  if (DiceBook* dice = m_service.context().dice) dice->Abandon(m_number);
  m_log.reset();
  if (m_logFile) std::fclose(m_logFile);
  std::free(m_logBuffer);
}

Room::Player* Room::PlayerOf(int32_t uid) {
  for (Player& p : m_players) {
    if (p.uid == uid) return &p;
  }
  return nullptr;
}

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

// The order is not set here: Announce numbers the whole list and then sends the new room info to
// everyone, the newcomer included.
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

// The players left close up: when order 2 of 1, 2, 3 goes, the third becomes 2. That suits a room
// still gathering, but the referee and the stored steps name players by order, so numbers must not
// shift once a match runs.
void Room::Remove(int32_t uid) {
  m_players.erase(std::remove_if(m_players.begin(), m_players.end(), [&](const Player& p) { return p.uid == uid; }),
                  m_players.end());
  if (!m_players.empty()) Announce();
}

void Room::Announce() {
  uint8_t order = 1;
  for (Player& p : m_players) p.order = order++;  // orders follow arrival, from 1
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
  // The host is whoever has been in the room longest; when that player is removed the next arrival
  // takes over. 0 stands for an empty room.
  info.iHostUid = m_players.empty() ? 0 : m_players.front().uid;
  const MatchTables& tables = m_service.tables();
  for (int rank = 1; rank <= m_maxPlayers; ++rank) {
    RANK_REWARD_INFO r;
    r.byRankOrder = static_cast<uint8_t>(rank);
    r.iRewardGameMoney = tables.Reward(m_bet, m_maxPlayers, rank);
    info.lstRewards.push_back(r);
  }
  return info;
}

// Takes the player count from m_maxPlayers, so a friend room must have cut that down to its real
// size before this is called.
RefereeConfig Room::Config() const {
  const ServerOptions& o = m_service.context().options;
  const MatchTables& tables = m_service.tables();
  RefereeConfig config;
  config.playerCount = m_maxPlayers;
  config.roomNumber = m_number;
  config.mode = m_mode;
  // A positive turn time in the server options overrides the one the tables give for the mode.
  config.turnSeconds = o.turnSeconds > 0 ? o.turnSeconds : tables.TurnSeconds(m_mode);
  config.waitPoints = tables.settings().waitPoints;
  config.chancePriceGem = tables.settings().chancePriceGem;
  config.graceSeconds = o.graceSeconds;
  config.turnNextSeconds = o.turnNextSeconds;
  config.loadSeconds = o.loadSeconds;
  config.autoSeconds = o.autoSeconds;
  // The referee reads uids by order - 1, which matches the list index because m_players is kept in
  // ascending order from 1.
  for (std::size_t i = 0; i < m_players.size() && i < config.uids.size(); ++i) config.uids[i] = m_players[i].uid;
  return config;
}

// Collects the match's events in memory instead of a file; Over() turns them into text, which is
// written out only after the match's end is stored. Without a matchLog option, or when the stream
// does not open, config.log stays null and the match runs without an event log.
void Room::OpenLog(RefereeConfig& config) {
  if (m_service.context().options.matchLog.empty()) return;
  m_logFile = open_memstream(&m_logBuffer, &m_logSize);
  if (m_logFile) {
    m_log = std::make_unique<rules::JsonLinesEventLog>(m_logFile);
    config.log = m_log.get();
  }
}

// Returns false when the stakes and set-up cannot be stored; by then no player has been sent
// anything and no referee exists. The steps after that follow a fixed order: balances, event log,
// dice commitment, referee, start message, timer.
bool Room::Start(double now) {
  SessionContext& context = m_service.context();
  // A friend room plays with the players it has (two of four seats make a two-player match).
  if (m_friendRoom) m_maxPlayers = static_cast<int>(m_players.size());
  DieSource die;
  m_startedAt = context.unixNow ? context.unixNow() : 0;
  // The stakes and the match's set-up are stored in one transaction: from then on a restarted
  // server plays the match on.
  StoredMatchSetup setup;
  setup.betIndex = m_bet.index;
  setup.maxPlayers = m_maxPlayers;
  setup.mode = static_cast<uint8_t>(m_mode);
  setup.friendRoom = m_friendRoom;
  setup.start = m_startedAt;
  // The seed is stored because the die follows from it: Restore builds an equal die from it, and
  // the stored steps then meet the same faces.
  setup.seed = die.seed();
  LiveMatch live;
  live.room = m_number;
  live.format = kStoredMatchFormat;
  live.startedAt = m_startedAt;
  live.channel = context.options.channelId;
  for (const Player& p : m_players) {
    setup.seats.push_back({p.uid, p.order, p.color});
    live.stakes.push_back({p.uid, m_bet.stake});
  }
  live.setup = EncodeMatchSetup(setup);
  // One result per stake, in the same sequence as live.stakes and so as m_players; the loop below
  // pairs them by index.
  std::vector<MoneyResult> after(live.stakes.size());
  if (context.storage.StartLiveMatch(live, "match stake", after) != StoreStatus::Ok) return false;
  for (std::size_t i = 0; i < m_players.size(); ++i) {
    m_players[i].account.gameMoney = after[i].gameMoney;
    m_players[i].account.cash = after[i].cash;
    PushMoney(m_players[i], m_players[i].account);
  }

  RefereeConfig config = Config();
  OpenLog(config);
  if (m_log) m_log->SetMatch(m_number, die.SeedPrefix());
  if (context.dice) {
    // The commitment is public before the referee can offer the first roll.
    rules::DiceMatchFacts facts;
    facts.start = m_startedAt;
    for (const Player& p : m_players) facts.players.push_back({p.order, p.uid});
    context.dice->Begin(m_number, facts, die.seed());
  }
  m_referee = std::make_unique<Referee>(*this, config, die);
  // Comes before the start message because starting the referee sets up the seats, and the zones
  // in that message are read from them.
  m_referee->Start(now);

  SC_ROOM_GAME_START start;
  start.iRoomNumber = m_number;
  start.zoneInfoList = m_referee->Zones();
  start.byGameType = static_cast<uint8_t>(m_friendRoom ? GameType::Friend : GameType::Online);
  Broadcast(SC_ROOM_GAME_START::kPacketId, start);
  Rearm();
  LogInfo("room " + std::to_string(m_number) + ": match started with " + std::to_string(m_players.size()) +
          " players, bet row " + std::to_string(m_bet.index));
  return true;
}

// Rebuilds a room from its stored set-up and steps. Any part that does not fit gives a null room,
// with the reason in `why` when the caller passed one. The room is returned with its timer unarmed
// and may hold a match that is already over, since the replay can reach the end; both are left to
// the caller.
std::unique_ptr<Room> Room::Restore(RoomService& service, const LiveMatch& stored, double now, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return std::unique_ptr<Room>();
  };
  // Checked before anything is decoded, because the layout of the set-up and the meaning of the
  // steps depend on the format.
  if (stored.format != kStoredMatchFormat) return fail("stored in format " + std::to_string(stored.format));
  const auto setup = DecodeMatchSetup(stored.setup);
  if (!setup) return fail("its set-up does not read");
  const auto steps = FromStoredSteps(stored.steps);
  if (!steps) return fail("a step of an unknown kind");
  const BetRow* bet = service.tables().Bet(setup->betIndex);
  if (!bet) return fail("bet row " + std::to_string(setup->betIndex) + " is gone");
  SessionContext& context = service.context();
  auto room = std::make_unique<Room>(service, stored.room, *bet, setup->maxPlayers, static_cast<GameMode>(setup->mode));
  room->m_friendRoom = setup->friendRoom;
  room->m_startedAt = setup->start;
  for (const StoredMatchSetup::Seat& seat : setup->seats) {
    const auto account = context.storage.LoadAccount(seat.uid);
    if (!account) return fail("account " + std::to_string(seat.uid) + " does not load");
    Player p;
    p.uid = seat.uid;
    p.order = seat.order;
    p.color = seat.color;
    p.account = *account;
    // Missing counters fall back to defaults, unlike a missing account: here they only supply the
    // equipment shown in the room info, while the account holds the money and the level.
    p.counters = context.storage.LoadLobbyCounters(seat.uid).value_or(LobbyCounters{});
    room->m_players.push_back(std::move(p));
  }
  if (setup->friendRoom) room->m_maxPlayers = static_cast<int>(room->m_players.size());
  RefereeConfig config = room->Config();
  room->OpenLog(config);
  // Built from the stored seed, not a fresh one: the referee compares each stored roll with what
  // this die throws and refuses the replay at the first difference.
  DieSource die(setup->seed);
  if (room->m_log) room->m_log->SetMatch(room->m_number, die.SeedPrefix());
  if (context.dice) {
    // The same facts and seed: the commitment published at the start.
    rules::DiceMatchFacts facts;
    facts.start = setup->start;
    for (const Player& p : room->m_players) facts.players.push_back({p.order, p.uid});
    context.dice->Begin(room->m_number, facts, die.seed());
  }
  room->m_referee = std::make_unique<Referee>(*room, config, die);
  if (!room->m_referee->Restore(*steps, now)) return fail("its steps do not replay");
  LogInfo("room " + std::to_string(room->m_number) + ": match restored after " + std::to_string(steps->size()) +
          " steps");
  return room;
}

// The flag matters as much as the cancel: without it the next Rearm would start the timer again.
void Room::Freeze() {
  m_frozen = true;
  m_timer.cancel();
}

// Sets the timer to the referee's current deadline. Giving the timer a new expiry cancels the wait
// before it, so this may be called after any change and leaves one live wait.
void Room::Rearm() {
  if (!m_referee || m_frozen) return;
  const double deadline = m_referee->Deadline();
  if (deadline == Referee::kNoDeadline) {
    m_timer.cancel();
    return;
  }
  // A deadline already past gives a wait of 0; the handler still runs from the io loop and not
  // inside this call.
  const double wait = std::max(0.0, deadline - m_service.Now());
  m_timer.expires_after(std::chrono::microseconds(static_cast<int64_t>(wait * 1e6)));
  m_timer.async_wait([this, alive = std::weak_ptr<int>(m_alive)](const asio::error_code& ec) {
    // The handler can run after the room is gone, so the weak pointer is tested before anything is
    // reached through `this`.
    if (ec || alive.expired()) return;
    if (!m_referee || m_referee->over()) return;
    // The deadline may have moved later while this handler was already queued; then it waits again
    // and does not time a player out early.
    if (m_service.Now() < m_referee->Deadline()) {
      Rearm();
      return;
    }
    WithReferee([&](Referee& r) {
      r.OnTimer(m_service.Now());
      return 0;
    });
  });
}

void Room::Follow(Player& player, Session& session) { player.session = &session; }

void Room::Broadcast(uint16_t pktId, const IXBinaryWritable& message) { SendOrHold(-1, pktId, message); }

// Order -1 addresses everyone, any other value the one player with that order. While the room is
// holding, the message is serialized at once, because the caller's object need not live until it
// is sent.
void Room::SendOrHold(int order, uint16_t pktId, const IXBinaryWritable& message) {
  if (Holding()) {
    // With 3 jobs submitted and a step still in m_unstored, the message needs 4: the job that will
    // carry that step must be done too. With nothing unstored it needs 3.
    m_outbox.push_back(Held(order, pktId, message));
    // Behind every job on the way, and the one the unstored steps will be.
    m_outbox.back().needs = m_jobsSubmitted + (m_unstored.empty() ? 0 : 1);
    return;
  }
  SendNow(order, pktId, message);
}

// Players without a session are passed over; nothing is kept for them here.
void Room::SendNow(int order, uint16_t pktId, const IXBinaryWritable& message) {
  for (Player& p : m_players) {
    if (p.session && (order < 0 || p.order == order)) p.session->Send(pktId, message);
  }
}

// The scratch buffer is shared by all calls on the thread, so the bytes are copied into the held
// message before another call overwrites them.
Room::HeldMessage Room::Held(int order, uint16_t pktId, const IXBinaryWritable& message) {
  thread_local std::vector<uint8_t> scratch(HEADER::MAX_PACKET_SIZE);
  XBinaryWriter writer(scratch);
  message.Write(writer);
  const auto written = writer.Written();
  HeldMessage held;
  held.order = order;
  held.pktId = pktId;
  held.body.assign(written.begin(), written.end());
  return held;
}

// Sends from the front only and stops at the first message that must still wait, even if later
// ones could go, so players get messages in the order they were queued. With needs of 3, 4, 3 and
// 3 jobs done, only the first leaves. A reserved place of a finish also stops the run, until
// JobDone replaces it or the room no longer holds.
void Room::ReleaseOutbox() {
  if (m_outbox.empty()) return;
  const bool all = !Holding();
  std::size_t n = 0;
  while (n < m_outbox.size() && (all || (m_outbox[n].needs <= m_jobsDone && m_outbox[n].finishOrder == 0))) ++n;
  if (n == 0) return;
  std::vector<HeldMessage> held(std::make_move_iterator(m_outbox.begin()),
                                std::make_move_iterator(m_outbox.begin() + static_cast<std::ptrdiff_t>(n)));
  m_outbox.erase(m_outbox.begin(), m_outbox.begin() + static_cast<std::ptrdiff_t>(n));
  for (const HeldMessage& m : held) {
    // A reserved place has no body to send, so one that leaves with the rest is dropped.
    if (m.finishOrder == 0) SendNow(m.order, m.pktId, WrittenBody(m.body));
  }
}

bool Room::Connected(uint8_t order) const {
  for (const Player& p : m_players) {
    if (p.order == order) return p.session != nullptr;
  }
  return false;
}

// Goes through SendOrHold so that a balance does not overtake match messages queued before it.
void Room::PushMoney(Player& p, const Account& a) {
  if (!p.session) return;
  SC_USER_MONEY_INFO info;
  info.iGameMoney = a.gameMoney;
  info.iCash = a.cash;
  SendOrHold(p.order, SC_USER_MONEY_INFO::kPacketId, info);
}

// Ends in one of three ways: handed to the worker, stored at once with `message` filled in, or
// kept for the retry timer. In the first and last the finish stays in m_pendingFinishes, so
// FinishStored tells the referee not to send the message; this room sends it once it is stored.
void Room::Finished(uint8_t order, int rank, int /*score*/, SC_GAME_PLAYER_FINISH& message) {
  Player* p = PlayerOfOrder(order);
  if (!p) return;
  const MatchTables& tables = m_service.tables();
  // Each rank's prize is paid once per room: players sharing a rank do not create coins.
  int32_t reward = tables.Reward(m_bet, m_maxPlayers, rank);
  // A second finish with rank 2, for example, gets 0 coins but still the experience of that rank.
  if (std::find(m_paidRanks.begin(), m_paidRanks.end(), rank) != m_paidRanks.end()) reward = 0;
  if (reward > 0) m_paidRanks.push_back(rank);
  PendingFinish pending;
  pending.order = order;
  pending.finish.uid = p->uid;
  pending.finish.rewardGameMoney = reward;
  pending.finish.rewardExp = tables.RewardExp(rank);
  pending.finish.won = rank == 1;
  // Copied because in the delayed cases the message is completed and sent long after the referee's
  // own object is gone.
  pending.message = message;
  // Finishes are stored in the order they come, after every step before them.
  if (m_service.context().worker && !m_storeFailing) {
    m_pendingFinishes.push_back(pending);
    SubmitFinish(m_pendingFinishes.back());
    return;
  }
  // The order of the tests is the order of the writes: an older finish still pending must go
  // first, then the steps, then this finish. The first one that fails leaves the rest to the
  // retry.
  if (m_pendingFinishes.empty() && StoreSteps() && StoreFinish(pending)) {
    message = pending.message;
    return;
  }
  m_pendingFinishes.push_back(pending);
  ArmRetry();
}

bool Room::FinishStored(uint8_t order) const {
  return std::none_of(m_pendingFinishes.begin(), m_pendingFinishes.end(),
                      [order](const PendingFinish& f) { return f.order == order; });
}

// Writes one finish directly. The balance is pushed here, before the caller lets the finish
// message out, which matches the order JobDone uses.
bool Room::StoreFinish(PendingFinish& pending) {
  Player* p = PlayerOfOrder(pending.order);
  // Without a player there is nobody to pay; true lets StoreNow drop the entry and not get stuck
  // on it forever.
  if (!p) return true;
  SessionContext& context = m_service.context();
  const ServerTables& levels = context.tables;
  const auto account = context.storage.RecordLiveMatchFinish(
      m_number, pending.order, pending.finish, "match reward",
      [&levels](int32_t exp) { return levels.LevelForExp(exp); });
  if (!account) {
    StoreFailed("the finish of account " + std::to_string(p->uid));
    return false;
  }
  FillFinish(pending, *account);
  PushMoney(*p, *account);
  return true;
}

// Completes the message from the account as storage returned it, so the level and its experience
// bounds already include this match's reward. Also replaces the room's copy of the account, from
// which later balances are sent.
void Room::FillFinish(PendingFinish& pending, const Account& account) {
  Player* p = PlayerOfOrder(pending.order);
  if (!p) return;
  p->account = account;
  const LevelRow& row = m_service.context().tables.Level(account.level);
  SC_GAME_PLAYER_FINISH& message = pending.message;
  message.iRewardGameMoney = pending.finish.rewardGameMoney;
  message.iRewardExp = pending.finish.rewardExp;
  message.sLevel = account.level;
  message.iExp = account.exp;
  message.iExpMinThisLevel = row.expMin;
  message.iExpMaxThisLevel = row.expMax;
  message.iWinCount = account.winCount;
  message.iLoseCount = account.loseCount;
}

// While a job is on the way the step only joins m_unstored, and JobDone submits what has gathered
// once no job is left. Steps 2 and 3 taken during the write of step 1 thus go out together in one
// job.
void Room::Record(const RefereeStep& step) {
  // Stored before it is taken: a device never sees a step a restarted server would not know.
  m_unstored.push_back(ToStoredStep(step));
  // A write failing now is retried by its timer; the steps wait for it.
  if (m_jobs.empty() && !m_storeFailing) SubmitSteps();
}

void Room::SubmitSteps() {
  SessionContext& context = m_service.context();
  if (!context.worker) {
    if (!StoreSteps()) ArmRetry();
    return;
  }
  if (m_unstored.empty()) return;
  RoomJob job;
  // The job keeps its steps until it is known to be stored, so that TakeJobsBack can return them;
  // the worker gets its own copy.
  job.steps = std::move(m_unstored);
  m_unstored.clear();
  context.Store<StoreStatus>(
      [room = m_number, steps = job.steps, before = LastJobStatus(), status = job.status](Storage& s) {
        // Status 1 means stored, 2 not stored. A job whose predecessor did not store fails without
        // writing, so the stored steps never have a gap. The status is atomic because the worker
        // sets it and the room reads it.
        if (before && before->load() != 1) {
          status->store(2);
          return StoreStatus::Failed;
        }
        const StoreStatus r = s.AppendLiveMatchSteps(room, steps);
        status->store(r == StoreStatus::Ok ? 1 : 2);
        return r;
      },
      StoreStatus::Failed, [this, alive = std::weak_ptr<int>(m_alive), status = job.status](StoreStatus r) {
        if (!alive.expired()) JobDone(status, r == StoreStatus::Ok, std::nullopt);
      });
  // Queued only after LastJobStatus() was read above: the job must depend on the one before it,
  // not on itself.
  m_jobs.push_back(std::move(job));
  ++m_jobsSubmitted;
}

// Unlike Record, this submits the gathered steps even while other jobs are on the way, since the
// finish has to come right behind them.
void Room::SubmitFinish(PendingFinish& pending) {
  SessionContext& context = m_service.context();
  SubmitSteps();  // the steps before it go first
  RoomJob job;
  job.finishOrder = pending.order;
  // The worker looks levels up through this pointer, so the tables must stay in place until the
  // job has run.
  const ServerTables* levels = &context.tables;
  context.Store<std::optional<Account>>(
      [room = m_number, order = pending.order, finish = pending.finish, before = LastJobStatus(), status = job.status,
       levels](Storage& s) -> std::optional<Account> {
        if (before && before->load() != 1) {
          status->store(2);
          return std::nullopt;
        }
        auto account = s.RecordLiveMatchFinish(room, order, finish, "match reward",
                                               [levels](int32_t exp) { return levels->LevelForExp(exp); });
        status->store(account ? 1 : 2);
        return account;
      },
      std::nullopt,
      [this, alive = std::weak_ptr<int>(m_alive), status = job.status](std::optional<Account> account) {
        if (!alive.expired()) JobDone(status, account.has_value(), account);
      });
  m_jobs.push_back(std::move(job));
  ++m_jobsSubmitted;
  pending.submitted = true;
  // Its message takes its place among the room's messages now and is written once it is stored.
  HeldMessage place;
  place.pktId = SC_GAME_PLAYER_FINISH::kPacketId;
  place.finishOrder = pending.order;
  // The count already includes the finish's own job. The body stays empty until JobDone knows the
  // account's new figures.
  place.needs = m_jobsSubmitted;
  m_outbox.push_back(std::move(place));
}

// Takes a job's outcome on the room's side. Answers arrive in the order of m_jobs, so one that
// does not belong to the front job is stale and ignored.
void Room::JobDone(const std::shared_ptr<std::atomic<int>>& status, bool stored, const std::optional<Account>& account) {
  // Already taken back: a later write of the room waited for this job and took its outcome.
  if (m_jobs.empty() || m_jobs.front().status != status) return;
  if (!stored) {
    // The jobs after it store nothing either.
    TakeJobsBack(false);
    StoreFailed(m_unstored.empty() ? "the finish of a player" : std::to_string(m_unstored.size()) + " match steps");
    ArmRetry();
    ReleaseOutbox();
    return;
  }
  // Both are read before pop_front destroys the job they belong to.
  const uint8_t finishOrder = m_jobs.front().finishOrder;
  const bool end = m_jobs.front().end;
  m_jobs.pop_front();
  ++m_jobsDone;
  if (end) {
    m_settled = true;
    ReleaseOutbox();
    if (!m_logText.empty()) {
      // Written once the end is stored: a match replayed after a restart is not logged twice.
      m_service.WriteMatchLog(m_logText);
      m_logText.clear();
    }
    // Kept last: no member of the room is used after this call, so it does not matter if the
    // service drops the room in it.
    m_service.Settled(m_number);
    return;
  }
  if (finishOrder != 0) {
    const auto pending = std::find_if(m_pendingFinishes.begin(), m_pendingFinishes.end(),
                                      [&](const PendingFinish& f) { return f.order == finishOrder && f.submitted; });
    const auto place = std::find_if(m_outbox.begin(), m_outbox.end(),
                                    [&](const HeldMessage& m) { return m.finishOrder == finishOrder; });
    if (pending != m_pendingFinishes.end() && account) {
      // Written in its place (left with the outbox): the player's money, then the finish to everyone.
      FillFinish(*pending, *account);
      // Serialized before the pending entry, which owns the message, is erased. From the erase on,
      // FinishStored reports this finish as stored.
      HeldMessage finish = Held(-1, SC_GAME_PLAYER_FINISH::kPacketId, pending->message);
      m_pendingFinishes.erase(pending);
      std::vector<HeldMessage> told;
      const Player* p = PlayerOfOrder(finishOrder);
      if (p && p->session) {
        SC_USER_MONEY_INFO money;
        money.iGameMoney = p->account.gameMoney;
        money.iCash = p->account.cash;
        told.push_back(Held(p->order, SC_USER_MONEY_INFO::kPacketId, money));
      }
      told.push_back(std::move(finish));
      // Their own job is done, so from here they wait only for messages queued ahead of them.
      for (HeldMessage& m : told) m.needs = m_jobsDone;
      // Erasing the reserved place gives the position after it, and inserting there puts both
      // messages exactly where the finish stood. With no place left they go to the end.
      const auto at = place == m_outbox.end() ? m_outbox.end() : m_outbox.erase(place);
      m_outbox.insert(at, std::make_move_iterator(told.begin()), std::make_move_iterator(told.end()));
    }
  }
  ReleaseOutbox();
  if (!m_jobs.empty()) return;
  if (!m_unstored.empty() && !m_storeFailing) SubmitSteps();
}

// Queues the end behind the last steps and finishes, so it is stored only if they were.
void Room::SubmitEnd() {
  SessionContext& context = m_service.context();
  SubmitSteps();
  RoomJob job;
  job.end = true;
  std::string record;
  // The record is produced now and moved into the job, so the worker does not touch the dice book.
  // Over() must have finished the dice entry first.
  if (DiceBook* dice = context.dice) record = dice->Json(m_number).value_or(std::string());
  context.Store<StoreStatus>(
      [room = m_number, record = std::move(record), before = LastJobStatus(), status = job.status](Storage& s) {
        if (before && before->load() != 1) {
          status->store(2);
          return StoreStatus::Failed;
        }
        const StoreStatus r = s.EndLiveMatch(room, record);
        status->store(r == StoreStatus::Ok ? 1 : 2);
        return r;
      },
      StoreStatus::Failed, [this, alive = std::weak_ptr<int>(m_alive), status = job.status](StoreStatus r) {
        if (!alive.expired()) JobDone(status, r == StoreStatus::Ok, std::nullopt);
      });
  m_jobs.push_back(std::move(job));
  ++m_jobsSubmitted;
}

// Empties the job list and puts what was not stored back in front of m_unstored, so the steps keep
// their order. With `settled` true the jobs have all run and their statuses count: for 1, 2, 2 the
// first job's steps are dropped and the other two come back. With false the front job is known to
// have failed, and everything returns.
void Room::TakeJobsBack(bool settled) {
  std::vector<LiveMatchStep> back;
  bool stored = settled;
  for (const RoomJob& job : m_jobs) {
    stored = stored && job.status->load() == 1;
    if (!stored) back.insert(back.end(), job.steps.begin(), job.steps.end());
    if (stored && job.end) m_settled = true;  // StoreNow writes its log
  }
  m_jobs.clear();
  // No job is left to wait for, so the count catches up with what held messages were told to need.
  m_jobsDone = m_jobsSubmitted;
  m_unstored.insert(m_unstored.begin(), back.begin(), back.end());
  // The finishes count as unsent work again and their places leave the outbox; whoever stores them
  // next also tells the players.
  for (PendingFinish& f : m_pendingFinishes) f.submitted = false;
  m_outbox.erase(std::remove_if(m_outbox.begin(), m_outbox.end(), [](const HeldMessage& m) { return m.finishOrder != 0; }),
                 m_outbox.end());
}

// Writes the gathered steps and waits for the result; true means no step is left unstored, also
// when there was none to begin with. On failure they stay in m_unstored for the next try.
bool Room::StoreSteps() {
  SessionContext& context = m_service.context();
  if (!m_jobs.empty()) {
    // The worker runs jobs in order: this write comes after the room's jobs on the way, and stores
    // nothing unless they were stored (no gap in the steps).
    auto before = LastJobStatus();
    // A copy of just the newest steps: those of the jobs on the way are not in m_unstored yet, and
    // come back in front of it below if their jobs failed.
    const std::vector<LiveMatchStep> steps = m_unstored;
    const StoreStatus r = context.worker->Call([&, room = m_number](Storage& s) {
      if (before->load() != 1) return StoreStatus::Failed;
      return steps.empty() ? StoreStatus::Ok : s.AppendLiveMatchSteps(room, steps);
    });
    // Every job of the room has run; their own answers, when they come, change nothing. A finish
    // among them is stored (again, which pays nothing twice) and told by the caller.
    TakeJobsBack(true);
    if (r != StoreStatus::Ok) {
      StoreFailed(std::to_string(m_unstored.size()) + " match steps");
      ReleaseOutbox();
      return false;
    }
    m_unstored.clear();
    ReleaseOutbox();
    return true;
  }
  if (m_unstored.empty()) return true;
  if (context.storage.AppendLiveMatchSteps(m_number, m_unstored) != StoreStatus::Ok) {
    StoreFailed(std::to_string(m_unstored.size()) + " match steps");
    ReleaseOutbox();
    return false;
  }
  m_unstored.clear();
  ReleaseOutbox();
  return true;
}

// Does nothing when the end is already stored, which happens if the end job succeeded but its
// answer had not been handled before TakeJobsBack read its status.
bool Room::StoreEnd() {
  if (m_settled) return true;
  std::string record;
  if (DiceBook* dice = m_service.context().dice) record = dice->Json(m_number).value_or(std::string());
  if (m_service.context().storage.EndLiveMatch(m_number, record) != StoreStatus::Ok) {
    StoreFailed("the end of the match");
    return false;
  }
  m_settled = true;
  return true;
}

// Writes everything the room still owes storage: steps, then finishes, then the end. It stops at
// the first failure, and since each part is removed once stored, the next call goes on from there.
bool Room::StoreNow() {
  if (!StoreSteps()) return false;
  while (!m_pendingFinishes.empty()) {
    PendingFinish& pending = m_pendingFinishes.front();
    // Pushes the player's new balance itself, so the finish broadcast below follows it.
    if (!StoreFinish(pending)) return false;
    // Stored at last: now the players are told.
    const SC_GAME_PLAYER_FINISH message = pending.message;
    m_pendingFinishes.erase(m_pendingFinishes.begin());
    Broadcast(SC_GAME_PLAYER_FINISH::kPacketId, message);
  }
  if (m_over && !StoreEnd()) return false;
  if (m_over && !m_logText.empty()) {
    // Written once the end is stored: a match replayed after a restart is not logged twice.
    m_service.WriteMatchLog(m_logText);
    m_logText.clear();
  }
  // Cleared only when nothing is left over. While it is set, steps, finishes and the end stay away
  // from the worker and go through this function, which keeps them in order.
  if (m_storeFailing) {
    m_storeFailing = false;
    LogInfo("room " + std::to_string(m_number) + ": storing works again; everything kept is stored");
  }
  return true;
}

// Logs the first failure only; the flag silences the repeats until StoreNow succeeds, so a minute
// without storage gives one line and not sixty.
void Room::StoreFailed(const std::string& what) {
  if (m_storeFailing) return;
  m_storeFailing = true;
  LogError("room " + std::to_string(m_number) + ": " + what + " not stored (" +
           m_service.context().storage.LastError() + "); kept and written again every second");
}

// Tries again after a second, and again until StoreNow succeeds. Setting the expiry cancels a wait
// already running, so repeated calls do not add up to several retries.
void Room::ArmRetry() {
  m_retryTimer.expires_after(std::chrono::seconds(1));
  m_retryTimer.async_wait([this, alive = std::weak_ptr<int>(m_alive)](const asio::error_code& ec) {
    if (ec || alive.expired()) return;
    if (!StoreNow()) {
      ArmRetry();
      return;
    }
    // For a match that is over, the retry is what finally reports it settled; during play it just
    // ends here.
    if (m_over) m_service.Settled(m_number);
  });
}

// Charged directly and not as a job, because the referee needs the answer before it may apply the
// roll. The price is passed as a negative change, so 5 takes 5 away; an unknown order or a refused
// payment gives false and the room's copy of the balance stays as it was.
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
  m_over = true;
  if (m_logFile) {
    // The log is released first so that it no longer uses the file, and the file is closed before
    // the buffer is read: closing is what brings the buffer and its size up to date.
    m_log.reset();
    std::fclose(m_logFile);
    m_logFile = nullptr;
    if (m_logBuffer) m_logText.assign(m_logBuffer, m_logSize);
  }
  // Must come before the end is stored by either path below, since both put the dice book's record
  // of this match into storage.
  if (DiceBook* dice = m_service.context().dice; dice && m_referee) dice->Finish(m_number, m_referee->die().rolls());
  // With the storage worker the end is a job behind the room's other writes (JobDone settles it).
  if (m_service.context().worker && !m_storeFailing) {
    SubmitEnd();
  } else if (!StoreNow()) {
    // The text of the log and the unfinished writes stay in the room, and the retry timer reports
    // the match settled once they are through.
    ArmRetry();
  }
  LogInfo("room " + std::to_string(m_number) + ": match over");
  m_service.Retire(m_number);
}

}  // namespace server
