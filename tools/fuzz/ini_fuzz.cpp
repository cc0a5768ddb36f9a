// Fuzzes the INI reader and writer: any bytes read into a file whose every section and key can be
// looked up; the writer accepts every file the reader produced (except empty keys or values, which it
// refuses with an error), and its text reads back as the same sections, keys and values in order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ini_processor.h"
#include "data/string_helpers.h"

namespace {

bool SameFile(const INIFile& a, const INIFile& b) {
  return std::equal(a.m_iniSections.begin(), a.m_iniSections.end(), b.m_iniSections.begin(), b.m_iniSections.end(),
                    [](const auto& x, const auto& y) {
                      return x.first == y.first && std::equal(x.second.keyValues.begin(), x.second.keyValues.end(),
                                                              y.second.keyValues.begin(), y.second.keyValues.end());
                    });
}

}  // namespace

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
    // A key or value of spaces only reads as empty, and the text has no way to hold an empty one: the
    // writer refuses such a file with an error. Everything else the reader produced it writes, and
    // the text reads back as the same file.
    bool hasEmpty = false;
    for (const auto& [name, section] : file->m_iniSections)
      for (const auto& [key, value] : section.keyValues) hasEmpty |= key.empty() || value.empty();
    std::string error;
    const auto text = INIProcessor::FormatText(*file, &error);
    if (!text) {
      if (!hasEmpty || error.empty()) __builtin_trap();
    } else {
      if (hasEmpty) __builtin_trap();
      const auto back = INIProcessor::ReadText(StringHelpers::DecodeText(*text));
      if (!SameFile(*file, *back)) __builtin_trap();
    }
  }
  file->Dispose();
  return 0;
}
