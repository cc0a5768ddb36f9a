// The remote configuration served by the same ludo-server binary over HTTP, with the flags applied.

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/server_process.h"

namespace {

using test_support::ServerProcess;

// Takes the first opening and the first closing tag and returns the raw text between them, with
// entities still escaped. For an element A holding xy, the tags are found at 0 and 5, so 2
// characters are taken from position 3. A missing tag gives "(absent)", which keeps it apart from
// an empty element.
std::string Element(const std::string& xml, const std::string& name) {
  const auto open = xml.find("<" + name + ">");
  const auto close = xml.find("</" + name + ">");
  if (open == std::string::npos || close == std::string::npos) return "(absent)";
  return xml.substr(open + name.size() + 2, close - open - name.size() - 2);
}

std::string Fetch(const ServerProcess& server, const std::string& path, int* status = nullptr) {
  httplib::Client client("127.0.0.1", server.httpPort());
  client.set_connection_timeout(5);
  client.set_read_timeout(5);
  const auto res = client.Get(path);
  // Without any HTTP answer the status is -1, so a caller can tell a failed connection from a
  // refusal; the returned body is empty in both cases.
  if (status) *status = res ? res->status : -1;
  return res && res->status == 200 ? res->body : std::string();
}

TEST(ServerContent, ServesTheShippedRemoteConfigurationOpenByDefault) {
  ServerProcess server;
  const std::string xml = Fetch(server, "/Status/Android_game_status.xml");
  EXPECT_EQ(Element(xml, "ServiceStatus"), "0");
  EXPECT_EQ(Element(xml, "ChannelServer"), "127.0.0.1");
  EXPECT_EQ(Element(xml, "CheckServer"), "127.0.0.1");
  EXPECT_EQ(Element(xml, "GameVersion"), "1");
}

TEST(ServerContent, TheFlagsSetMaintenanceCheckServerAndVersion) {
  ServerProcess server({"--maintenance", "--maintenance-time", "Monday 01:00 - 02:00 (UTC) <soon>",
                        "--check-server", "127.0.0.2", "--game-version", "3"});
  const std::string xml = Fetch(server, "/Status/Android_game_status.xml");
  EXPECT_EQ(Element(xml, "ServiceStatus"), "1");
  // Element does not decode entities, so the angle brackets passed in the flag have to show up
  // here in their escaped form.
  EXPECT_EQ(Element(xml, "ServiceCheckTime"), "Monday 01:00 - 02:00 (UTC) &lt;soon&gt;");
  EXPECT_EQ(Element(xml, "CheckServer"), "127.0.0.2");
  EXPECT_EQ(Element(xml, "GameVersion"), "3");
}

TEST(ServerContent, OnlyTheConfigurationFilesAreServed) {
  ServerProcess server;
  for (const char* path : {"/Status/Android_missing.xml", "/Status/../game_status.xml", "/Status/%2e%2e/game_status.xml",
                           "/game_status.xml", "/Table/Table_Define.csv", "/server/Table_ServerDefine.csv"}) {
    int status = 0;
    EXPECT_EQ(Fetch(server, path, &status), "") << path;
    // An empty body would also fit a server that never answered; the 404 shows that the request
    // arrived and was turned down.
    EXPECT_EQ(status, 404) << path;
  }
}

TEST(ServerContent, HttpOffServesNothingAndTheChannelStillRuns) {
  ServerProcess server({"--http", "off"});
  EXPECT_EQ(server.httpPort(), 0);
  EXPECT_TRUE(server.Running());
}

}  // namespace
