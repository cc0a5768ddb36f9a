/*
 * Hands the address to SDL and turns its zero-on-success result into true, logging failures.
 */
#include "render/url_opener.h"

#include <SDL.h>

#include "util/debug_util.h"

namespace gfx {

bool OpenUrlWithSystem(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  DebugUtil::Error("cannot open " + url + ": " + SDL_GetError());
  return false;
}

}  // namespace gfx
