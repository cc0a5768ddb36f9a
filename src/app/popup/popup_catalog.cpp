/*
 * Keeps one process-wide list of popup factories with at most one entry per type, in order of
 * first registration.
 */
#include "app/popup/popup_catalog.h"

#include <algorithm>

#include "app/popup/popup_families.h"

namespace {
std::vector<PopupFactory>& Entries() {
  static std::vector<PopupFactory> entries;
  return entries;
}
}  // namespace

void PopupCatalog::Add(PopupFactory factory) {
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const PopupFactory& f) { return f.type == factory.type; });
  // Assigning in place keeps the entry's position; only a new type grows the vector, which can
  // invalidate pointers returned by Find.
  if (it != entries.end()) {
    *it = std::move(factory);
  } else {
    entries.push_back(std::move(factory));
  }
}

const std::vector<PopupFactory>& PopupCatalog::All() { return Entries(); }

const PopupFactory* PopupCatalog::Find(POPUP_TYPE type) {
  for (const auto& f : Entries()) {
    if (f.type == type) return &f;
  }
  return nullptr;
}

void PopupCatalog::RegisterAll() {
  static bool done = false;
  if (done) return;
  // Set before registering, so a nested call returns at once.
  done = true;
  PopupFamilies::RegisterAll();
}
