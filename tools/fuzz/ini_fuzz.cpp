// Fuzzes the INI reader: any bytes read into a file whose every section and key can be looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ini_processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto file = INIProcessor::ReadFile(std::optional<data::TextAsset>{data::TextAsset{"fuzz", bytes}});
  if (!file) {
    if (size != 0) __builtin_trap();  // only an empty resource gives no file
    return 0;
  }
  const auto names = file->GetSectionNames();
  if (names.has_value() == (file->SectionCount() == 0)) __builtin_trap();
  if (names) {
    for (const std::string& name : *names) {
      const auto* section = file->GetSection(name);
      if (!section) __builtin_trap();
      for (const auto& [key, value] : *section) {
        if (file->GetValue(name, key) != value) __builtin_trap();
        if (key.find(' ') != std::string::npos || value.find(' ') != std::string::npos) __builtin_trap();
      }
    }
  }
  file->Dispose();
  return 0;
}
