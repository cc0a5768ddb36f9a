// The content server's request line and the answer to each path, without a socket.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "http/content_server.h"

namespace {

using server::ContentServer;
using server::ParseRequestLine;

TEST(ServerContentAnswer, RequestLinesAreReadOrRefused) {
  struct Case {
    const char* head;
    bool ok;
    const char* method;
    const char* target;
  };
  // The first two rows show that headers after the line break are left out and that a query stays
  // in the target. Each refused row breaks one thing: no version, an empty target between two
  // spaces, an empty method, a protocol other than HTTP, or no text at all.
  const Case cases[] = {
      {"GET /Status/a.xml HTTP/1.1\r\nHost: x", true, "GET", "/Status/a.xml"},
      {"HEAD /x?y=1 HTTP/1.0", true, "HEAD", "/x?y=1"},
      {"GET /Status/a.xml", false, "", ""},
      {"GET  HTTP/1.1", false, "", ""},
      {" /x HTTP/1.1", false, "", ""},
      {"GET /x FTP/1.1", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    const auto line = ParseRequestLine(c.head);
    ASSERT_EQ(line.has_value(), c.ok) << c.head;
    // Past the assertion an empty result means the row expected refusal, so there are no fields to
    // compare.
    if (!line) continue;
    EXPECT_EQ(line->method, c.method);
    EXPECT_EQ(line->target, c.target);
  }
}

TEST(ServerContentAnswer, OnlyPreparedFilesAreServedAndNoPathReachesTheFileSystem) {
  std::map<std::string, std::string, std::less<>> files;
  // The key is the bare file name; the "/Status/" prefix exists only in request targets.
  files["Android_game_status.xml"] = "<x/>";
  ContentServer content(std::move(files));
  struct Case {
    const char* target;
    int status;
  };
  const Case cases[] = {
      {"/Status/Android_game_status.xml", 200},
      {"/Status/Android_game_status.xml?v=3", 200},
      {"/Status/Android_missing.xml", 404},
      {"/Status/../game_status.xml", 404},
      {"/Status/%2e%2e/game_status.xml", 404},
      {"/Status/", 404},
      {"/Status", 404},
      {"/game_status.xml", 404},
      {"/matches/1001", 404},  // no dice book given
  };
  for (const Case& c : cases) {
    const auto reply = content.Answer(c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    // Only the status is checked on a 404, so its body may change freely.
    if (c.status == 200) {
      EXPECT_EQ(reply.body, "<x/>");
    }
  }
}

}  // namespace
