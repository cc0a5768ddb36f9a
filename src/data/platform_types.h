#pragma once

#include "util/enum_util.h"

// The device platform.
enum class PLATFORMTYPE { NONE = 0, ANDROID = 1, IOS = 2, PC = 3 };
LUDO_ENUM_NAMES(PLATFORMTYPE, "NONE", "ANDROID", "IOS", "PC")

// A sign-in route. Stored settings keep the member name exactly as spelled here.
enum class PLATFORM_LOGINTYPE { NONE = 0, PC_ID = 1, GUEST = 2, FACEBOOK = 3, GOOGLE = 4, GAMECENTER = 5, APPLE_LOGIN = 6 };
LUDO_ENUM_NAMES(PLATFORM_LOGINTYPE, "NONE", "PC_ID", "GUEST", "FACEBOOK", "GOOGLE", "GAMECENTER", "APPLE_LOGIN")

// Display languages. Stored settings keep the member name ("Korean").
enum class SystemLanguage { Unknown = 0, English = 1, Korean = 2 };
LUDO_ENUM_NAMES(SystemLanguage, "Unknown", "English", "Korean")
