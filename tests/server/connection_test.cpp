// The channel connection as the operating system sees it, and stopping by SIGINT.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "server/wire_client.h"
#include "support/server_process.h"

namespace {

using namespace servertest;
using test_support::ServerProcess;

struct TcpRow {
  std::string timer;  // "02": the keep-alive timer is running
  long when = -1;     // clock ticks until it fires
};

// The server's side of the connection from the client's port, from /proc/net/tcp.
std::optional<TcpRow> ServerSideOf(uint16_t serverPort, uint16_t clientPort) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  std::getline(in, line);
  char local[16], remote[16];
  std::snprintf(local, sizeof local, ":%04X", serverPort);
  std::snprintf(remote, sizeof remote, ":%04X", clientPort);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, localAddress, remoteAddress, state, queues, timer;
    fields >> slot >> localAddress >> remoteAddress >> state >> queues >> timer;
    if (localAddress.ends_with(local) && remoteAddress.ends_with(remote) && state == "01") {
      const auto colon = timer.find(':');
      return TcpRow{timer.substr(0, colon), std::stol(timer.substr(colon + 1), nullptr, 16)};
    }
  }
  return std::nullopt;
}

TEST(ServerConnection, SignedInConnectionsHaveTcpKeepAlive) {
  ServerProcess server;
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  ASSERT_EQ(c.Login(kGuest, "kept")->sErrorCode, 1);
  ASSERT_EQ(c.Register(kGuest, "kept", "Kept")->sErrorCode, 0);
  ASSERT_TRUE(c.Expect<SC_USER_GAME_INFO>());
  ASSERT_TRUE(c.Expect<SC_USER_MONEY_INFO>());
  // While answers are still unacknowledged the retransmission timer ("01") shows instead.
  std::optional<TcpRow> row;
  for (int i = 0; i < 300; ++i) {
    row = ServerSideOf(server.channelPort(), c.localPort());
    if (!row || row->timer != "01") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(row) << "no server-side socket found";
  EXPECT_EQ(row->timer, "02");  // keep-alive armed
  EXPECT_LE(row->when, 60 * ::sysconf(_SC_CLK_TCK));  // the first probe within a minute of silence
}

TEST(ServerConnection, SigintStopsCleanlyToo) {
  ServerProcess server;
  WireClient c(server.channelPort());
  ASSERT_TRUE(c.KeyExchange());
  ::kill(server.pid(), SIGINT);
  EXPECT_TRUE(c.WaitClosed());
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_NE(server.LogText().find("stopping on SIGINT"), std::string::npos);
}

}  // namespace
