#pragma once

// A copy of the shipped resources whose server match table has some values replaced, for process
// tests that need a setting the command line does not have (give the folder with --resources).

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace servertest {

inline std::filesystem::path ResourcesWithMatchSettings(const test_support::TempDir& dir,
                                                        const std::map<std::string, std::string>& values) {
  namespace fs = std::filesystem;
  const fs::path copy = dir / "resources";
  fs::copy(fs::path(LUDO_SOURCE_DIR) / "resources", copy, fs::copy_options::recursive);
  const fs::path table = copy / "server" / "Table_ServerMatch.csv";
  std::ifstream in(table);
  std::ostringstream out;
  std::map<std::string, std::string> left = values;
  for (std::string line; std::getline(in, line);) {
    const std::string key = line.substr(0, line.find(','));
    if (const auto it = left.find(key); it != left.end()) {
      out << key << "," << it->second << "\n";
      left.erase(it);
    } else {
      out << line << "\n";
    }
  }
  for (const auto& [key, value] : left) out << key << "," << value << "\n";
  in.close();
  std::ofstream(table, std::ios::trunc) << out.str();
  return copy;
}

}  // namespace servertest
