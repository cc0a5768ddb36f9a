/*
 * Provides text helpers for splitting lines, trimming white space and undoubling quotes. The first
 * two return views into the caller's text, so that buffer must outlive the results;
 * CollapseDoubledQuotes returns its own string.
 */
#include "data/text_lines.h"

#include "util/utf.h"

namespace data {

std::vector<std::string_view> SplitLines(std::string_view text, bool stopAtEmptyLine) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(start, end - start);
    // Without the flag, empty lines are kept: "a\n\nb" gives "a", "" and "b". With it, the result
    // is just "a".
    if (stopAtEmptyLine && line.empty()) break;
    lines.push_back(line);
    // Steps onto the LF of a CR LF pair so that the pair ends one line instead of adding an empty
    // one.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

namespace {

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    // DecodeUtf8 moves next past the code point, while begin advances after the test, so the first
    // other character stays in the result.
    if (!IsWhiteSpace(Util::DecodeUtf8(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the first byte of the last code point (at most three continuation bytes).
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    const char32_t c = Util::DecodeUtf8(text, pos);
    // The decoded code point must finish exactly at end; otherwise the tail is not one whole
    // character and trimming stops there.
    if (pos != end || !IsWhiteSpace(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string CollapseDoubledQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skips the second quote of a pair, so each quote is used once: three in a row become two,
    // four become two.
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
  return out;
}

}  // namespace data
