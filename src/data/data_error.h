#pragma once

#include <stdexcept>
#include <string>

namespace data {

// A data file or resource that cannot be used: a table without a heading line, a bad cell, a missing
// resource. The message names what failed and where.
class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace data
