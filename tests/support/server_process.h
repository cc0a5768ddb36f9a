#pragma once

// Runs the built ludo-server binary for a test: on ephemeral loopback ports, with a database in a
// temporary folder, stopped when the object goes away. The server reports its ports on one stdout
// line ("ludo-server listening channel=127.0.0.1:<port> http=127.0.0.1:<port>"; channel=off for a
// process serving only HTTP, whose channelPort() is 0), which Start waits for.
//
//   test_support::ServerProcess server({"--pc-login", "off"});
//   connect to 127.0.0.1:server.channelPort() ...
//   server.Kill();            // SIGKILL, as a crash would
//   server.Start();           // again, on the same database
//
// The binary's path comes from the compile definition LUDO_SERVER_BINARY (link the CMake target
// ludo_server_process, which also builds the server first). Extra flags come after the helper's own
// (--listen 127.0.0.1:0 --http 127.0.0.1:0 --db <temporary> --resources <source>/resources), and a
// later value of an option wins, so "--http off" turns the content server off. Keep the ephemeral
// ports: a fixed port makes parallel tests collide.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

#ifndef LUDO_SERVER_BINARY
#error "LUDO_SERVER_BINARY must name the ludo-server binary (link ludo_server_process)"
#endif

namespace test_support {

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> extraFlags = {}, bool start = true)
      : m_flags(std::move(extraFlags)) {
    if (start) Start();
  }
  ~ServerProcess() {
    if (m_pid > 0) Kill();
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server (again) on the same database; the flags replace the earlier extra flags when
  // given. Throws when the server does not report its ports within the time-out.
  void Start() { Start(m_flags); }
  void Start(std::vector<std::string> extraFlags) {
    if (m_pid > 0) throw std::logic_error("ServerProcess: already running");
    m_flags = std::move(extraFlags);
    std::vector<std::string> args = {LUDO_SERVER_BINARY, "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0",
                                     "--db", databasePath().string()};
#ifdef LUDO_SOURCE_DIR
    args.insert(args.end(), {"--resources", std::string(LUDO_SOURCE_DIR) + "/resources"});
#endif
    args.insert(args.end(), m_flags.begin(), m_flags.end());
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("ServerProcess: pipe failed");
    const std::string logPath = this->logPath().string();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("ServerProcess: fork failed");
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0) ::dup2(log, STDERR_FILENO);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    m_pid = pid;
    m_stdout = out[0];
    const std::string line = ReadLine(std::chrono::seconds(15));
    m_channelPort = PortAfter(line, "channel=");
    m_httpPort = PortAfter(line, "http=");
    if (m_channelPort == 0 && m_httpPort == 0) {
      Kill();
      throw std::runtime_error("ServerProcess: no listening line (got \"" + line + "\"); log:\n" + LogText());
    }
  }

  // SIGTERM, then waits; the exit code (or 128 + signal). Kills after the time-out.
  int Stop(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (m_pid <= 0) return m_lastStatus;
    ::kill(m_pid, SIGTERM);
    return Wait(timeout);
  }
  // SIGKILL, as a crash would; waits for the process to go.
  void Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    Wait(std::chrono::seconds(10));
  }
  // Whether the process still runs (false once it exited by itself).
  bool Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      Reap(status);
      return false;
    }
    return true;
  }

  uint16_t channelPort() const { return m_channelPort; }
  uint16_t httpPort() const { return m_httpPort; }
  pid_t pid() const { return m_pid; }
  std::filesystem::path databasePath() const { return m_dir.path() / "server.db"; }
  std::filesystem::path logPath() const { return m_dir.path() / "server.log"; }
  // Everything the server logged so far (all runs).
  std::string LogText() const {
    std::ifstream in(logPath());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string ReadLine(std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{m_stdout, POLLIN, 0};
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (::poll(&p, 1, left > 0 ? left : 0) <= 0) break;
      char c = 0;
      const ssize_t n = ::read(m_stdout, &c, 1);
      if (n <= 0) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  static uint16_t PortAfter(const std::string& line, const std::string& key) {
    const auto at = line.find(key);
    if (at == std::string::npos) return 0;
    // "channel=off" (a process serving only HTTP) has no port: 0.
    const auto colon = line.find(':', at + key.size());
    if (colon == std::string::npos || colon > line.find(' ', at)) return 0;
    return static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
  }
  int Wait(std::chrono::milliseconds timeout) {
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
  int Reap(int status) {
    m_pid = -1;
    if (m_stdout >= 0) ::close(m_stdout);
    m_stdout = -1;
    m_lastStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return m_lastStatus;
  }

  TempDir m_dir;
  std::vector<std::string> m_flags;
  pid_t m_pid = -1;
  int m_stdout = -1;
  int m_lastStatus = -1;
  uint16_t m_channelPort = 0;
  uint16_t m_httpPort = 0;
};

}  // namespace test_support
