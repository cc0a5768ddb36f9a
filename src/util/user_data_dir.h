#pragma once

#include <filesystem>

namespace Util {

// The folder that holds the user's data (stored settings, saves, a local server's database):
// $LUDO_DATA_DIR, else $XDG_DATA_HOME/ludo, else ~/.local/share/ludo, else ./ludo-data. Nothing is
// created here.
std::filesystem::path UserDataDir();

}  // namespace Util
