#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 conversion for the wire text format and text input. Never throws: every invalid
// sequence (bad or truncated UTF-8, overlong forms, encoded surrogates, values above U+10FFFF, unpaired
// UTF-16 surrogates) becomes U+FFFD, one per maximal invalid subpart.
namespace Util {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Decodes one code point at utf8[pos], advancing pos (by at least one byte); invalid input gives U+FFFD.
// pos must be < utf8.size().
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos);
// Appends the UTF-8 form of cp (invalid code points are written as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

bool IsValidUtf8(std::string_view utf8);
// Number of code points (each invalid subpart counts as one).
std::size_t Utf8Length(std::string_view utf8);
// Removes the last code point (text-input backspace); no-op on empty text.
void Utf8PopBack(std::string& utf8);

}  // namespace Util
