#include "app/shell/stored_data_notice.h"

#include <set>
#include <string>

#include "app/popup/message_box.h"
#include "data/localize_manager.h"
#include "engine/settings_store.h"
#include "util/string_util.h"

namespace StoredDataNotice {

bool ShowIfNeeded() {
  static std::set<std::string> told;  // the files the user was told about in this run
  std::string files;
  const eng::KeyValueStore* stores[] = {&eng::Stores::Plain(), &eng::Stores::Secure()};
  for (const eng::KeyValueStore* store : stores) {
    if (store->loadProblem().empty()) continue;
    // Where the file is now: its new name, or (when it could not be moved) its own, left unchanged.
    const auto& aside = store->unreadablePath();
    const std::string where = aside.empty() ? store->loadProblem() : aside.string();
    if (!told.insert(where).second) continue;
    if (!files.empty()) files += ", ";
    files += aside.empty() ? std::string("-") : aside.filename().string();
  }
  if (files.empty()) return false;
  UIHandler_MsgBox* box = UIHandler_MsgBox::Get();
  LocalizeManager* texts = LocalizeManager::Get();
  if (!box || !texts) return false;
  box->SetConfirmBox(texts->GetTXT("Notice"), StringUtil::Format(texts->GetTXT("Settings_Unreadable"), files), nullptr);
  return true;
}

}  // namespace StoredDataNotice
