/*
 * Checks where log, warning and error messages go. Errors pass to one replaceable sink, which the
 * tests swap by hand or through ScopedErrorCapture; logs and warnings must leave it alone.
 */
#include "util/debug_util.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugUtilError, ReachesTheSinkPlainAndFormatted) {
  std::vector<std::string> seen;
  // The sink writes to a local vector by reference, so the previous sink has to be restored before
  // that vector goes away.
  DebugUtil::ErrorSink previous = DebugUtil::SetErrorSink([&](std::string_view t) { seen.emplace_back(t); });
  DebugUtil::Error("plain {0} text");  // no arguments: braces are not a format
  DebugUtil::Error("lost {0} packets of {1}", 3, "NET");
  DebugUtil::SetErrorSink(std::move(previous));
  DebugUtil::Error("after the sink was removed");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "plain {0} text");
  EXPECT_EQ(seen[1], "lost 3 packets of NET");
}

TEST(DebugUtilError, CaptureRestoresTheOuterSink) {
  DebugUtil::ScopedErrorCapture outer;
  {
    DebugUtil::ScopedErrorCapture inner;
    DebugUtil::Error("inner");
    EXPECT_TRUE(inner.Contains("inner"));
  }
  DebugUtil::Error("outer");
  // The inner capture replaces the outer one instead of sharing with it, so "inner" is absent
  // here.
  EXPECT_EQ(outer.Lines(), std::vector<std::string>{"outer"});
}

TEST(DebugUtilError, SafeFromSeveralThreads) {
  DebugUtil::ScopedErrorCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is copied because the loop changes it while the thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i) DebugUtil::Error("thread {0} error {1}", t, i);
    });
  }
  for (auto& th : threads) th.join();
  // 4 threads with 25 errors each; a lost append would lower the count. All threads are joined
  // before the capture is read.
  EXPECT_EQ(capture.Count(), 100u);
  EXPECT_TRUE(capture.Contains("thread 3 error 24"));
}

TEST(DebugUtilLog, LogAndWarningNeverReachTheErrorSink) {
  DebugUtil::ScopedErrorCapture capture;
  DebugUtil::Log("a log line");
  DebugUtil::Log("{0} {1}", DebugUtil::SEND, 42);
  DebugUtil::Warning("a warning");
  DebugUtil::Warning("{0}", DebugUtil::RECV);
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_EQ(DebugUtil::NET, "NET");
  EXPECT_EQ(DebugUtil::INFO, "INFO");
}

}  // namespace
