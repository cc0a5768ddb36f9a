/*
 * Keeps decoded images in one process-wide map and fills it on demand: Get answers from an
 * existing slot, otherwise asks the engine's painters and then the installed loader, and records
 * the outcome, failure included. Put, Remove and Clear edit the same map; none of them resets the
 * version counter.
 */
#include "ui/image_cache.h"

#include <map>

#include "engine/resources.h"

namespace ui {

namespace {
struct Slot {
  eng::Image image;
  std::uint64_t version = 0;
  bool missing = false;  // looked up and not found
};
struct Cache {
  // Map nodes stay put, so an image pointer from Get survives the insertion of other ids; erasing
  // its slot ends it.
  std::map<std::string, Slot, std::less<>> slots;
  Images::FileLoader loader;
  std::uint64_t nextVersion = 1;
};
Cache& TheCache() {
  static Cache cache;  // main-thread only
  return cache;
}
}  // namespace

void Images::Put(std::string id, eng::Image image) {
  auto& c = TheCache();
  if (!image.valid()) {
    c.slots.erase(id);
    return;
  }
  Slot& s = c.slots[std::move(id)];
  s.image = std::move(image);
  s.version = c.nextVersion++;
  s.missing = false;
}

void Images::Remove(std::string_view id) {
  auto& c = TheCache();
  if (auto it = c.slots.find(id); it != c.slots.end()) c.slots.erase(it);
}

Images::Entry Images::Get(std::string_view id) {
  auto& c = TheCache();
  if (id.empty()) return {};
  if (auto it = c.slots.find(id); it != c.slots.end()) {
    if (it->second.missing) return {};
    return {&it->second.image, it->second.version};
  }
  std::optional<eng::Image> made;
  if (eng::Resources::IsSafePath(id)) {
    made = eng::Resources::Paint(id);
    if (!made && c.loader) made = c.loader(id);
  }
  Slot& s = c.slots[std::string(id)];
  if (!made || !made->valid()) {
    // The empty slot stays behind, so later calls return early until Put, Remove, Clear or
    // SetFileLoader changes it.
    s.missing = true;
    return {};
  }
  s.image = std::move(*made);
  s.version = c.nextVersion++;
  return {&s.image, s.version};
}

void Images::SetFileLoader(FileLoader loader) {
  auto& c = TheCache();
  c.loader = std::move(loader);
  // Let ids that were missing be looked up again with the new loader.
  for (auto it = c.slots.begin(); it != c.slots.end();) {
    it = it->second.missing ? c.slots.erase(it) : std::next(it);
  }
}

void Images::Clear() { TheCache().slots.clear(); }

}  // namespace ui
