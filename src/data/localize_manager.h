#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services.h"

// Marks a text as a localization key where it is not looked up on the spot (a key handed to a message
// box helper, kept in a table of keys, ...). Returns the key unchanged; it exists so that the check of
// the shipped localization files finds every key the code uses.
constexpr std::string_view LocKey(std::string_view key) { return key; }

// Display texts by key, from the JSON resources "Table/Localize/Localize_KR" (Korean) and
// "Table/Localize/Localize_EN" (every other language). Each resource holds one JSON object whose
// members map a key to its text; texts may hold {0}, {1} ... for StringUtil::Format.
//
// Code looks texts up with GetTXT, the key written as a string literal in the call, or marks the key
// with LocKey and a string literal where it travels before the lookup. A test scans src/ for both
// forms and checks that each key has a text in both resources.
class LocalizeManager : public eng::Component, public eng::Service<LocalizeManager> {
 public:
  static constexpr std::string_view PATH_KR = "Table/Localize/Localize_KR";
  static constexpr std::string_view PATH_EN = "Table/Localize/Localize_EN";

  void Awake() override;

  // The text for the key, or empty text when the key is absent.
  const std::string& GetTXT(std::string_view key) const;
  bool HasKey(std::string_view key) const { return cachedDict.find(key) != cachedDict.end(); }

  // Picks the resource for the current language, loads it if it is not the one loaded, then runs every
  // observer in the order added.
  void Notify_ChangeLanguage();

  // Observers run after every (re)load.
  using ObserverId = std::uint64_t;
  ObserverId AddObserver(std::function<void()> action);
  void RemoveObserver(ObserverId id);

  // Parses a resource's text into key -> text. False (with *error) unless the text is one JSON object
  // whose members all hold strings.
  static bool ParseTexts(std::string_view json, std::map<std::string, std::string, std::less<>>& out,
                         std::string* error);

  std::map<std::string, std::string, std::less<>> cachedDict;
  std::string loadedPath;

 private:
  std::vector<std::pair<ObserverId, std::function<void()>>> m_observers;
  ObserverId m_nextObserverId = 1;
};
