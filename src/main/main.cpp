// Entry point of `ludo`: picks the command and passes it the remaining arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "main/command_registry.h"

namespace {

// Lists the commands on `out`. Asked for (`ludo help`) it goes to stdout and succeeds; after a wrong
// command it goes to stderr and the run fails.
int Usage(std::FILE* out, int exitCode) {
  std::fprintf(out, "usage: ludo [COMMAND] [ARGS...]\ncommands:\n");
  for (const auto& c : CommandRegistry::All()) {
    std::fprintf(out, "  %-10.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fprintf(out, "'ludo COMMAND --help' describes a command's options.\n");
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string name = "client";
  if (!args.empty() && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) return Usage(stdout, 0);
  if (!args.empty() && !args[0].starts_with("--")) {
    name = args[0];
    args.erase(args.begin());
  }
  const CommandInfo* command = CommandRegistry::Find(name);
  if (command == nullptr) {
    std::fprintf(stderr, "ludo: unknown command '%s'\n", name.c_str());
    return Usage(stderr, 2);
  }
  return command->run(args);
}
