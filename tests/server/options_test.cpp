// The command line of the real binary: help, and refusals of values it cannot use.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"
#include "support/run_command.h"

namespace {

// Starts the real server binary as a child process and judges it by its exit status and captured
// text alone. Each test passes its arguments as one string, which goes after the binary's path.
test_support::CommandOutput RunServer(const std::string& args) {
  return test_support::RunCommand(std::string(LUDO_SERVER_BINARY) + " " + args);
}

TEST(ServerOptions, HelpListsTheOptions) {
  const test_support::CommandOutput run = RunServer("--help");
  EXPECT_EQ(run.status, 0);
  // A plain substring search, so the layout of the help text may change freely. The option
  // streamed at the end names the one that is absent.
  for (const char* option : {"--listen", "--http", "--db", "--config", "--packet-version", "--pc-login",
                             "--trust-platform-ids", "--maintenance", "--log-level", "--pre-login-idle"}) {
    EXPECT_NE(run.text.find(option), std::string::npos) << option;
  }
}

TEST(ServerOptions, ValuesItCannotUseAreRefusedBeforeStarting) {
  test_support::TempDir dir;
  // Every case gives free ports, so a case the server wrongly accepts cannot hold a fixed one.
  const std::string db = " --db " + (dir / "x.db").string();
  const std::string ports = " --listen 127.0.0.1:0 --http 127.0.0.1:0";
  struct Case {
    std::string args;
    int exitCode;
    const char* says;
  };
  // Exit code 2 goes with a value that cannot be read, 1 with a well-formed value that fails in
  // use: a resources directory that does not exist, or a directory given as the database file.
  const Case cases[] = {
      {"--listen nonsense --http 127.0.0.1:0" + db, 2, "--listen"},
      {"--listen 127.0.0.1:99999 --http 127.0.0.1:0" + db, 2, "--listen"},
      {"--listen 127.0.0.1:0 --http 127.0.0.1" + db, 2, "--http"},
      {"--pc-login sometimes" + ports + db, 2, "--pc-login"},
      {"--log-level loud" + ports + db, 2, "--log-level"},
      {"--resources " + (dir / "none").string() + ports + db, 1, "server tables"},
      {"--db " + dir.path().string() + ports, 1, "database"},
  };
  for (const Case& c : cases) {
    const test_support::CommandOutput run = RunServer(c.args);
    EXPECT_EQ(run.status, c.exitCode) << c.args << "\n" << run.text;
    // Checked besides the code, so a run that stops for some other reason does not pass.
    EXPECT_NE(run.text.find(c.says), std::string::npos) << c.args << "\n" << run.text;
  }
}

}  // namespace
