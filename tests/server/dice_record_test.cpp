// The dice records of online matches on the real ludo-server: bots play matches on loopback and every
// finished record verifies (also through `ludo verify-dice`); a record with one face changed or another
// seed is reported with the roll; the commitment is on /matches/{room} when the first turn is offered,
// and a running match shows nothing but it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/http_client.h"
#include "match/rules/dice_proof.h"
#include "server/wire_client.h"
#include "support/child_process.h"
#include "support/server_process.h"
#include "support/run_command.h"

namespace {

using namespace servertest;

using test_support::CommandOutput;
using test_support::RunCommand;

// GET /matches/{room} on the content address through the engine's HTTP client.
std::optional<std::string> Get(uint16_t port, int room, int* status = nullptr) {
  eng::HttpClient client;
  std::optional<eng::HttpResponse> answer;
  client.Get("http://127.0.0.1:" + std::to_string(port) + "/matches/" + std::to_string(room),
             [&](const eng::HttpResponse& r) { answer = r; });
  while (!answer) {
    client.Poll();
    if (!answer) std::this_thread::sleep_for(2ms);
  }
  if (status) *status = answer->status;
  if (!answer->ok()) return std::nullopt;
  return answer->body;
}

std::string SaveFile(const std::string& name, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::path(LUDO_BINARY_DIR) / "test-data" / "dice-record";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Flags for matches that finish quickly: bots answer at once and must not be cut off for it.
const std::vector<std::string> kFastFlags = {"--log-level", "warn", "--max-packets-per-second", "1000000"};

TEST(ServerDiceRecord, BotMatchesVerifyAndTamperingIsReported) {
  test_support::ServerProcess server(kFastFlags);
  const CommandOutput bots = RunCommand(std::string(LUDO_BOT_BINARY) + " --server 127.0.0.1:" + std::to_string(server.channelPort()) +
                          " --bots 2 --players 2 --matches 6 --seconds 60");
  ASSERT_NE(bots.text.find("errors=0"), std::string::npos) << bots.text;

  // Rooms are numbered from 1001 on; every finished one must verify.
  int finished = 0;
  int firstOver = 0;
  std::array<long long, 6> faces{};
  for (int room = 1001;; ++room) {
    const auto body = Get(server.httpPort(), room);
    if (!body) break;
    std::string error;
    const auto record = rules::DiceRecordFromJson(*body, &error);
    ASSERT_TRUE(record) << room << ": " << error;
    if (!record->over) continue;
    const rules::DiceCheck check = rules::CheckDiceRecord(*record);
    EXPECT_TRUE(check.ok()) << room << ": " << rules::DescribeDiceCheck(check);
    EXPECT_GT(check.rolls, 0u);
    for (const auto& p : record->facts.players) {
      const auto counts = rules::DiceFaceCounts(record->rolls, p.order, false);
      for (std::size_t f = 0; f < 6; ++f) faces[f] += counts[f];
    }
    if (!firstOver) firstOver = room;
    ++finished;
  }
  ASSERT_GT(finished, 0) << bots.text;
  for (long long c : faces) EXPECT_GT(c, 0);

  // The command-line check, over HTTP and on saved files.
  const std::string url = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/matches/" + std::to_string(firstOver);
  const CommandOutput good = RunCommand(std::string(LUDO_CLIENT_BINARY) + " verify-dice " + url);
  EXPECT_EQ(good.status, 0) << good.text;
  EXPECT_NE(good.text.find(" rolls match the commitment made before the first roll"), std::string::npos) << good.text;

  nlohmann::json record = nlohmann::json::parse(*Get(server.httpPort(), firstOver));
  std::size_t changed = 0;
  while (record["rolls"][changed]["chance"].get<bool>()) ++changed;
  const int face = record["rolls"][changed]["face"].get<int>();
  const int order = record["rolls"][changed]["order"].get<int>();
  nlohmann::json oneFace = record;
  oneFace["rolls"][changed]["face"] = face % 6 + 1;
  const CommandOutput faceOut = RunCommand(std::string(LUDO_CLIENT_BINARY) + " verify-dice " + SaveFile("face.json", oneFace.dump()));
  EXPECT_EQ(faceOut.status, 1) << faceOut.text;
  EXPECT_NE(faceOut.text.find("roll " + std::to_string(changed) + " (player " + std::to_string(order) + ") shows " +
                              std::to_string(face % 6 + 1) + ", the seed gives " + std::to_string(face)),
            std::string::npos)
      << faceOut.text;

  nlohmann::json otherSeed = record;
  std::string seed = otherSeed["seed"].get<std::string>();
  seed[0] = seed[0] == '0' ? '1' : '0';
  otherSeed["seed"] = seed;
  const CommandOutput seedOut = RunCommand(std::string(LUDO_CLIENT_BINARY) + " verify-dice " + SaveFile("seed.json", otherSeed.dump()));
  EXPECT_EQ(seedOut.status, 1) << seedOut.text;
  EXPECT_NE(seedOut.text.find("the seed does not match the commitment made before the first roll"), std::string::npos)
      << seedOut.text;
  // Another seed also gives other faces: the rolls it does not explain are named.
  EXPECT_NE(seedOut.text.find("the seed gives"), std::string::npos) << seedOut.text;

  int status = 0;
  EXPECT_FALSE(Get(server.httpPort(), 999999, &status));
  EXPECT_EQ(status, 404);
}

TEST(ServerDiceRecord, CommitmentIsPublishedBeforeTheFirstRollAndNothingMoreUntilTheEnd) {
  // The server waits one second, not ten, for the devices' turn acknowledgements after the watcher has
  // gone, so the match ends as soon as the rules let it.
  test_support::ServerProcess server({"--log-level", "warn", "--turn-next-seconds", "1"});
  WireClient watcher(server.channelPort());
  ASSERT_TRUE(watcher.KeyExchange());
  const auto login = watcher.Login(kGuest, "dice-watcher");
  ASSERT_TRUE(login && login->sErrorCode == 1);
  const auto reg = watcher.Register(kGuest, "dice-watcher", "Watcher");
  ASSERT_TRUE(reg && reg->sErrorCode == 0);
  CS_ROOM_MATCH_REQ req;
  req.byMaxPlayer = 2;
  ASSERT_TRUE(watcher.Send(req));

  // The opponent waits two seconds before each action, so nothing is rolled before the watcher looks.
  // Its lifetime is only an upper bound: it is stopped as soon as the finished record is read.
  test_support::ChildProcess bot({LUDO_BOT_BINARY, "--server", "127.0.0.1:" + std::to_string(server.channelPort()),
                                  "--bots", "1", "--players", "2", "--seconds", "6", "--slow", "2", "--id-prefix",
                                  "dice-opponent"});

  int room = 0;
  std::optional<std::string> running;
  bool rolled = false;
  for (int i = 0; i < 200 && !running; ++i) {
    const auto p = watcher.Receive(10s);
    if (!p) break;
    if (p->header.pktId == SC_ROOM_GAME_START::kPacketId) {
      SC_ROOM_GAME_START start;
      ASSERT_TRUE(wire::ParseBody(p->bytes, start).ok);
      room = start.iRoomNumber;
      // Published with the start, before the devices have loaded.
      const auto atStart = Get(server.httpPort(), room);
      ASSERT_TRUE(atStart);
      EXPECT_NE(atStart->find("\"running\""), std::string::npos) << *atStart;
      ASSERT_TRUE(watcher.Send(CS_GAME_LOAD_FIN{}));
    } else if (p->header.pktId == SC_GAME_DICE_RESULT::kPacketId) {
      rolled = true;
    } else if (p->header.pktId == SC_GAME_TURN_DICE_READY::kPacketId) {
      ASSERT_NE(room, 0);
      running = Get(server.httpPort(), room);
    }
  }
  ASSERT_TRUE(running) << "no first turn";
  EXPECT_FALSE(rolled);
  const nlohmann::json early = nlohmann::json::parse(*running);
  EXPECT_EQ(early.size(), 4u) << *running;  // format, room, state, commitment: no seed, facts or rolls
  EXPECT_EQ(early["state"], "running");
  EXPECT_EQ(early["room"], room);
  const std::string commitment = early["commitment"].get<std::string>();
  EXPECT_EQ(commitment.size(), 64u);

  // Leaving gives the match up; the opponent is the last one in, so the match is over.
  ASSERT_TRUE(watcher.Send(CS_ROOM_EXIT_REQ{}));
  std::optional<rules::DiceRecord> last;
  for (int i = 0; i < 100; ++i) {
    last = rules::DiceRecordFromJson(Get(server.httpPort(), room).value_or(""), nullptr);
    if (last && last->over) break;
    std::this_thread::sleep_for(100ms);
  }
  bot.Stop();
  ASSERT_TRUE(last && last->over);
  EXPECT_EQ(last->commitment, commitment);
  const rules::DiceCheck check = rules::CheckDiceRecord(*last);
  EXPECT_TRUE(check.ok()) << rules::DescribeDiceCheck(check);
  ASSERT_EQ(last->facts.players.size(), 2u);
  EXPECT_EQ(last->facts.players[0].uid, reg->userBasicInfo.iUid);
}

}  // namespace
