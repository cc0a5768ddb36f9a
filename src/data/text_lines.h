#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace data {

// Splits text into lines at CR, LF or CR LF; the terminators are not part of the lines. A terminator at
// the very end does not start another line, so "a\n" is one line and "" is none.
// With stopAtEmptyLine the first empty line and everything after it are dropped.
std::vector<std::string_view> SplitLines(std::string_view text, bool stopAtEmptyLine);

// Removes white space (ASCII and Unicode spaces, tabs and line separators) from both ends of UTF-8 text.
std::string_view TrimWhiteSpace(std::string_view text);

// Replaces every pair of adjacent double quotes by one double quote.
std::string CollapseDoubledQuotes(std::string_view text);

}  // namespace data
