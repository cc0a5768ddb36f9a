#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace data {

// An application text resource as the readers receive it: its name and its raw bytes (a byte-order
// mark, if any, still in front).
struct TextAsset {
  std::string name;
  std::string bytes;
};

// The resource at `path` (for example "Table/Table_BetMoney") through the engine's resource lookup,
// or nullopt when there is none.
std::optional<TextAsset> LoadTextAsset(std::string_view path);

}  // namespace data
