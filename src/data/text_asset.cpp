/*
 * Fetches a text resource as undecoded bytes and labels it with the path it was requested by.
 */
#include "data/text_asset.h"

#include "engine/resources.h"

namespace data {

std::optional<TextAsset> LoadTextAsset(std::string_view path) {
  std::optional<std::string> bytes = eng::Resources::LoadText(std::string(path));
  if (!bytes) return std::nullopt;
  return TextAsset{std::string(path), std::move(*bytes)};
}

}  // namespace data
