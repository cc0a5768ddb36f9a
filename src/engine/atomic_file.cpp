/*
 * Replaces a file's content in one step and reads whole files back, using POSIX calls. Both
 * directions report failure by return value and put the system's reason in the optional error
 * string. A system error before the rename completes removes the temporary file, while a stop
 * requested through beforeStep leaves it behind.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace eng {

namespace fs = std::filesystem;

namespace {

// The error number is a parameter because clean-up calls made before the message is built can
// overwrite errno.
std::string ErrnoText(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

bool SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The process id keeps processes apart and the atomic counter keeps threads and repeated calls
// apart: the second write of "save.dat" in process 41 uses "save.dat.tmp.41.1". Staying in the
// target's folder matters because rename cannot cross file systems.
fs::path TempPathFor(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  return path.parent_path() /
         (path.filename().string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++));
}

bool Proceed(const AtomicWriteOptions& options, AtomicWriteStep step) {
  return !options.beforeStep || options.beforeStep(step);
}

bool SyncFolder(const fs::path& folder, std::string* error) {
  // A bare file name has an empty parent path, which open would reject, so the current folder is
  // used.
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SetError(error, ErrnoText("cannot open folder", dir, errno));
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) return SetError(error, ErrnoText("cannot sync folder", dir, err));
  return true;
}

}  // namespace

bool WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> data, const AtomicWriteOptions& options,
                     std::string* error) {
  const std::string crashed = "write stopped before step (simulated crash)";
  const fs::path temp = TempPathFor(path);

  if (!Proceed(options, AtomicWriteStep::Open)) return SetError(error, crashed);
  // O_EXCL makes the call fail if the name already exists, rather than writing into a leftover
  // file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode);
  if (fd < 0) return SetError(error, ErrnoText("cannot create", temp, errno));
  // For errors while the descriptor is open. errno is saved first because close and unlink may
  // change it.
  auto fail = [&](const std::string& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return SetError(error, ErrnoText(what, temp, err));
  };
  // The umask may have narrowed the mode; set exactly what was asked for.
  if (::fchmod(fd, options.mode) != 0) return fail("cannot set the permissions of");

  if (!Proceed(options, AtomicWriteStep::Write)) {
    ::close(fd);
    return SetError(error, crashed);
  }
  std::size_t written = 0;
  // write may accept fewer bytes than offered: if it takes 4 of 10, the next round offers the
  // other 6. Empty data skips the loop and produces an empty file.
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    written += static_cast<std::size_t>(n);
  }

  if (!Proceed(options, AtomicWriteStep::Sync)) {
    ::close(fd);
    return SetError(error, crashed);
  }
  // The data must reach the disk before the rename; otherwise a power loss could leave the target
  // name on a file without its content.
  if (::fsync(fd) != 0) return fail("cannot sync");
  // The fail helper would close the descriptor a second time, so this branch cleans up by itself.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return SetError(error, ErrnoText("cannot close", temp, err));
  }

  if (!Proceed(options, AtomicWriteStep::Rename)) return SetError(error, crashed);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return SetError(error, ErrnoText("cannot replace", path, err));
  }

  // The target already holds the new data here, so a false result from this point on does not mean
  // the old file is still in place.
  if (!Proceed(options, AtomicWriteStep::SyncFolder)) return SetError(error, crashed);
  return SyncFolder(path.parent_path(), error);
}

bool WriteFileAtomic(const fs::path& path, std::string_view text, const AtomicWriteOptions& options,
                     std::string* error) {
  return WriteFileAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options,
      error);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot open", path, errno));
    return std::nullopt;
  }
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, ErrnoText("cannot read", path, errno));
      ::close(fd);
      return std::nullopt;
    }
    // End of file; an empty file therefore gives an empty vector, not nullopt.
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(fd);
  return data;
}

}  // namespace eng
