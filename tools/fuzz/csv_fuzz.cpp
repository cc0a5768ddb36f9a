// Fuzzes the comma-separated readers: any bytes give a complete file or none, never a crash, and
// every line the reader produced formats back into text that splits into the same fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/csv_block_reader.h"
#include "data/csv_processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto file = CSVProcessor::ReadBytes(bytes, &error);
  if (file) {
    const int width = file->FieldCount();
    for (int line = 0; line < file->LineCount(); ++line) {
      const auto& fields = file->m_textLines[static_cast<std::size_t>(line)].textFields;
      for (int f = -1; f < static_cast<int>(fields.size()); ++f) (void)file->GetFieldText(line, f);
      const std::string formatted = CSVProcessor::GetFormattedLineText(fields);
      if (!formatted.empty() && CSVProcessor::SplitLine(formatted) != fields) __builtin_trap();
    }
    for (const auto& [name, index] : file->m_Category) {
      if (index < 0 || index >= width || file->GetCategoryIndex(name) != index) __builtin_trap();
    }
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
