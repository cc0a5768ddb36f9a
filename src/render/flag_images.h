#pragma once
// Country flags from the system's flag pictures (Debian's iso-flags-png-320x240: one PNG per
// two-letter country code). The image id ui::kFlagImagePrefix + code loads "<code>.png" from that
// folder, or from LUDO_FLAGS_DIR when it is set; a code that is not two letters is never looked up.
#include <optional>
#include <string>
#include <string_view>

#include "engine/image.h"

namespace gfx {

// The folder the flags are read from.
std::string FlagDirectory();
// The flag of a two-letter code (either case), or none: no such file, or not a code.
std::optional<eng::Image> LoadFlagImage(std::string_view code);

}  // namespace gfx
