#pragma once
// The commands of the `ludo` executable. A command file registers itself at start-up:
//
//   static const CommandRegistration kSimulate{"simulate", "play computer matches headless", RunSimulate};
//
// `ludo NAME args...` runs the command NAME with the arguments after it. Arguments that start with
// "--" (or no arguments) run the command registered as "client" with every argument.
#include <span>
#include <string>
#include <string_view>
#include <vector>

using CommandFn = int (*)(std::span<const std::string> args);

struct CommandInfo {
  std::string_view name;
  std::string_view summary;
  CommandFn run;
};

class CommandRegistry {
 public:
  static void Add(CommandInfo info);
  static const CommandInfo* Find(std::string_view name);
  static const std::vector<CommandInfo>& All();
};

struct CommandRegistration {
  CommandRegistration(std::string_view name, std::string_view summary, CommandFn run) {
    CommandRegistry::Add({name, summary, run});
  }
};
