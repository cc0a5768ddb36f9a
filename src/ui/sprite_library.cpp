/*
 * One process-wide registry maps names to drawing functions. Has and Draw look up in the same
 * order, an exact name first and then the longest matching prefix, so an exact entry overrides a
 * prefix for that one name.
 */
#include "ui/sprite_library.h"

#include <map>

namespace ui {

namespace {
struct Library {
  // The transparent comparator lets a string_view be looked up without building a std::string.
  std::map<std::string, Sprites::DrawFn, std::less<>> exact;
  std::map<std::string, Sprites::PrefixDrawFn, std::less<>> prefixes;
};
Library& Lib() {
  static Library lib;  // main-thread only, like every widget
  return lib;
}
const Sprites::PrefixDrawFn* FindPrefix(std::string_view name, std::string_view& rest) {
  const Sprites::PrefixDrawFn* best = nullptr;
  size_t bestLen = 0;
  for (const auto& [prefix, fn] : Lib().prefixes) {
    // The name must be longer than the prefix, so `rest` is never empty on a match. With
    // "Texture/" and "Texture/Flags/" registered, "Texture/Flags/KR" picks the longer one and
    // leaves "KR".
    if (name.size() > prefix.size() && name.starts_with(prefix) && prefix.size() >= bestLen) {
      best = &fn;
      bestLen = prefix.size();
    }
  }
  if (best) rest = name.substr(bestLen);
  return best;
}
}  // namespace

// Registering a name again replaces its earlier function.
void Sprites::Register(std::string name, DrawFn fn) { Lib().exact[std::move(name)] = std::move(fn); }
void Sprites::RegisterPrefix(std::string prefix, PrefixDrawFn fn) { Lib().prefixes[std::move(prefix)] = std::move(fn); }

bool Sprites::Has(std::string_view name) {
  if (Lib().exact.find(name) != Lib().exact.end()) return true;
  std::string_view rest;
  return FindPrefix(name, rest) != nullptr;
}

bool Sprites::Draw(Painter& painter, std::string_view name, const Rect& rect, Color tint) {
  if (auto it = Lib().exact.find(name); it != Lib().exact.end()) {
    it->second(painter, rect, tint);
    return true;
  }
  std::string_view rest;
  if (const auto* fn = FindPrefix(name, rest)) {
    (*fn)(painter, rect, tint, rest);
    return true;
  }
  return false;
}

std::vector<std::string> Sprites::Names() {
  std::vector<std::string> out;
  for (const auto& [name, fn] : Lib().exact) out.push_back(name);
  for (const auto& [prefix, fn] : Lib().prefixes) out.push_back(prefix + "*");
  return out;
}

void Sprites::Clear() {
  Lib().exact.clear();
  Lib().prefixes.clear();
}

}  // namespace ui
