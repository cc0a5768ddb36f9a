// Fuzzes the comma-separated readers and the writer: any bytes give a complete file or none, never a
// crash; a file read whose lines are all as wide as line 0 is written, and the written text reads
// back as the same lines (cut to line 0's width), column names included.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/csv_block_reader.h"
#include "data/csv_processor.h"

namespace {

void CheckWriteRead(const CSVFile& file) {
  const int width = file.FieldCount();
  bool wideEnough = true;
  for (const auto& line : file.m_textLines) wideEnough &= static_cast<int>(line.textFields.size()) >= width;
  std::string error;
  const auto text = CSVProcessor::FormatText(file, &error);
  if (!text) {
    if (wideEnough) __builtin_trap();  // everything the reader produced can be written back
    if (error.empty()) __builtin_trap();
    return;
  }
  const auto back = CSVProcessor::ReadBytes(*text, &error);
  if (!back || back->LineCount() != file.LineCount()) __builtin_trap();
  for (int line = 0; line < file.LineCount(); ++line) {
    const auto& read = back->m_textLines[static_cast<std::size_t>(line)].textFields;
    if (static_cast<int>(read.size()) != width) __builtin_trap();
    for (int f = 0; f < width; ++f) {
      if (read[static_cast<std::size_t>(f)] != file.GetFieldText(line, f)) __builtin_trap();
    }
  }
  if (back->m_Category != file.m_Category) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto file = CSVProcessor::ReadBytes(bytes, &error);
  if (file) {
    const int width = file->FieldCount();
    for (int line = 0; line < file->LineCount(); ++line) {
      const auto& fields = file->m_textLines[static_cast<std::size_t>(line)].textFields;
      for (int f = -1; f < static_cast<int>(fields.size()); ++f) (void)file->GetFieldText(line, f);
      if (CSVProcessor::SplitLine(CSVProcessor::GetFormattedLineText(fields)) != fields) __builtin_trap();
    }
    for (const auto& [name, index] : file->m_Category) {
      if (index < 0 || index >= width || file->GetCategoryIndex(name) != index) __builtin_trap();
    }
    CheckWriteRead(*file);
    file->Dispose();
  } else if (error.empty()) {
    __builtin_trap();  // a buffer was given: either a file or an error
  }

  const data::TextAsset asset{"fuzz", std::string(bytes)};
  const CSVBlockReader stopping(asset);
  const CSVBlockReader full(asset, true);
  if (stopping.LineCount() > full.LineCount()) __builtin_trap();
  for (int line = 0; line <= full.LineCount(); ++line) {
    for (int i = -1; i <= full.BlockCount(line); ++i) (void)full.GetBlock(line, i);
  }
  return 0;
}
