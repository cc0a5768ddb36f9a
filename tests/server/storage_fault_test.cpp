// Storage that refuses to write (a full disk), injected under the Storage interface: a match that
// ends meanwhile loses no prize. Its steps and finishes are kept and written again until they are
// stored; the players hear of the prize only then, and it is paid once. Lobby entry is answered
// while nothing can be written.

// asio first, as in the rooms' sources: its choice of aligned allocation depends on what was
// included before it, and the handlers the rooms allocate are freed here.
#include <asio.hpp>

#include <gtest/gtest.h>

#include "config/server_options.h"
#include "config/server_tables.h"
#include "economy/economy_tables.h"
#include "matchdata/match_tables.h"
#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"
#include "rooms/room_service.h"
#include "rooms/stored_match.h"
#include "session/session.h"
#include "storage/sqlite_storage.h"
#include "storage/storage_worker.h"
#include "storage/worker_storage.h"

#include <atomic>

namespace {

using namespace server;

// Every call goes to the real storage; while `full`, every call that writes fails as SQLite does on
// a full disk, and reads still work.
class FullDiskStorage final : public Storage {
 public:
  explicit FullDiskStorage(Storage& inner) : m(inner) {}
  // Set by the test while the storage worker's thread reads them.
  std::atomic<bool> full = false;
  std::atomic<bool> finishesRefused = false;  // only a seat's finish fails (the disk fills at that write)
  std::atomic<int> refused = 0;

  std::optional<int32_t> FindLogin(const LoginKey& l) override { return m.FindLogin(l); }
  std::optional<Account> LoadAccount(int32_t uid) override { return m.LoadAccount(uid); }
  CreateResult CreateAccount(const NewAccount& a) override { return Refuse() ? CreateResult{} : m.CreateAccount(a); }
  StoreStatus UpdateProfile(int32_t uid, std::string_view n, std::string_view p, uint8_t a) override {
    return Refuse() ? StoreStatus::Failed : m.UpdateProfile(uid, n, p, a);
  }
  StoreStatus LinkLogin(int32_t uid, const LoginKey& l) override {
    return Refuse() ? StoreStatus::Failed : m.LinkLogin(uid, l);
  }
  MoneyResult ApplyMoney(int32_t uid, int32_t g, int32_t c, std::string_view r) override {
    return Refuse() ? MoneyResult{} : m.ApplyMoney(uid, g, c, r);
  }
  StoreStatus ApplyMoneyAll(std::span<const MoneyChange> c, std::string_view r, std::span<MoneyResult> a) override {
    return Refuse() ? StoreStatus::Failed : m.ApplyMoneyAll(c, r, a);
  }
  std::optional<Account> RecordMatchFinish(const MatchFinish& f, std::string_view r,
                                           const std::function<int16_t(int32_t)>& l) override {
    return Refuse() ? std::nullopt : m.RecordMatchFinish(f, r, l);
  }
  int64_t StartComputerMatch(int32_t uid) override { return Refuse() ? 0 : m.StartComputerMatch(uid); }
  std::optional<Account> EndComputerMatch(const MatchFinish& f, int rank, int count, std::string_view r,
                                          const std::function<int16_t(int32_t)>& l) override {
    return Refuse() ? std::nullopt : m.EndComputerMatch(f, rank, count, r, l);
  }
  std::optional<OpenComputerMatch> LoadOpenComputerMatch(int32_t uid, int64_t within) override {
    return m.LoadOpenComputerMatch(uid, within);
  }
  StoreStatus RekeyLogin(const LoginKey& f, const LoginKey& t) override {
    return Refuse() ? StoreStatus::Failed : m.RekeyLogin(f, t);
  }
  std::optional<LobbyCounters> LoadLobbyCounters(int32_t uid) override { return m.LoadLobbyCounters(uid); }
  std::optional<EconomyState> LoadEconomy(int32_t uid) override { return m.LoadEconomy(uid); }
  MoneyResult CommitEconomy(int32_t uid, const EconomyChange& c) override {
    return Refuse() ? MoneyResult{} : m.CommitEconomy(uid, c);
  }
  std::vector<InventoryItem> LoadInventory(int32_t uid) override { return m.LoadInventory(uid); }
  StoreStatus RecordLogins(std::span<const LoginTime> l) override {
    return Refuse() ? StoreStatus::Failed : m.RecordLogins(l);
  }
  FriendStatus AddFriendRequest(int32_t f, int32_t t, int n) override {
    return Refuse() ? FriendStatus::Failed : m.AddFriendRequest(f, t, n);
  }
  FriendStatus AnswerFriendRequest(int32_t o, int32_t r, bool a, int n) override {
    return Refuse() ? FriendStatus::Failed : m.AnswerFriendRequest(o, r, a, n);
  }
  FriendStatus RemoveFriend(int32_t o, int32_t x) override {
    return Refuse() ? FriendStatus::Failed : m.RemoveFriend(o, x);
  }
  bool AreFriends(int32_t a, int32_t b) override { return m.AreFriends(a, b); }
  std::vector<FriendEntry> LoadFriends(int32_t uid) override { return m.LoadFriends(uid); }
  StoreStatus StartLiveMatch(const LiveMatch& l, std::string_view r, std::span<MoneyResult> a) override {
    return Refuse() ? StoreStatus::Failed : m.StartLiveMatch(l, r, a);
  }
  StoreStatus AppendLiveMatchSteps(int32_t room, std::span<const LiveMatchStep> s) override {
    return Refuse() ? StoreStatus::Failed : m.AppendLiveMatchSteps(room, s);
  }
  std::optional<Account> RecordLiveMatchFinish(int32_t room, uint8_t order, const MatchFinish& f, std::string_view r,
                                               const std::function<int16_t(int32_t)>& l) override {
    if (finishesRefused) {
      ++refused;
      return std::nullopt;
    }
    return Refuse() ? std::nullopt : m.RecordLiveMatchFinish(room, order, f, r, l);
  }
  std::vector<LiveMatch> LoadLiveMatches() override { return m.LoadLiveMatches(); }
  StoreStatus EndLiveMatch(int32_t room, std::string_view d) override {
    return Refuse() ? StoreStatus::Failed : m.EndLiveMatch(room, d);
  }
  StoreStatus RefundLiveMatch(int32_t room, std::string_view r) override {
    return Refuse() ? StoreStatus::Failed : m.RefundLiveMatch(room, r);
  }
  std::vector<KeptDiceRecord> LoadDiceRecords(std::size_t n) override { return m.LoadDiceRecords(n); }
  bool MatchNumberKept(int32_t room) override { return m.MatchNumberKept(room); }
  int32_t HighestMatchNumber(int32_t below) override { return m.HighestMatchNumber(below); }
  std::string LastError() const override {
    return full || finishesRefused ? "database or disk is full" : std::string();
  }

 private:
  bool Refuse() {
    if (full) ++refused;
    return full;
  }
  Storage& m;
};

constexpr uint32_t kKey = 0x2468ACE1;

const ServerTables& Tables() {
  static const ServerTables tables = *ServerTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources/server", nullptr);
  return tables;
}

template <class M>
std::vector<uint8_t> Packet(const M& m, uint32_t key = kKey) {
  const auto p = PacketAssembler::AssemblePacket(M::kPacketId, 1, key, m);
  return std::vector<uint8_t>(p->bytes().begin(), p->bytes().end());
}

// A signed-in device without a socket: what it is sent is read back packet by packet.
struct Device {
  Session session;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> received;
  Device(SessionContext& context, uint64_t id) : session(context, id, "127.0.0.1:1", true) {}

  bool Feed(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> b = bytes;
    const bool keep = session.OnReceived(b, 0);
    Drain();
    return keep;
  }
  void Drain() {
    std::vector<uint8_t>& q = session.Output();
    std::size_t pos = 0;
    while (pos < q.size()) {
      const wire::Frame f = wire::FindFrame(std::span(q).subspan(pos));
      if (f.status != wire::FrameStatus::Complete) break;
      std::vector<uint8_t> p(q.begin() + static_cast<std::ptrdiff_t>(pos),
                             q.begin() + static_cast<std::ptrdiff_t>(pos + f.len));
      wire::OpenPacket(p, received.empty() ? 0 : kKey);
      received.push_back({static_cast<uint16_t>(p[2] | (p[3] << 8)), std::move(p)});
      pos += f.len;
    }
    q.clear();
  }
  template <class M>
  std::vector<M> All() const {
    std::vector<M> out;
    for (const auto& [id, bytes] : received) {
      if (id != M::kPacketId) continue;
      M m;
      if (wire::ParseBody(bytes, m).ok) out.push_back(m);
    }
    return out;
  }
  int32_t SignIn(const std::string& id, const std::string& nickname) {
    CS_ENCRYPT_KEY_REQ key;
    key.iClientPacketVersion = 1;
    CS_LOGIN_REQ login;
    login.bFlatformType = 2;
    login.szFlatformId = id;
    CS_MEMBER_REGIST_REQ reg;
    reg.bFlatformType = 2;
    reg.szPlatformId = id;
    reg.szNickname = nickname;
    if (!Feed(Packet(key, 0)) || !Feed(Packet(login)) || !Feed(Packet(reg))) return 0;
    const auto answers = All<SC_MEMBER_REGIST_RES>();
    return answers.empty() ? 0 : answers.back().userBasicInfo.iUid;
  }
};

// withWorker: the rooms store on a storage worker's thread as the real server does (their steps and
// finishes are jobs answered on the loop); without: every call at once on the loop. onlyFinishes: the
// steps are stored and only the finishes fail (the finish's own job is the one that fails).
void PrizeWonWhileTheDiskIsFull(bool withWorker, bool onlyFinishes = false) {
  std::unique_ptr<SqliteStorage> sqlite = SqliteStorage::Open(":memory:", nullptr);
  FullDiskStorage storage(*sqlite);
  asio::io_context io(1);
  std::optional<StorageWorker> worker;
  std::optional<WorkerStorage> queued;
  if (withWorker) {
    worker.emplace(storage, &io);
    queued.emplace(*worker);
  }
  Storage& front = withWorker ? static_cast<Storage&>(*queued) : storage;
  // The test's own reads of the database, in the worker's order when there is one.
  auto db = [&](auto read) {
    return worker ? worker->Call([&](Storage&) { return read(*sqlite); }) : read(*sqlite);
  };
  ServerOptions options;
  options.turnSeconds = 0.01;
  options.graceSeconds = 0;
  options.turnNextSeconds = 0.001;
  options.loadSeconds = 0.001;
  // With the worker the devices hear of the match only as its writes are committed: the server's
  // turns get a little time, so the disk fills well before the first finish even on a busy machine.
  options.autoSeconds = withWorker ? 0.002 : 0;
  int64_t clock = 1700000000;
  SessionContext context{front, Tables(), options, 1, [] { return kKey; }, [&clock] { return clock; }, {}, {}};
  std::string error;
  const auto economy = EconomyTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources/server",
                                           std::string(LUDO_SOURCE_DIR) + "/resources/Table", &error);
  ASSERT_TRUE(economy) << error;
  context.economy = &*economy;
  RoomService rooms(io, context, *MatchTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources", &error));
  context.rooms = &rooms;
  Device a(context, 1), b(context, 2);
  const int32_t aUid = a.SignIn("disk-a", "DiskAnn"), bUid = b.SignIn("disk-b", "DiskBob");
  ASSERT_NE(aUid, 0);
  ASSERT_NE(bUid, 0);
  const int32_t startCoins = db([&](Storage& s) { return s.LoadAccount(aUid)->gameMoney; });
  if (worker) context.worker = &*worker;  // signed in; from here the rooms' writes are jobs
  // Only the finishes fail: from the start (they come at the end of the match).
  storage.finishesRefused = onlyFinishes;

  auto runUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 200000 && !done(); ++i) {
      io.run_one_for(std::chrono::milliseconds(20));
      a.Drain();
      b.Drain();
    }
    return done();
  };
  CS_ROOM_MATCH_REQ req;
  req.byMaxPlayer = 2;
  ASSERT_TRUE(a.Feed(Packet(req)));
  ASSERT_TRUE(b.Feed(Packet(req)));
  ASSERT_TRUE(runUntil([&] { return b.All<SC_ROOM_GAME_START>().size() == 1; }));
  // Auto-play: the server plays every turn at once; the devices' clocks run out of every wait.
  CS_GAME_DICE_AUTO_ROLL autoOn;
  autoOn.byOnOff = 1;
  ASSERT_TRUE(a.Feed(Packet(autoOn)));
  ASSERT_TRUE(b.Feed(Packet(autoOn)));

  // A few turns on a working disk, then the disk is full until the match is over.
  ASSERT_TRUE(runUntil([&] { return a.All<SC_GAME_DICE_RESULT>().size() >= 6; }));
  if (!onlyFinishes) storage.full = true;
  ASSERT_TRUE(runUntil([&] { return !a.All<SC_GAME_OVER>().empty(); }));
  EXPECT_GT(storage.refused, 0);
  EXPECT_TRUE(a.All<SC_GAME_PLAYER_FINISH>().empty()) << "no finish is told before it is stored";
  auto coins = [&] {
    return db([&](Storage& s) { return s.LoadAccount(aUid)->gameMoney + s.LoadAccount(bUid)->gameMoney; });
  };
  auto running = [&] { return db([](Storage& s) { return s.LoadLiveMatches().size(); }); };
  EXPECT_EQ(coins(), 2 * startCoins - 200) << "nothing is paid while nothing can be stored";
  ASSERT_EQ(running(), 1u) << "the match is still stored as running";

  // Lobby entry is answered while nothing can be written, also on a new day (whose refreshed
  // counts are made again from the stored state next time).
  clock += 3 * 86400;
  const int refusedBefore = storage.refused;
  const std::size_t lobbyAnswers = a.All<SC_LOBBY_ENTER_RES>().size();
  ASSERT_TRUE(a.Feed(Packet(CS_LOBBY_ENTER_REQ{})));
  EXPECT_TRUE(runUntil([&] { return a.All<SC_LOBBY_ENTER_RES>().size() == lobbyAnswers + 1; }));
  if (!onlyFinishes) {
    EXPECT_GT(storage.refused, refusedBefore) << "the new day's refresh was tried";
  }

  // The disk has room again: everything kept is written, then the players are told.
  storage.full = false;
  storage.finishesRefused = false;
  ASSERT_TRUE(runUntil([&] { return a.All<SC_GAME_PLAYER_FINISH>().size() == 2 && running() == 0; }));
  int32_t told = 0;
  for (const SC_GAME_PLAYER_FINISH& f : a.All<SC_GAME_PLAYER_FINISH>()) told += f.iRewardGameMoney;
  EXPECT_EQ(told, 190);
  EXPECT_EQ(coins(), 2 * startCoins - 200 + 190) << "the prize is paid once";
  EXPECT_EQ(db([&](Storage& s) { return s.LoadAccount(aUid)->winCount + s.LoadAccount(bUid)->winCount; }), 1);
  EXPECT_EQ(db([](Storage& s) { return s.LoadDiceRecords(10).size(); }), 1u) << "the dice record is kept";
  // Every step was stored in the end: the whole match replays from the database.
  EXPECT_EQ(b.All<SC_GAME_PLAYER_FINISH>().size(), 2u);
}

TEST(ServerStorageFault, APrizeWonWhileTheDiskIsFullIsPaidOnceTheDiskHasRoomAgain) {
  PrizeWonWhileTheDiskIsFull(false);
}

TEST(ServerStorageFault, APrizeWonWhileTheDiskIsFullIsPaidOnceStoredByTheStorageWorker) {
  PrizeWonWhileTheDiskIsFull(true);
}

TEST(ServerStorageFault, AFinishWhoseOwnWriteFailsOnTheStorageWorkerIsPaidAndToldOnceStored) {
  PrizeWonWhileTheDiskIsFull(true, true);
}

// Several processes share one PostgreSQL database: at start each plays on (or refunds) only the
// running matches of its own channel; another channel's stay held for that channel's process.
TEST(RestoreByChannel, AServerRestoresOnlyTheRunningMatchesOfItsOwnChannel) {
  std::unique_ptr<SqliteStorage> storage = SqliteStorage::Open(":memory:", nullptr);
  ASSERT_TRUE(storage);
  NewAccount n;
  n.nickname = n.nicknameKey = "ann";
  n.login = {2, "h1"};
  n.gameMoney = 1000;
  const int32_t ann = storage->CreateAccount(n).uid;
  ASSERT_GT(ann, 0);
  MoneyResult after[1];
  for (const auto& [room, channel] : {std::pair{11, 0}, std::pair{12, 3}}) {
    LiveMatch m;
    m.room = room;
    m.format = kStoredMatchFormat;
    m.setup = "a set-up that does not read";  // refunded by the channel that owns it
    m.channel = channel;
    m.stakes = {{ann, 100}};
    ASSERT_EQ(storage->StartLiveMatch(m, "match stake", after), StoreStatus::Ok);
  }
  std::string error;
  const auto tables = MatchTables::Load(std::string(LUDO_SOURCE_DIR) + "/resources", &error);
  ASSERT_TRUE(tables) << error;
  auto restoreAs = [&](int32_t channel) {
    ServerOptions options;
    options.channelId = channel;
    asio::io_context io(1);
    SessionContext context{*storage, Tables(), options, 1, [] { return kKey; }, [] { return int64_t{1700000000}; },
                           {}, {}};
    RoomService rooms(io, context, *tables);
    rooms.RestoreMatches();
  };
  restoreAs(0);
  std::vector<LiveMatch> left = storage->LoadLiveMatches();
  ASSERT_EQ(left.size(), 1u) << "channel 0 refunded its own match only";
  EXPECT_EQ(left[0].room, 12);
  EXPECT_EQ(left[0].channel, 3);
  EXPECT_EQ(storage->LoadAccount(ann)->gameMoney, 900);
  restoreAs(3);
  EXPECT_TRUE(storage->LoadLiveMatches().empty());
  EXPECT_EQ(storage->LoadAccount(ann)->gameMoney, 1000);
}

}  // namespace
