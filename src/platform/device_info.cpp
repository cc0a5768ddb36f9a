/*
 * Builds two short descriptions from POSIX uname, each with a fixed text to fall back on when the
 * call fails.
 */
#include "platform/device_info.h"

#include <sys/utsname.h>

namespace DeviceInfo {

std::string Model() {
  utsname u{};
  if (::uname(&u) != 0) return "desktop";
  return std::string(u.machine) + " desktop";
}

std::string OperatingSystem() {
  utsname u{};
  if (::uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release;
}

}  // namespace DeviceInfo
