// Fuzzes a server session without a socket: framing, unscrambling, parsing and the state checks.
//
// Input: byte 0 is the mode, byte 1 the size of the pieces raw bytes arrive in (0: all at once).
//   mode bit 0 clear: the rest is a raw stream fed to a fresh session.
//   mode bit 0 set: the harness first signs a guest in the way a client does (key exchange, login,
//     registration; with bit 1 set it stops after the key exchange), then the rest is a list of
//     packets [id: uint16][body length: byte][body], each assembled and scrambled with the agreed
//     key as a client would send it.
// After every piece the session's output must be whole packets, and an ended session must stay ended.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/server_tables.h"
#include "log/log.h"
#include "net/wire/messages.h"
#include "net/wire/packet_assembler.h"
#include "net/wire/stream_framer.h"
#include "session/session.h"
#include "storage/sqlite_storage.h"

namespace {

using namespace server;
constexpr uint32_t kKey = 0x5EED1234;

// The level and start values of the fuzzer's own accounts; the shipped tables are not needed.
const ServerTables& Tables() {
  static const ServerTables tables = *ServerTables::FromText(
      "Key,Value\nstring,int\nx,y\nStartGameMoney,100\nStartCash,1\nStartLevel,1\nMaxBuddiesCount,5\n"
      "StartDailyBonusDay,0\nStartDailyBonusCoin,0\nStartNextDailyBonusCoin,0\nStartAdsFreeCount,1\n"
      "StartAdsCrystalFreeCount,1\nStartSpinFreeCount,1\nStartSpinAdsCount,1\nAdsRewardCoin,1\nAdsRewardCrystal,1\n",
      "Level,ExpMin,ExpMax\nint,int,int\nx,y,z\n1,0,10\n2,10,30\n", nullptr);
  return tables;
}

// One in-memory database for many runs (opening one costs more than a run); renewed now and then
// so the accounts every run registers do not pile up.
Storage& SharedStorage(uint64_t run) {
  static std::unique_ptr<SqliteStorage> storage;
  if (!storage || run % 20000 == 0) storage = SqliteStorage::Open(":memory:", nullptr);
  if (!storage) std::abort();
  return *storage;
}

void CheckOutput(Session& session) {
  std::vector<uint8_t>& out = session.Output();
  std::size_t pos = 0;
  while (pos < out.size()) {
    const wire::Frame f = wire::FindFrame(std::span<const uint8_t>(out).subspan(pos));
    if (f.status != wire::FrameStatus::Complete) __builtin_trap();
    pos += f.len;
  }
  out.clear();
}

bool Feed(Session& session, std::vector<uint8_t> bytes) {
  const bool keep = session.OnReceived(bytes, 0);
  CheckOutput(session);
  if (!keep && session.state() != Session::State::Closing) __builtin_trap();
  return keep;
}

template <class M>
std::vector<uint8_t> Packet(const M& m, uint32_t key) {
  const auto p = PacketAssembler::AssemblePacket(M::kPacketId, 1, key, m);
  return std::vector<uint8_t>(p->bytes().begin(), p->bytes().end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static ServerOptions options;
  static const bool quiet = (SetLogLevel(LogLevel::Off), true);
  (void)quiet;
  static uint64_t run = 0;
  ++run;
  SessionContext context{SharedStorage(run), Tables(), options, 1, [] { return kKey; }, [] { return int64_t{1}; }, {}, {}};
  Session session(context, run, "127.0.0.1:1", true);
  const uint8_t mode = data[0];
  const std::size_t piece = data[1] == 0 ? size : data[1];
  std::span<const uint8_t> rest(data + 2, size - 2);

  if ((mode & 1) == 0) {
    while (!rest.empty()) {
      const std::size_t n = std::min(piece, rest.size());
      if (!Feed(session, std::vector<uint8_t>(rest.begin(), rest.begin() + n))) {
        std::vector<uint8_t> more = {0x0E, 0x00};
        if (session.OnReceived(more, 0) || !session.Output().empty()) __builtin_trap();
        return 0;
      }
      rest = rest.subspan(n);
    }
    return 0;
  }

  CS_ENCRYPT_KEY_REQ key;
  key.iClientPacketVersion = 1;
  if (!Feed(session, Packet(key, 0))) __builtin_trap();
  if ((mode & 2) == 0) {
    const std::string id = "fuzz-guest-" + std::to_string(run);
    CS_LOGIN_REQ login;
    login.bFlatformType = 2;
    login.szFlatformId = id;
    CS_MEMBER_REGIST_REQ reg;
    reg.bFlatformType = 2;
    reg.szPlatformId = id;
    reg.szNickname = "F" + std::to_string(run);
    if (!Feed(session, Packet(login, kKey)) || !Feed(session, Packet(reg, kKey))) __builtin_trap();
    if (session.state() != Session::State::Lobby) __builtin_trap();
  }
  while (rest.size() >= 3) {
    const uint16_t id = static_cast<uint16_t>(rest[0] | (rest[1] << 8));
    const std::size_t length = std::min<std::size_t>(rest[2], rest.size() - 3);
    std::vector<uint8_t> packet(HEADER::MAX_PACKET_SIZE);
    struct RawBody final : IXBinaryWritable {
      std::span<const uint8_t> bytes;
      void Write(XBinaryWriter& w) const override { w.WriteBytes(bytes); }
    } body;
    body.bytes = rest.subspan(3, length);
    const std::size_t n = PacketAssembler::AssembleInto(packet, id, 1, kKey, 0x1111, body);
    packet.resize(n);
    if (!Feed(session, packet)) return 0;
    rest = rest.subspan(3 + length);
  }
  return 0;
}
