/*
 * Holds the program's commands in one list; lookup is linear by exact name, so the first
 * registration of a duplicate wins.
 */
#include "main/command_registry.h"

#include <algorithm>

namespace {
// Created on first use, so registrations during any file's static initialisation find it built.
std::vector<CommandInfo>& Commands() {
  static std::vector<CommandInfo> commands;  // built during static initialisation, read-only after
  return commands;
}
}  // namespace

void CommandRegistry::Add(CommandInfo info) { Commands().push_back(info); }

const CommandInfo* CommandRegistry::Find(std::string_view name) {
  const auto& all = Commands();
  auto it = std::find_if(all.begin(), all.end(), [&](const CommandInfo& c) { return c.name == name; });
  return it == all.end() ? nullptr : &*it;
}

const std::vector<CommandInfo>& CommandRegistry::All() { return Commands(); }
