// Fuzzes the readers of local save games: the save index and one board state. Whatever parses must
// write back to text that parses to the same text again, and validation must never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "match/save/save_format.h"

using namespace SaveFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto index = ReadIndex(text)) {
    const std::string once = WriteIndex(*index.value);
    auto again = ReadIndex(once);
    if (!again || WriteIndex(*again.value) != once) std::abort();
  }

  if (auto game = ReadGameData(text)) {
    (void)ValidateGameData(*game.value);
    const std::string once = WriteGameData(*game.value);
    auto again = ReadGameData(once);
    if (!again || WriteGameData(*again.value) != once) std::abort();
  }
  return 0;
}
