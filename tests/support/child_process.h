#pragma once

// Runs a helper program (a bot, a second client) beside a test and stops it when the test no longer
// needs it, so a test lasts as long as its condition takes rather than the helper's own lifetime.
//
//   test_support::ChildProcess bot({LUDO_BOT_BINARY, "--server", address, "--seconds", "40"});
//   ... until the condition holds ...
//   bot.Stop();               // SIGTERM, then waits (SIGKILL after the time-out)
//
// Its output goes to /dev/null unless a log file is named. The destructor stops it too.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> args, const std::string& logPath = "/dev/null") {
    if (args.empty()) throw std::invalid_argument("ChildProcess: no program");
    // Everything the child needs is made before the fork: it only opens, duplicates and executes.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("ChildProcess: fork failed");
    if (pid == 0) {
      const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    m_pid = pid;
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Whether it still runs (false once it exited by itself or was stopped).
  bool Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      Reap(status);
      return false;
    }
    return true;
  }

  // SIGTERM, then waits; SIGKILL when it has not gone within the time-out. The exit code, or
  // 128 + the signal that ended it.
  int Stop(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (m_pid <= 0) return m_status;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
      if (r == m_pid) return Reap(status);
      if (r < 0) return Reap(0);
      if (std::chrono::steady_clock::now() >= deadline) ::kill(m_pid, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  int Reap(int status) {
    m_pid = -1;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return m_status;
  }

  pid_t m_pid = -1;
  int m_status = -1;
};

}  // namespace test_support
