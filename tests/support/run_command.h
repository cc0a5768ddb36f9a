#pragma once

// Runs a helper program to its end from a test (a bot, the client's auditor, the server with bad
// options) and reads the report it prints.

#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

namespace test_support {

struct CommandOutput {
  int status = -1;   // the exit status; -1 when it did not exit by itself
  std::string text;  // what it wrote on stdout and stderr
};

// Runs a shell command and waits for it.
inline CommandOutput RunCommand(const std::string& command) {
  CommandOutput out;
  if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out.text += buffer;
    const int status = ::pclose(p);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

// The number of `name=N` in a report (the first one), or -1 when it has none.
inline long long ReportField(const std::string& report, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(name + "=([0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

}  // namespace test_support
