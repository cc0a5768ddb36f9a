#pragma once
// Opens an address with the system's browser or mail client (SDL_OpenURL). The windowed client sets
// it as the application's URL opener; headless runs keep the default, which only logs the address.
#include <string>

namespace gfx {

// False (and logged) when the system could not open it.
bool OpenUrlWithSystem(const std::string& url);

}  // namespace gfx
