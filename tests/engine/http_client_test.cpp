/*
 * Drives the HTTP client against a small server on the same machine and checks what reaches its
 * callbacks. A request is only queued by Get or GetImage; its callback runs while the client is
 * being polled, so each test polls until the answer has arrived or the poll gives up. Success,
 * HTTP errors and transport failures are told apart by status, body and error text. The last test
 * uses the shared application client instead, which the app runner polls as part of its frames.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/app_runner.h"
#include "engine/http_client.h"
#include "support/http_poll.h"
#include "support/local_http_server.h"

namespace {

using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
 protected:
  // Runs one text GET to completion (bounded) and returns its response.
  eng::HttpResponse Fetch(const std::string& url) {
    std::optional<eng::HttpResponse> got;
    client.Get(url, [&](const eng::HttpResponse& r) { got = r; });
    EXPECT_TRUE(test_support::PollHttpUntil(client, [&] { return got.has_value(); }));
    // If the poll gave up, a default response is returned, so the caller's checks fail instead of
    // an empty optional being read.
    return got.value_or(eng::HttpResponse{});
  }

  // Declared before the client, so the client is destroyed first, while the server it may still be
  // connected to exists.
  test_support::LocalHttpServer server;
  eng::HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversStatusAndBody) {
  server.SetRoute("/Status/Android_1.xml", {200, "<ConfigXmlData version=\"1\"/>"});
  const auto r = Fetch(server.Url("/Status/Android_1.xml?nocache=1"));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<ConfigXmlData version=\"1\"/>");
  EXPECT_TRUE(r.error.empty());
  ASSERT_EQ(server.RequestCount(), 1u);
  // The route was set without a query, yet the request with one matched it; the server records the
  // query separately.
  EXPECT_EQ(server.Requests()[0].query, "nocache=1");
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedNotMistakenForSuccess) {
  server.SetRoute("/broken", {500, "oops"});
  // The final true makes the server close the connection without answering, so the 200 never
  // reaches the client.
  server.SetRoute("/hangup", {200, "", 0ms, "text/plain", true});
  // A server that really had this address and then stopped gives a port on which a connection is
  // refused.
  test_support::LocalHttpServer closed;
  const std::string refusedUrl = closed.Url("/x");
  closed.Stop();  // nothing listens there any more

  struct Case {
    const char* name;
    std::string url;
    int status;
    bool transportError;
  };
  const Case cases[] = {
      {"not found", server.Url("/missing"), 404, false},
      {"server error", server.Url("/broken"), 500, false},
      {"connection refused", refusedUrl, 0, true},
      {"closed without an answer", server.Url("/hangup"), 0, true},
      {"not an http address", "file:///etc/hostname", 0, true},
      {"malformed address", "http://", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Fetch(c.url);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, c.status);
    // Error text marks transport failures only: a 404 or 500 is a complete answer, so it keeps its
    // status and leaves the error empty.
    EXPECT_EQ(!r.error.empty(), c.transportError) << r.error;
    if (c.transportError) {
      EXPECT_TRUE(r.body.empty());
    }
  }
}

TEST_F(HttpClientTest, ASlowServerHitsTheTimeOut) {
  server.SetRoute("/slow", {200, "late", 5s});
  client.SetTimeoutMs(200);
  const auto r = Fetch(server.Url("/slow"));
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, ImagesArriveAsBytesWithTheirType) {
  // The length is explicit because the data contains zero bytes; without it the string would end
  // after the first 8 of its 16 bytes.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  server.SetRoute("/pic/7.png", {200, png, 0ms, "image/png"});
  std::optional<eng::ImageResponse> got;
  client.GetImage(server.Url("/pic/7.png"), [&](const eng::ImageResponse& r) { got = r; });
  ASSERT_TRUE(test_support::PollHttpUntil(client, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->contentType, "image/png");
  EXPECT_EQ(std::string(got->bytes.begin(), got->bytes.end()), png);
}

TEST_F(HttpClientTest, OversizedBodiesFail) {
  server.SetRoute("/big", {200, std::string(10000, 'x')});
  // The limit is a tenth of the 10000-byte body, so the request fails although the server answers
  // 200.
  client.SetMaxBodyBytes(1000);
  const auto r = Fetch(server.Url("/big"));
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBackAndCallbacksMayStartRequests) {
  server.SetRoute("/a", {200, "a"});
  server.SetRoute("/b", {200, "b"});
  server.SetRoute("/slow", {200, "slow", 300ms});
  bool cancelledCalled = false;
  const auto id = client.Get(server.Url("/slow"), [&](const eng::HttpResponse&) { cancelledCalled = true; });
  client.Cancel(id);
  std::string chain;
  client.Get(server.Url("/a"), [&](const eng::HttpResponse& r) {
    chain += r.body;
    // Starts a request from inside a callback, so the client must cope with new requests while it
    // is delivering a finished one.
    client.Get(server.Url("/b"), [&](const eng::HttpResponse& r2) { chain += r2.body; });
  });
  // "ab" can only come about in this order, since /b is requested after /a has answered.
  ASSERT_TRUE(test_support::PollHttpUntil(client, [&] { return chain == "ab"; }));
  EXPECT_FALSE(cancelledCalled);
  // The cancelled request no longer counts as pending either.
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpApp, TheRunnerPollsTheAppClientEveryFrame) {
  test_support::LocalHttpServer server;
  server.SetRoute("/ok", {200, "fine"});
  eng::AppRunner runner;
  std::string body;
  eng::Http::Get().Get(server.Url("/ok"), [&](const eng::HttpResponse& r) { body = r.body; });
  const bool done = runner.RunUntil(
      [&] {
        std::this_thread::sleep_for(1ms);  // frames are instant; give the server real time
        return !body.empty();
      },
      20000);
  EXPECT_TRUE(done);
  EXPECT_EQ(body, "fine");
  // The shared client outlives this test's locals, so it is reset here rather than left to the
  // next test.
  eng::Http::Reset();
}

}  // namespace
