/*
 * Picks the user's data folder from the environment, read anew on each call; the first usable
 * variable wins.
 */
#include "util/user_data_dir.h"

#include <cstdlib>

namespace Util {

namespace {
// A variable set to empty text counts as unset.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}
}  // namespace

std::filesystem::path UserDataDir() {
  namespace fs = std::filesystem;
  if (const char* d = Env("LUDO_DATA_DIR")) return fs::path(d);
  if (const char* xdg = Env("XDG_DATA_HOME")) return fs::path(xdg) / "ludo";
  if (const char* home = Env("HOME")) return fs::path(home) / ".local" / "share" / "ludo";
  return fs::path("ludo-data");
}

}  // namespace Util
