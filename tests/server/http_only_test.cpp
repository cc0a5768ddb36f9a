// A ludo-server process that serves only HTTP (--listen off) on the PostgreSQL database of a game's
// channels, on the real binary: it lists the live channels without being one, the list follows
// channels that die and come back, and it survives the database dropping its connection. Skipped
// with a message when PostgreSQL's server binaries are not installed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/served_config_fetch.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "support/run_command.h"

namespace {

using servertest::FetchServedConfig;
using servertest::FetchServedPath;
using test_support::PostgresCluster;
using test_support::ServerProcess;

constexpr const char* kHeartbeat = "0.2";

std::vector<std::string> Channel(const PostgresCluster& pg, const std::string& db, int id, const std::string& name) {
  return {"--db", db, "--id-key", pg.IdKeyPath(), "--channel-id", std::to_string(id), "--channel-name", name,
          "--channel-heartbeat-seconds", kHeartbeat, "--http", "off"};
}

std::vector<std::string> HttpOnly(const std::string& db) {
  return {"--listen", "off", "--db", db, "--channel-heartbeat-seconds", kHeartbeat};
}

std::string Entry(int id, const std::string& name, uint16_t port) {
  return "<ChannelInfo><serverName>" + name + "</serverName><serverid>" + std::to_string(id) +
         "</serverid><ip>127.0.0.1</ip><port>" + std::to_string(port) + "</port><active>true</active></ChannelInfo>";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Polls until the condition holds (true) or 15 s have passed (false).
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

test_support::CommandOutput RunServer(const std::string& args) {
  return test_support::RunCommand(std::string(LUDO_SERVER_BINARY) + " " + args);
}

TEST(ServerHttpOnly, IsRefusedWhereItCouldListNoChannels) {
  const std::string pg = "--db postgresql:///nowhere?host=/nonexistent --listen off";
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"--listen off --db /tmp/ludo-http-only-refused.db --http 127.0.0.1:0", "PostgreSQL database"},
      {pg + " --http off", "serves only HTTP"},
      {pg + " --http 127.0.0.1:0 --channel-id 3", "not a channel"},
      {"--listen nowhere --http off", "ADDR:PORT or off"},
  };
  for (const auto& c : cases) {
    const test_support::CommandOutput run = RunServer(c.args);
    EXPECT_EQ(run.status, 2) << c.args << "\n" << run.text;
    EXPECT_TRUE(Has(run.text, c.says)) << c.args << "\n" << run.text;
  }
}

TEST(ServerHttpOnly, ListsTheLiveChannelsWithoutBeingOne) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  // First on a fresh database: it migrates it and serves an empty list.
  ServerProcess web(HttpOnly(db));
  EXPECT_EQ(web.channelPort(), 0);
  ASSERT_NE(web.httpPort(), 0);
  const std::string empty = FetchServedConfig(web.httpPort());
  EXPECT_TRUE(Has(empty, "<ChannelList>")) << empty;
  EXPECT_FALSE(Has(empty, "<ChannelInfo>")) << empty;
  EXPECT_TRUE(Has(empty, "<ChannelServer>127.0.0.1</ChannelServer>")) << empty;  // the shipped one
  EXPECT_FALSE(FetchServedPath(web.httpPort(), "/matches/1"));  // dice records are the channels'

  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess b(Channel(pg, db, 2, "Beta"));
  const std::string alpha = Entry(1, "Alpha", a.channelPort());
  const std::string beta = Entry(2, "Beta", b.channelPort());
  ASSERT_TRUE(Eventually([&] {
    const std::string xml = FetchServedConfig(web.httpPort());
    return Has(xml, alpha) && Has(xml, beta);
  })) << FetchServedConfig(web.httpPort());
  // Only the two channels are registered: the HTTP-only process is not one.
  ASSERT_EQ(pg.Psql("ludo_test_1", "SELECT string_agg(channel_id::text, ',' ORDER BY channel_id) FROM channels"), 0)
      << pg.Output();
  EXPECT_EQ(pg.Output(), "1,2\n");

  // B dies without unregistering: it leaves the list once its heartbeat is too old.
  b.Kill();
  EXPECT_TRUE(Eventually([&] { return !Has(FetchServedConfig(web.httpPort()), "<serverid>2<"); }))
      << FetchServedConfig(web.httpPort());
  EXPECT_TRUE(Has(FetchServedConfig(web.httpPort()), alpha));
  // Started again (on a new port) it is back.
  b.Start();
  const std::string betaAgain = Entry(2, "Beta", b.channelPort());
  EXPECT_TRUE(Eventually([&] { return Has(FetchServedConfig(web.httpPort()), betaAgain); }))
      << FetchServedConfig(web.httpPort());
  EXPECT_EQ(web.Stop(), 0);
}

TEST(ServerHttpOnly, KeepsServingTheListWhenTheDatabaseDropsItsConnection) {
  PostgresCluster pg;
  if (!pg.available()) GTEST_SKIP() << pg.skipReason();
  const std::string db = pg.CreateDatabase();
  ServerProcess a(Channel(pg, db, 1, "Alpha"));
  ServerProcess web(HttpOnly(db));
  const std::string alpha = Entry(1, "Alpha", a.channelPort());
  ASSERT_TRUE(Eventually([&] { return Has(FetchServedConfig(web.httpPort()), alpha); }));

  ASSERT_EQ(pg.Psql("postgres", "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
                                "'ludo_test_1' AND pid <> pg_backend_pid()"),
            0)
      << pg.Output();
  EXPECT_TRUE(Eventually([&] { return Has(web.LogText(), "channel list: connected again"); })) << web.LogText();
  EXPECT_TRUE(Has(FetchServedConfig(web.httpPort()), alpha));
  // And it follows the channels again: a new one appears.
  ServerProcess b(Channel(pg, db, 2, "Beta"));
  EXPECT_TRUE(Eventually([&] { return Has(FetchServedConfig(web.httpPort()), Entry(2, "Beta", b.channelPort())); }))
      << FetchServedConfig(web.httpPort());
  EXPECT_TRUE(Has(FetchServedConfig(web.httpPort()), alpha));
}

}  // namespace
