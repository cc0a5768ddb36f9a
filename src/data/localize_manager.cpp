/*
 * Holds the display texts of one language and swaps them when the language changes.
 * Notify_ChangeLanguage, which Awake also calls, asks PlatformManager for the language, parses the
 * matching resource into cachedDict and then runs the observers. GetTXT reads only cachedDict, so
 * before the first successful load every lookup gives empty text.
 */
#include "data/localize_manager.h"

#include <nlohmann/json.hpp>

#include "data/platform_manager.h"
#include "data/string_helpers.h"
#include "data/text_asset.h"
#include "util/debug_util.h"

namespace {
// GetTXT returns a reference, so a missing key needs a string that outlives the call.
const std::string kEmpty;
}  // namespace

void LocalizeManager::Awake() { Notify_ChangeLanguage(); }

const std::string& LocalizeManager::GetTXT(std::string_view key) const {
  const auto it = cachedDict.find(key);
  return it == cachedDict.end() ? kEmpty : it->second;
}

bool LocalizeManager::ParseTexts(std::string_view json, std::map<std::string, std::string, std::less<>>& out,
                                 std::string* error) {
  const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    if (error) *error = "the text is not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = "the JSON text is not an object of key/text members";
    return false;
  }
  std::map<std::string, std::string, std::less<>> texts;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      if (error) *error = "the member \"" + key + "\" does not hold a text";
      return false;
    }
    texts[key] = value.get<std::string>();
  }
  // Assigned only once every member has passed, so a failed parse leaves the caller's map
  // untouched.
  out = std::move(texts);
  return true;
}

void LocalizeManager::Notify_ChangeLanguage() {
  const PlatformManager* platform = PlatformManager::Get();
  const SystemLanguage language = platform ? platform->GetLanguageType() : SystemLanguage::English;
  const std::string_view path = language == SystemLanguage::Korean ? PATH_KR : PATH_EN;
  // loadedPath changes only after a successful parse. A failed load therefore keeps the previous
  // texts, and the next call tries the resource again.
  if (path != loadedPath) {
    const std::optional<data::TextAsset> asset = data::LoadTextAsset(path);
    std::string error;
    std::map<std::string, std::string, std::less<>> texts;
    if (!asset) {
      DebugUtil::Error("Localization resource " + std::string(path) + " is missing");
    } else if (!ParseTexts(StringHelpers::GetTextWithoutBOM(*asset), texts, &error)) {
      DebugUtil::Error("Localization resource " + std::string(path) + ": " + error);
    } else {
      cachedDict = std::move(texts);
      loadedPath = std::string(path);
    }
  }
  // Copy first: an observer may add or remove observers.
  const auto observers = m_observers;
  // Runs even when nothing was reloaded. An observer removed during this loop still runs from the
  // copy; one added waits for the next call.
  for (const auto& [id, action] : observers) {
    if (action) action();
  }
}

LocalizeManager::ObserverId LocalizeManager::AddObserver(std::function<void()> action) {
  // Ids count up from 1 and are not reused, so removing a stale id has no effect.
  const ObserverId id = m_nextObserverId++;
  m_observers.emplace_back(id, std::move(action));
  return id;
}

void LocalizeManager::RemoveObserver(ObserverId id) {
  std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}
