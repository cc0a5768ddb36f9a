#pragma once

// The device's unique identifier, the id a guest signs in with.

#include <string>

#include "engine/settings_store.h"

namespace Util {

// The device identifier. On the desktop it is a random 128-bit value (32 lower-case hex digits),
// made on first use and kept in the encrypted settings under "DeviceUUID", so every later run (and
// every later guest login) gives the same value. The store is saved at once, so an identifier that
// was handed out is never lost with an unclean exit. Empty only when no random value could be made.
std::string GetUUID();

// The same against a given store (tests).
std::string GetUUID(eng::KeyValueStore& store);

inline constexpr const char* kDeviceUUIDKey = "DeviceUUID";

}  // namespace Util
