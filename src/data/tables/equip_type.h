#pragma once

#include "util/enum_util.h"

// The body part an accessory is worn on.
enum class EQUIPTYPE { HEAD = 0, FACE = 1, NECKLACE = 2, __MAX__ = 3 };
LUDO_ENUM_NAMES(EQUIPTYPE, "HEAD", "FACE", "NECKLACE", "__MAX__")
