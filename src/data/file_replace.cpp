/*
 * Reads whole files and replaces files in one step. Replacement writes the bytes to a temporary
 * file beside the target, flushes it and renames it over the target, so a failure before the
 * rename leaves the old content in place. Failures after the temporary file is created also remove
 * it.
 */
#include "data/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace data {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Absence is not an error: the result is empty and *error stays as it was.
  if (!std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_regular_file(status)) {
    SetError(error, "not a regular file: " + path.string());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    SetError(error, "cannot read " + path.string());
    return std::nullopt;
  }
  return bytes;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, bool isOverwrite, std::string* error) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    if (!isOverwrite) {
      SetError(error, "file exists and overwriting was not asked for: " + path.string());
      return false;
    }
  }
  std::random_device rd;
  // Extending the target's own path keeps both names in one directory, as rename cannot move a
  // file across file systems.
  const std::filesystem::path temp = path.string() + ".tmp" + std::to_string(rd() % 1000000);
  // O_EXCL makes a clash with an existing temporary name fail instead of overwriting that file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  std::size_t written = 0;
  // write may accept fewer bytes than asked, so the loop continues from the count already stored;
  // an interrupted call is simply repeated.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetError(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the final name is not given to data still waiting to reach the
  // disk. The descriptor is closed even when the flush fails.
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    SetError(error, "cannot flush " + temp.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // Rename swaps the name atomically: anyone opening the path gets the old file or the complete
  // new one. If the path is a symbolic link, the link itself is replaced, not its target.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot replace " + path.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace data
