/*
 * Builds each application store the first time it is asked for and keeps it in a function-local
 * static slot. Plain() and Secure() fill the slots, while SaveAll() and Reset() look only at what
 * is already there, so neither opens a store.
 */
#include <memory>
#include <system_error>

#include "engine/settings_store.h"
#include "util/debug_util.h"
#include "util/user_data_dir.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<PlainStore>& PlainSlot() {
  static std::unique_ptr<PlainStore> store;
  return store;
}
std::unique_ptr<SecureStore>& SecureSlot() {
  static std::unique_ptr<SecureStore> store;
  return store;
}
}  // namespace

fs::path Stores::DataDir() {
  const fs::path dir = Util::UserDataDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A failure is only logged; the path is returned regardless.
  if (ec) DebugUtil::Error("Stores: cannot create the data folder " + dir.string() + ": " + ec.message());
  return dir;
}

PlainStore& Stores::Plain() {
  auto& slot = PlainSlot();
  if (!slot) slot = std::make_unique<PlainStore>(DataDir() / "settings.json");
  return *slot;
}

SecureStore& Stores::Secure() {
  auto& slot = SecureSlot();
  if (!slot) {
    const fs::path dir = DataDir();
    slot = std::make_unique<SecureStore>(dir / "secure_settings.bin", dir / "secure_settings.key");
  }
  return *slot;
}

bool Stores::SaveAll() {
  bool ok = true;
  if (auto& p = PlainSlot(); p && p->dirty()) ok = p->Save() && ok;
  // Save() stands before `&& ok`, so a failed plain save does not keep this one from being tried.
  if (auto& s = SecureSlot(); s && s->dirty()) ok = s->Save() && ok;
  return ok;
}

// References handed out earlier by Plain() and Secure() dangle after this.
void Stores::Reset() {
  PlainSlot().reset();
  SecureSlot().reset();
}

}  // namespace eng
