/*
 * Checks how the configuration manager reads its local copy, downloads the remote record and turns
 * both into a service status. The decision is tested alone as a table, the local copy through
 * temporary resource folders, and the download against a real HTTP server on the loopback address.
 * The manager reads its local file while it is being added to an object, so the file and the
 * resource root must be in place before that. Download then drives one whole load to its callback
 * and keeps what the callback saw, which the download tests compare with the server's request
 * count.
 */
#include "data/config_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data/xml_helpers.h"
#include "data_test_support.h"
#include "engine/app_runner.h"
#include "engine/time.h"
#include "support/local_http_server.h"
#include "util/debug_util.h"

namespace {

// Begins with a slash because it is appended to CdnUrl as it stands; without a local copy the
// resulting URL is this path alone.
constexpr const char* kStatusPath = "/Status/Android_game_status.xml";

// Builds the body with the serializer for the same record type, so that a change to the record's
// format reaches the served answer as well.
std::string RemoteXml(int gameVersion, int status, bool withChannel = true) {
  ConfigXmlData d;
  if (withChannel) d.ChannelServer = "chan.local";
  d.CheckServer = "check.local";
  d.GameVersion = gameVersion;
  d.ServiceStatus = status;
  d.ServiceCheckTime = "02:00-04:00";
  return XmlHelpers::SerializeToString(d);
}

TEST(ConfigStatus, DecisionTable) {
  struct Case {
    int local;
    int remoteVersion;
    int remoteStatus;
    int status;
    // Follows the rule that applied, not the resulting number: status 2 because the client is
    // older does not wait, while a remote 2 kept for equal versions does.
    bool waitsOneFrame;
  };
  const Case cases[] = {
      {5, 6, 0, 2, false},  // older client: update required
      {5, 6, 7, 2, false},  // whatever the remote status, unless maintenance
      {5, 6, 1, 1, false},  // maintenance wins without comparing versions
      {6, 5, 1, 1, false},
      {5, 5, 1, 1, false},
      {6, 5, 0, 3, true},   // newer client: check server
      {6, 5, 4, 3, true},
      {5, 5, 0, 0, true},   // equal versions keep the remote status
      {5, 5, 2, 2, true},
      {5, 5, 4, 4, true},
      {5, 5, 9, 9, true},
  };
  for (const Case& c : cases) {
    ConfigXmlData remote;
    remote.GameVersion = c.remoteVersion;
    remote.ServiceStatus = c.remoteStatus;
    // Maintenance is looked at first, then the versions: local 5 against remote 6 gives 1 when the
    // remote status is 1 and 2 otherwise, 6 against 5 gives 3, and 5 against 5 passes the remote
    // status through.
    const auto decision = ConfigManager::DecideServiceStatus(c.local, remote);
    EXPECT_EQ(decision.status, c.status) << c.local << " " << c.remoteVersion << " " << c.remoteStatus;
    EXPECT_EQ(decision.waitOneFrame, c.waitsOneFrame) << c.local << " " << c.remoteVersion << " " << c.remoteStatus;
  }
}

TEST(ConfigLocal, ShippedLocalCopyPointsAtLoopback) {
  // Set before the component is added below, since adding it already loads the local copy.
  eng::Resources::SetRoot(datatest::ShippedResources());
  eng::AppRunner runner;
  const auto object = eng::GameObject::Create("Manager");
  object->tag = "Manager";
  auto* config = object->AddComponent<ConfigManager>();
  ASSERT_EQ(ConfigManager::Get(), config);
  ASSERT_TRUE(config->mLocalData.has_value());
  // A starts-with test that leaves the port open.
  EXPECT_EQ(config->mLocalData->CdnUrl.rfind("http://127.0.0.1:", 0), 0u) << config->mLocalData->CdnUrl;
  EXPECT_GT(config->mLocalData->PacketVersion, 0);
  EXPECT_GT(config->mLocalData->GameVersion, 0);
  EXPECT_EQ(config->GetConfigNameURL(), config->mLocalData->CdnUrl + kStatusPath);
  EXPECT_TRUE(config->LoadFromFile()) << "a second call does nothing";
}

TEST(ConfigLocal, MissingOrBrokenLocalCopyIsReported) {
  // Null stands for no file at all; the other text is well-formed XML whose version is not a
  // number. Both must leave the manager without local data.
  for (const char* text : {static_cast<const char*>(nullptr), "<ConfigXmlData><GameVersion>x</GameVersion></ConfigXmlData>"}) {
    datatest::TempDir dir;
    if (text) datatest::WriteBytes(dir / "game_status.xml", text);
    datatest::ScopedResourceRoot root(dir.path());
    eng::AppRunner runner;
    // Must exist before the component is added, because the error is reported during that call.
    DebugUtil::ScopedErrorCapture capture;
    const auto object = eng::GameObject::Create("Manager");
    auto* config = object->AddComponent<ConfigManager>();
    EXPECT_FALSE(config->mLocalData.has_value());
    EXPECT_TRUE(capture.Contains("game_status"));
    EXPECT_EQ(config->GetConfigNameURL(), kStatusPath);
  }
}

// A configuration manager whose local copy points at a real HTTP server on 127.0.0.1.
class ConfigDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override { UseCdn(m_server.Url("")); }

  // Gives the test a fresh manager for another address or client version. Rewriting the file alone
  // would not do, as the manager reads it when it is added, so the old object is destroyed and a
  // new one made after the write.
  void UseCdn(const std::string& cdnUrl, int localVersion = 5) {
    ConfigXmlData local;
    local.CdnUrl = cdnUrl;
    local.PacketVersion = 1;
    local.GameVersion = localVersion;
    datatest::WriteBytes(m_dir / "game_status.xml", XmlHelpers::SerializeToString(local));
    // Empty on the first call, from SetUp, when there is no earlier manager to remove.
    if (m_object) eng::GameObject::Destroy(m_object.Get());
    m_object = eng::GameObject::Create("Manager");
    m_object->tag = "Manager";
    m_config = m_object->AddComponent<ConfigManager>();
    ASSERT_TRUE(m_config->mLocalData.has_value());
  }

  // Runs frames (the headless fixed step, so the 2 s waits take no real time) until the callback ran.
  // While a request is in flight no frame runs: the client is polled until it answers, so the game
  // time that passes is only the routine's own waits and frames, whatever the request took.
  bool Download() {
    m_callbacks = 0;
    m_startTime = eng::Time::time();
    m_config->StartLoadCDN([this] {
      ++m_callbacks;
      m_callbackTime = eng::Time::time();
      // Copied inside the callback to prove that the status is already final when the callback
      // runs, not filled in later.
      m_statusAtCallback = m_config->mCDNData.ServiceStatus;
    });
    // Real time, unlike the game time measured for the waits; a download that never answers makes
    // this return false after 30 seconds instead of hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_callbacks == 0 && std::chrono::steady_clock::now() < deadline) {
      if (eng::Http::Get().PendingCount() > 0) {
        eng::Http::Get().Poll();
        // Yields briefly so that polling does not spin while the server prepares its answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      // With nothing in flight, a frame moves the routine on through its waits to the next request
      // or to the callback.
      m_runner.Step();
    }
    m_runner.Step(30);  // the callback must not run again
    // False both when the time ran out with no callback and when the extra frames brought a second
    // one.
    return m_callbacks == 1;
  }

  test_support::LocalHttpServer m_server;
  // Order matters here: m_root is built from m_dir, and since members are destroyed in reverse,
  // the runner goes first, then the resource root is released, and only then the folder.
  datatest::TempDir m_dir;
  datatest::ScopedResourceRoot m_root{m_dir.path()};
  eng::AppRunner m_runner;
  eng::Handle<eng::GameObject> m_object;
  ConfigManager* m_config = nullptr;
  int m_callbacks = 0;
  // No expected status is -1, so a callback that never ran cannot pass for a result.
  int m_statusAtCallback = -1;
  float m_startTime = 0.0f;
  float m_callbackTime = 0.0f;
};

TEST_F(ConfigDownloadTest, EachStatusDecisionFromARealServer) {
  struct Case {
    const char* name;
    int localVersion;
    int remoteVersion;
    int remoteStatus;
    int status;
  };
  const Case cases[] = {
      {"open", 5, 5, 0, 0}, {"maintenance", 5, 9, 1, 1}, {"update", 5, 6, 0, 2},
      {"newer client", 6, 5, 0, 3}, {"other value kept", 5, 5, 7, 7},
  };
  for (const Case& c : cases) {
    UseCdn(m_server.Url(""), c.localVersion);
    m_server.SetRoute(kStatusPath, {200, RemoteXml(c.remoteVersion, c.remoteStatus)});
    // The server counts across all cases, so each case compares against its own starting count;
    // one more means a good answer is not requested again.
    const std::size_t before = m_server.RequestCount();
    ASSERT_TRUE(Download()) << c.name << ": callbacks " << m_callbacks;
    EXPECT_EQ(m_statusAtCallback, c.status) << c.name;
    EXPECT_EQ(m_config->mCDNData.ServiceStatus, c.status) << c.name;
    EXPECT_EQ(m_config->mCDNData.ChannelServer, "chan.local") << c.name;
    EXPECT_EQ(m_config->mCDNData.CheckServer, "check.local") << c.name;
    EXPECT_EQ(m_config->mCDNData.ServiceCheckTime, "02:00-04:00") << c.name;
    EXPECT_EQ(m_server.RequestCount(), before + 1) << c.name;
  }
  const auto requests = m_server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().method, "GET");
  EXPECT_EQ(requests.back().path, kStatusPath);
}

TEST_F(ConfigDownloadTest, RemoteWithoutChannelServerLeavesItEmpty) {
  m_server.SetRoute(kStatusPath, {200, RemoteXml(5, 0, /*withChannel=*/false)});
  ASSERT_TRUE(Download());
  EXPECT_EQ(m_config->mCDNData.ServiceStatus, 0);
  EXPECT_EQ(m_config->mCDNData.ChannelServer, "");
}

TEST_F(ConfigDownloadTest, ThreeFailedRequestsTwoSecondsApartGiveStatus4) {
  m_server.SetRoute(kStatusPath, {500, "broken"});
  ASSERT_TRUE(Download());
  // This 4 comes from giving up after the third failure; no record was received whose status could
  // have been kept.
  EXPECT_EQ(m_statusAtCallback, 4);
  EXPECT_EQ(m_server.RequestCount(), 3u);
  // Two waits of 2 s of game time between the three requests, plus a few frames (no real seconds:
  // the step is fixed and no frame runs while a request is in flight).
  EXPECT_GE(m_callbackTime - m_startTime, 4.0f);
  EXPECT_LE(m_callbackTime - m_startTime, 4.0f + 10 * m_runner.fixedStep());
}

TEST_F(ConfigDownloadTest, RecoversWhenALaterAttemptSucceeds) {
  int calls = 0;
  m_server.SetHandler(kStatusPath, [&calls](const test_support::HttpRequest&) {
    // The counter rises before the comparison, so requests 1 and 2 get 503 and request 3 gets the
    // record, which is the last attempt before the routine would give up.
    return ++calls < 3 ? test_support::HttpRoute{503, "busy"} : test_support::HttpRoute{200, RemoteXml(5, 0)};
  });
  ASSERT_TRUE(Download());
  EXPECT_EQ(m_statusAtCallback, 0);
  EXPECT_EQ(m_server.RequestCount(), 3u);
}

TEST_F(ConfigDownloadTest, RefusedConnectionGivesStatus4) {
  std::string closedUrl;
  {
    // Lives only long enough to supply a URL with a real port; after the block nothing listens
    // there and the connection is refused.
    test_support::LocalHttpServer gone;
    closedUrl = gone.Url("");
  }
  UseCdn(closedUrl);
  ASSERT_TRUE(Download());
  EXPECT_EQ(m_statusAtCallback, 4);
}

TEST_F(ConfigDownloadTest, ResponseThatIsNoRecordGivesStatus4WithoutRetrying) {
  for (const char* body : {"<html><body>Bad Gateway</body></html>", "not xml at all", "",
                           "<ConfigXmlData><GameVersion>x</GameVersion></ConfigXmlData>"}) {
    m_server.SetRoute(kStatusPath, {200, body});
    // Exactly one further request is expected: a 200 with an unreadable body is a final answer,
    // unlike the 500 and 503 replies, which are tried again.
    const std::size_t before = m_server.RequestCount();
    // Created anew for each body, so an error reported for an earlier one cannot satisfy the
    // check.
    DebugUtil::ScopedErrorCapture capture;
    ASSERT_TRUE(Download()) << body;
    EXPECT_EQ(m_statusAtCallback, 4) << body;
    EXPECT_EQ(m_server.RequestCount(), before + 1) << body;
    EXPECT_TRUE(capture.Contains("remote configuration")) << body;
  }
}

TEST_F(ConfigDownloadTest, RestartAbandonsTheRunningDownload) {
  // The delay of 200 ms keeps the first request unanswered while Download starts the second load
  // on the same manager.
  m_server.SetRoute(kStatusPath, {200, RemoteXml(5, 0), std::chrono::milliseconds(200)});
  int firstCallbacks = 0;
  m_config->StartLoadCDN([&] { ++firstCallbacks; });
  EXPECT_TRUE(m_config->IsLoadingCDN());
  ASSERT_TRUE(Download());
  // Download also ran 30 frames past its own callback, so a late call from the abandoned load
  // would have been counted.
  EXPECT_EQ(firstCallbacks, 0);
  EXPECT_FALSE(m_config->IsLoadingCDN());
}

TEST_F(ConfigDownloadTest, DestroyedManagerEndsTheDownloadQuietly) {
  m_server.SetRoute(kStatusPath, {200, RemoteXml(5, 0), std::chrono::milliseconds(100)});
  int callbacks = 0;
  m_config->StartLoadCDN([&] { ++callbacks; });
  // From here on m_config points to a destroyed component, so the rest of the test uses only the
  // handle and the counter.
  eng::GameObject::Destroy(m_object.Get());
  // Four times the server's delay of 100 ms, so the answer has time to arrive after its manager is
  // gone, while frames keep running.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < until) {
    m_runner.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(m_object);
}

}  // namespace
