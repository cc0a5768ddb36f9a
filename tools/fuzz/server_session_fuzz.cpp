// Fuzzes the server's sessions without sockets: framing, unscrambling, parsing and the state checks,
// and behind them the rooms, the referee, friend rooms and the economy, with the shipped tables.
//
// Input: byte 0 is the mode, byte 1 the size of the pieces raw bytes arrive in (0: all at once).
//   mode bit 0 clear: the rest is a raw stream fed to a fresh session.
//   mode bit 0 set, bit 2 clear: the harness first signs a guest in the way a client does (key
//     exchange, login, registration; with bit 1 set it stops after the key exchange), then the rest
//     is a list of packets [id: uint16][body length: byte][body], each assembled and scrambled with
//     the agreed key as a client would send it.
//   mode bits 0 and 2 set: four signed-in guests share the rooms, and the rest is a list of steps:
//     0x00-0x7F  a packet of guest (op & 3): [id: uint16][body length: byte][body]
//     0x80-0x9F  guest (op & 3) does what its device would: rolls on its turn, picks the first
//                marker offered to it, or ends the turn with the last check code it was given
//     0xA0-0xBF  guest (op & 3) joins the friend room of guest ((op >> 2) & 3)
//     0xC0-0xDF  time passes (the rooms' timers run; at most a few per input)
//     0xE0-0xFF  guest (op & 3) loses its connection and signs in again
// After every step the sessions' output must be whole packets, an ended session must stay ended, and
// the ledger must hold: every balance is the sum of its ledger rows, nothing is negative, the prizes
// paid never exceed the stakes taken, and no room pays more than its players staked.

#include <asio.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/server_tables.h"
#include "dice/dice_book.h"
#include "economy/economy_tables.h"
#include "log/log.h"
#include "matchdata/match_tables.h"
#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/packet_parser.h"
#include "net/wire/stream_framer.h"
#include "rooms/room_service.h"
#include "session/session.h"
#include "storage/sqlite_storage.h"

namespace {

using namespace server;
constexpr uint32_t kKey = 0x5EED1234;
constexpr int kGuests = 4;
constexpr int kMaxWaits = 4;

// The level and start values of the fuzzer's own accounts.
const ServerTables& Tables() {
  static const ServerTables tables = *ServerTables::FromText(
      "Key,Value\nstring,int\nx,y\nStartGameMoney,2000\nStartCash,10\nStartLevel,1\nMaxBuddiesCount,5\n"
      "StartDailyBonusDay,0\nStartDailyBonusCoin,0\nStartNextDailyBonusCoin,0\nStartAdsFreeCount,1\n"
      "StartAdsCrystalFreeCount,1\nStartSpinFreeCount,1\nStartSpinAdsCount,1\nAdsRewardCoin,1\nAdsRewardCrystal,1\n",
      "Level,ExpMin,ExpMax\nint,int,int\nx,y,z\n1,0,10\n2,10,30\n", nullptr);
  return tables;
}

const std::string kResources = std::string(LUDO_SOURCE_DIR) + "/resources";

const MatchTables& Matches() {
  static const std::optional<MatchTables> tables = MatchTables::Load(kResources, nullptr);
  if (!tables) std::abort();
  return *tables;
}

const EconomyTables& Economy() {
  static const std::optional<EconomyTables> tables =
      EconomyTables::Load(kResources + "/server", kResources + "/Table", nullptr);
  if (!tables) std::abort();
  return *tables;
}

// Short match times: a few milliseconds of waiting move a match on.
const ServerOptions& Options() {
  static const ServerOptions options = [] {
    ServerOptions o;
    o.turnSeconds = 0.002;
    o.graceSeconds = 0;
    o.turnNextSeconds = 0.002;
    o.loadSeconds = 0.002;
    o.autoSeconds = 0;
    o.maxOffences = 50;
    o.maxPacketsPerSecond = 1000000;
    return o;
  }();
  return options;
}

// One in-memory database for many runs (opening one costs more than a run); renewed now and then
// so the accounts every run registers do not pile up.
SqliteStorage& SharedStorage(uint64_t run) {
  static std::unique_ptr<SqliteStorage> storage;
  if (!storage || run % 20 == 0) storage = SqliteStorage::Open(":memory:", nullptr);
  if (!storage) std::abort();
  return *storage;
}

int64_t Query(SqliteStorage& storage, const char* sql) {
  const auto value = storage.QueryInt(sql);
  if (!value) __builtin_trap();
  return *value;
}

void CheckLedger(SqliteStorage& storage) {
  if (Query(storage,
            "SELECT COUNT(*) FROM accounts a WHERE a.game_money != (SELECT COALESCE(SUM(delta_game_money), 0) "
            "FROM money_ledger l WHERE l.uid=a.uid) OR a.cash != (SELECT COALESCE(SUM(delta_cash), 0) FROM "
            "money_ledger l WHERE l.uid=a.uid)") != 0) {
    __builtin_trap();
  }
  if (Query(storage, "SELECT COUNT(*) FROM accounts WHERE game_money < 0 OR cash < 0") != 0) __builtin_trap();
  if (Query(storage, "SELECT COUNT(*) FROM money_ledger WHERE game_money < 0 OR cash < 0") != 0) __builtin_trap();
  const int64_t prizes =
      Query(storage, "SELECT COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason='match reward'");
  const int64_t stakes =
      -Query(storage, "SELECT COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason='match stake'");
  if (prizes > stakes) __builtin_trap();
}

// What the rooms told the guests, checked room by room: the prizes announced never exceed the stakes.
struct RoomBook {
  int64_t staked = 0;
  std::map<uint8_t, int64_t> prizes;  // by player order
};

template <class M>
std::vector<uint8_t> Packet(const M& m, uint32_t key) {
  const auto p = PacketAssembler::AssemblePacket(M::kPacketId, 1, key, m);
  return std::vector<uint8_t>(p->bytes().begin(), p->bytes().end());
}

// A signed-in guest: its session and what its device knows from the messages it was sent.
struct Guest {
  std::unique_ptr<Session> session;
  uint32_t key = 0;
  int32_t room = 0;
  int32_t bet = 0;
  uint8_t order = 0;
  uint8_t readyOrder = 0;
  uint8_t offeredMarker = 0;
  uint8_t finishOrder = 0;
  int32_t checkCode = 0;
};

class World {
 public:
  World(SqliteStorage& storage, uint64_t run)
      : m_storage(storage),
        m_context{storage, Tables(), Options(), 1, [] { return kKey; }, [] { return int64_t{1700000000}; }, {}, {}},
        m_rooms(m_io, m_context, Matches()),
        m_run(run) {
    m_context.economy = &Economy();
    m_context.rooms = &m_rooms;
    m_context.dice = &m_dice;
    m_context.onlineSession = [this](int32_t uid) -> Session* {
      for (Guest& g : m_guests) {
        if (g.session && g.session->uid() == uid && g.session->SignedIn()) return g.session.get();
      }
      return nullptr;
    };
  }
  ~World() {
    for (Guest& g : m_guests) Drop(g);
  }

  SessionContext& context() { return m_context; }

  // Signs guest i in (registering the first time); with `keyOnly` it stops after the key exchange.
  void SignIn(int i, bool keyOnly = false) {
    Guest& g = m_guests[static_cast<std::size_t>(i)];
    Drop(g);
    g = Guest{};
    g.session = std::make_unique<Session>(m_context, m_nextSession++, "127.0.0.1:1", true);
    CS_ENCRYPT_KEY_REQ key;
    key.iClientPacketVersion = 1;
    if (!Feed(g, Packet(key, 0))) __builtin_trap();
    g.key = kKey;
    if (keyOnly) return;
    const std::string id = "fuzz-" + std::to_string(m_run) + "-" + std::to_string(i);
    CS_LOGIN_REQ login;
    login.bFlatformType = 2;
    login.szFlatformId = id;
    if (!Feed(g, Packet(login, kKey))) __builtin_trap();
    if (g.session->state() == Session::State::NeedsRegistration) {
      CS_MEMBER_REGIST_REQ reg;
      reg.bFlatformType = 2;
      reg.szPlatformId = id;
      reg.szNickname = "F" + std::to_string(m_run % 100000) + "x" + std::to_string(i);
      if (!Feed(g, Packet(reg, kKey))) __builtin_trap();
    }
    if (g.session->state() != Session::State::Lobby) __builtin_trap();
  }

  Guest& guest(int i) { return m_guests[static_cast<std::size_t>(i & 3)]; }

  // Feeds bytes to a guest's session and reads what it was sent; false once the session has ended.
  bool Feed(Guest& g, std::vector<uint8_t> bytes) {
    if (!g.session) return false;
    const bool keep = g.session->OnReceived(bytes, 0);
    Settle();
    if (!keep) {
      if (g.session->state() != Session::State::Closing) __builtin_trap();
      // An ended session takes nothing more, and its connection closes.
      std::vector<uint8_t> more = {0x0E, 0x00};
      if (g.session->OnReceived(more, 0) || !g.session->Output().empty()) __builtin_trap();
      Drop(g);
      Settle();
    }
    return keep;
  }

  // A client-built packet with any id and body.
  bool SendRaw(Guest& g, uint16_t id, std::span<const uint8_t> bodyBytes) {
    std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
    struct RawBody final : IXBinaryWritable {
      std::span<const uint8_t> bytes;
      void Write(XBinaryWriter& w) const override { w.WriteBytes(bytes); }
    } body;
    body.bytes = bodyBytes;
    const std::size_t n = PacketAssembler::AssembleInto(packet, id, 1, g.key, 0x1111, body);
    packet.resize(n);
    return Feed(g, packet);
  }

  // What the guest's device would send now.
  void Play(Guest& g) {
    if (!g.session || !g.session->SignedIn()) return;
    if (g.order != 0 && g.readyOrder == g.order) {
      CS_GAME_DICE_ROLL roll;
      roll.byDiceGague = 1;
      g.readyOrder = 0;
      Feed(g, Packet(roll, g.key));
    } else if (g.offeredMarker != 0) {
      CS_GAME_SELECT_MARKER sel;
      sel.byMarkerIndex = g.offeredMarker;
      g.offeredMarker = 0;
      Feed(g, Packet(sel, g.key));
    } else if (g.checkCode != 0) {
      CS_GAME_TURN_NEXT next;
      next.byPlayerOrder = g.finishOrder;
      next.iCheckCode = g.checkCode;
      g.checkCode = 0;
      Feed(g, Packet(next, g.key));
    } else {
      Feed(g, Packet(CS_GAME_LOAD_FIN{}, g.key));
    }
  }

  void Join(Guest& g, const Guest& host) {
    if (!g.session || !g.session->SignedIn()) return;
    CS_ROOM_JOIN_REQ join;
    join.iRoomNumber = host.room;
    Feed(g, Packet(join, g.key));
  }

  void Wait() {
    if (m_waits++ >= kMaxWaits) return;
    m_io.run_for(std::chrono::milliseconds(5));
    Settle();
  }

  void Reconnect(int i) { SignIn(i & 3); }

  void Audit() { CheckLedger(m_storage); }

 private:
  // Runs what is ready on the loop and reads every guest's output.
  void Settle() {
    m_io.poll();
    m_io.restart();
    for (Guest& g : m_guests) Read(g);
  }

  void Read(Guest& g) {
    if (!g.session) return;
    std::vector<uint8_t>& out = g.session->Output();
    std::size_t pos = 0;
    while (pos < out.size()) {
      const wire::Frame f = wire::FindFrame(std::span<const uint8_t>(out).subspan(pos));
      if (f.status != wire::FrameStatus::Complete) __builtin_trap();
      std::vector<uint8_t> p(out.begin() + static_cast<std::ptrdiff_t>(pos),
                             out.begin() + static_cast<std::ptrdiff_t>(pos + f.len));
      pos += f.len;
      const HEADER h = wire::OpenPacket(p, g.key);
      Learn(g, h.pktId, p);
    }
    out.clear();
  }

  void Learn(Guest& g, uint16_t id, std::span<const uint8_t> p) {
    switch (static_cast<S2C>(id)) {
      case S2C::SC_ROOM_INFO_SND: {
        SC_ROOM_INFO_SND m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        g.room = m.iRoomNumber;
        g.bet = m.iBetIndex;
        for (const auto& u : m.lstPlayerInfos) {
          if (u.iUid == g.session->uid()) g.order = u.byPlayerOrder;
        }
        break;
      }
      case S2C::SC_ROOM_GAME_START: {
        SC_ROOM_GAME_START m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        const BetRow* bet = Matches().Bet(g.bet);
        if (!bet) __builtin_trap();
        // Every player of the room hears it: the book starts afresh once.
        RoomBook& book = m_books[m.iRoomNumber];
        book.staked = static_cast<int64_t>(bet->stake) * static_cast<int64_t>(m.zoneInfoList.size());
        book.prizes.clear();
        g.room = m.iRoomNumber;
        break;
      }
      case S2C::SC_GAME_TURN_DICE_READY: {
        SC_GAME_TURN_DICE_READY m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        g.readyOrder = m.byPlayerOrder;
        break;
      }
      case S2C::SC_GAME_SELECT_MARKER: {
        SC_GAME_SELECT_MARKER m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        g.offeredMarker = 0;
        if (m.byPlayerOrder != g.order) break;
        for (const MARKER_INFO& info : m.lstMarkers) {
          if (info.enableSelect) {
            g.offeredMarker = info.byMarkerIndex;
            break;
          }
        }
        break;
      }
      case S2C::SC_GAME_TURN_FINISH: {
        SC_GAME_TURN_FINISH m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        g.finishOrder = m.byPlayerOrder;
        g.checkCode = m.iCheckCode;
        break;
      }
      case S2C::SC_GAME_PLAYER_FINISH: {
        SC_GAME_PLAYER_FINISH m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        if (m.iRewardGameMoney < 0) __builtin_trap();
        const auto it = m_books.find(g.room);
        if (it == m_books.end()) break;  // a room started before this guest's session
        it->second.prizes[m.byPlayerOrder] = m.iRewardGameMoney;
        int64_t paid = 0;
        for (const auto& [order, prize] : it->second.prizes) paid += prize;
        if (paid > it->second.staked) __builtin_trap();
        break;
      }
      case S2C::SC_ROOM_PLAY_INFO: {
        SC_ROOM_PLAY_INFO m;
        if (!wire::ParseBody(p, m).ok) __builtin_trap();
        g.room = m.iRoomNumber;
        break;
      }
      default:
        break;
    }
  }

  // A session goes: the rooms hear of it first, as the channel server tells them.
  void Drop(Guest& g) {
    if (!g.session) return;
    m_rooms.OnSessionClosed(*g.session);
    g.session.reset();
  }

  SqliteStorage& m_storage;
  asio::io_context m_io;
  DiceBook m_dice;
  SessionContext m_context;
  RoomService m_rooms;
  std::array<Guest, kGuests> m_guests;
  std::map<int32_t, RoomBook> m_books;
  uint64_t m_run;
  uint64_t m_nextSession = 1;
  int m_waits = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const bool quiet = (SetLogLevel(LogLevel::Off), true);
  (void)quiet;
  static uint64_t run = 0;
  ++run;
  SqliteStorage& storage = SharedStorage(run);
  World world(storage, run);
  const uint8_t mode = data[0];
  const std::size_t piece = data[1] == 0 ? size : data[1];
  std::span<const uint8_t> rest(data + 2, size - 2);

  if ((mode & 1) == 0) {
    Session session(world.context(), 1, "127.0.0.1:1", true);
    while (!rest.empty()) {
      const std::size_t n = std::min(piece, rest.size());
      std::vector<uint8_t> bytes(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
      const bool keep = session.OnReceived(bytes, 0);
      std::vector<uint8_t>& out = session.Output();
      for (std::size_t pos = 0; pos < out.size();) {
        const wire::Frame f = wire::FindFrame(std::span<const uint8_t>(out).subspan(pos));
        if (f.status != wire::FrameStatus::Complete) __builtin_trap();
        pos += f.len;
      }
      out.clear();
      if (!keep) {
        if (session.state() != Session::State::Closing) __builtin_trap();
        std::vector<uint8_t> more = {0x0E, 0x00};
        if (session.OnReceived(more, 0) || !session.Output().empty()) __builtin_trap();
        break;
      }
      rest = rest.subspan(n);
    }
    if (world.context().rooms) world.context().rooms->OnSessionClosed(session);
    CheckLedger(storage);
    return 0;
  }

  if ((mode & 4) == 0) {
    // One guest, packets only.
    world.SignIn(0, (mode & 2) != 0);
    while (rest.size() >= 3) {
      const uint16_t id = static_cast<uint16_t>(rest[0] | (rest[1] << 8));
      const std::size_t length = std::min<std::size_t>(rest[2], rest.size() - 3);
      const bool keep = world.SendRaw(world.guest(0), id, rest.subspan(3, length));
      world.Audit();
      if (!keep) return 0;
      rest = rest.subspan(3 + length);
    }
    return 0;
  }

  for (int i = 0; i < kGuests; ++i) world.SignIn(i);
  while (!rest.empty()) {
    const uint8_t op = rest[0];
    rest = rest.subspan(1);
    if (op < 0x80) {
      if (rest.size() < 3) break;
      const uint16_t id = static_cast<uint16_t>(rest[0] | (rest[1] << 8));
      const std::size_t length = std::min<std::size_t>(rest[2], rest.size() - 3);
      world.SendRaw(world.guest(op), id, rest.subspan(3, length));
      rest = rest.subspan(3 + length);
    } else if (op < 0xA0) {
      world.Play(world.guest(op));
    } else if (op < 0xC0) {
      world.Join(world.guest(op), world.guest(op >> 2));
    } else if (op < 0xE0) {
      world.Wait();
    } else {
      world.Reconnect(op & 3);
    }
    world.Audit();
  }
  return 0;
}
