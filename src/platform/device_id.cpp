/*
 * Supplies a stable device identifier: a well-formed stored one is reused, otherwise a new one is
 * drawn from libsodium, stored and returned. A failed save is only logged, and the caller still
 * gets the new value.
 */
#include "platform/device_id.h"

#include <sodium.h>

#include <array>
#include <cstdint>

#include "data/platform_manager.h"
#include "util/debug_util.h"

namespace {

// Accepts just the form NewDeviceId writes, so upper-case digits are refused.
bool IsDeviceId(const std::string& text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string NewDeviceId() {
  // A repeated sodium_init returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) {
    DebugUtil::Error("[DeviceId] the random source could not be started");
    return {};
  }
  std::array<std::uint8_t, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (const std::uint8_t b : bytes) {
    // High digit first: the byte 0x3A becomes "3a".
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 0x0F]);
  }
  return id;
}

}  // namespace

namespace Util {

std::string GetUUID(eng::KeyValueStore& store) {
  std::string id = store.GetString(kDeviceUUIDKey);
  if (IsDeviceId(id)) return id;
  if (!id.empty()) DebugUtil::Error("[DeviceId] the stored device identifier is malformed; a new one is made");
  id = NewDeviceId();
  if (id.empty()) return id;
  store.SetString(kDeviceUUIDKey, id);
  if (!store.Save()) DebugUtil::Error("[DeviceId] the device identifier could not be saved");
  return id;
}

std::string GetUUID() { return GetUUID(PlatformManager::Store()); }

}  // namespace Util
