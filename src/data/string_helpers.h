#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_asset.h"

// Text encoding helpers of the data layer. Texts in memory are UTF-8 std::string.
class StringHelpers {
 public:
  // The UTF-8 bytes of the text, without a byte-order mark.
  static std::vector<std::uint8_t> StringToUTF8ByteArray(std::string_view text);
  // Decodes UTF-8 bytes; every invalid sequence becomes U+FFFD. A leading byte-order mark is kept.
  static std::string UTF8ByteArrayToString(std::span<const std::uint8_t> bytes);
  // The resource's text: decoded by its byte-order mark, which is removed (see DecodeText).
  static std::string GetTextWithoutBOM(const data::TextAsset& textAsset);

  // Decodes bytes as UTF-8 unless they start with a byte-order mark, which then selects UTF-8,
  // UTF-16 (little or big endian) or UTF-32 (little or big endian) and is not part of the text.
  // Invalid or truncated sequences become U+FFFD; the result is always valid UTF-8.
  static std::string DecodeText(std::string_view bytes);
};
