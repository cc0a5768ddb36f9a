#pragma once

// A private PostgreSQL server for a test: initdb in a temporary folder, started with pg_ctl,
// listening only on a Unix socket in that folder (no TCP port, so parallel tests never collide),
// stopped and removed when the object goes away. initdb refuses to run as root, so under root the
// cluster belongs to the unprivileged user "nobody" (the folder is handed to it and the server
// binaries run through setpriv).
//
//   test_support::PostgresCluster pg;
//   if (!pg.available()) GTEST_SKIP() << pg.skipReason();
//   std::string url = pg.CreateDatabase();   // a fresh, empty database: "postgresql:///...?host=..."
//
// The server binaries come from $LUDO_PG_BINDIR, Debian's /usr/lib/postgresql/<version>/bin (the
// newest), or the PATH. scripts/setup installs them (package postgresql); without them available()
// is false and skipReason() says why.

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

class PostgresCluster {
 public:
  PostgresCluster() {
    m_bin = FindBinDir();
    if (m_bin.empty()) {
      m_skip = "PostgreSQL server binaries (initdb, pg_ctl) not found: install the package postgresql "
               "(scripts/setup does) or set LUDO_PG_BINDIR";
      return;
    }
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody) throw std::runtime_error("PostgresCluster: running as root and there is no user nobody");
      m_uid = nobody->pw_uid;
      m_gid = nobody->pw_gid;
      if (::chown(m_dir.path().c_str(), m_uid, m_gid) != 0) throw std::runtime_error("PostgresCluster: chown failed");
    }
    const std::string data = (m_dir / "data").string();
    if (Run({(m_bin / "initdb").string(), "-D", data, "-U", "ludo", "-A", "trust", "-E", "UTF8", "--locale=C",
             "--no-sync"}) != 0) {
      throw std::runtime_error("PostgresCluster: initdb failed:\n" + Output());
    }
    // Only the socket in the folder; no fsync (a test's data need not survive a power cut); little
    // memory, since parallel tests each run a cluster.
    const std::string serverOptions = "-c listen_addresses= -c unix_socket_directories=" + m_dir.path().string() +
                                      " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
                                      " -c shared_buffers=16MB -c max_connections=40";
    if (Run({(m_bin / "pg_ctl").string(), "-D", data, "-l", (m_dir / "server.log").string(), "-w", "-t", "60",
             "-o", serverOptions, "start"}) != 0) {
      throw std::runtime_error("PostgresCluster: pg_ctl start failed:\n" + Output() + ServerLog());
    }
    m_running = true;
  }
  ~PostgresCluster() { Stop(); }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool available() const { return m_running; }
  // The sign-in id key every server of this cluster's game shares (made by the first one to start).
  std::string IdKeyPath() const { return (m_dir / "server.idkey").string(); }
  const std::string& skipReason() const { return m_skip; }

  // The connection string of one of the cluster's databases.
  std::string Url(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + m_dir.path().string() + "&user=ludo";
  }
  // A new empty database; its connection string.
  std::string CreateDatabase() {
    const std::string name = "ludo_test_" + std::to_string(++m_databases);
    if (Psql("postgres", "CREATE DATABASE " + name) != 0) {
      throw std::runtime_error("PostgresCluster: CREATE DATABASE failed:\n" + Output());
    }
    return Url(name);
  }
  // Runs SQL through psql on a database (the test's own checks and set-ups); its exit status.
  // The output is in Output().
  int Psql(const std::string& database, const std::string& sql) {
    return Run({(m_bin / "psql").string(), "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-h",
                m_dir.path().string(), "-U", "ludo", "-d", database, "-c", sql},
               false);
  }
  // The output of the last command run.
  std::string Output() const {
    std::ifstream in(m_dir / "command.out");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void Stop() {
    if (!m_running) return;
    m_running = false;
    Run({(m_bin / "pg_ctl").string(), "-D", (m_dir / "data").string(), "-m", "immediate", "-w", "stop"});
  }

 private:
  static std::filesystem::path FindBinDir() {
    namespace fs = std::filesystem;
    auto has = [](const fs::path& dir) { return fs::exists(dir / "initdb") && fs::exists(dir / "pg_ctl"); };
    if (const char* env = std::getenv("LUDO_PG_BINDIR"); env && *env && has(env)) return env;
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
      if (has(e.path() / "bin")) found.push_back(e.path() / "bin");
    }
    if (!found.empty()) {
      // The newest version: compare the version folders as numbers.
      return *std::max_element(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
      });
    }
    if (const char* path = std::getenv("PATH")) {
      std::string rest = path;
      for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', at), rest.size());
        const fs::path dir = rest.substr(at, end - at);
        if (!dir.empty() && has(dir)) return dir;
        at = end + 1;
      }
    }
    return {};
  }

  // Runs a command (as the cluster's owner when the binaries must not run as root), its output into
  // command.out; the exit status.
  int Run(std::vector<std::string> args, bool asOwner = true) {
    if (asOwner && m_uid != 0) {
      args.insert(args.begin(), {"setpriv", "--reuid=" + std::to_string(m_uid), "--regid=" + std::to_string(m_gid),
                                 "--clear-groups", "--"});
    }
    const std::string out = (m_dir / "command.out").string();
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      std::FILE* f = std::fopen(out.c_str(), "w");
      if (f) {
        ::dup2(::fileno(f), STDOUT_FILENO);
        ::dup2(::fileno(f), STDERR_FILENO);
      }
      if (::chdir(m_dir.path().c_str()) != 0) ::_exit(126);  // a folder the owner may enter
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string ServerLog() const {
    std::ifstream in(m_dir / "server.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempDir m_dir;
  std::filesystem::path m_bin;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
  bool m_running = false;
  std::string m_skip;
  int m_databases = 0;
};

}  // namespace test_support
