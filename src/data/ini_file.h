#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ordered_map.h"

// Sectioned key/value text held in memory. Sections and keys enumerate in order of first appearance.
class INIFile {
 public:
  struct Section {
    data::OrderedMap<std::string> keyValues;
  };

  data::OrderedMap<Section> m_iniSections;
  bool m_isDisposed = false;

  int SectionCount() const { return static_cast<int>(m_iniSections.size()); }
  // The value, or nullopt when the section or the key is missing.
  std::optional<std::string> GetValue(std::string_view sectionName_, std::string_view key_) const;
  // Creates the section on first use, then sets the key (an existing value is replaced).
  void SetValue(std::string_view sectionName_, std::string_view key_, std::string value_);
  // The section names in order of first appearance, or nullopt when there are no sections.
  std::optional<std::vector<std::string>> GetSectionNames() const;
  // The section's key/value map, or nullptr.
  const data::OrderedMap<std::string>* GetSection(std::string_view sectionName_) const;

  // Empties every section and the section map and marks the file disposed; a second call does nothing.
  void Dispose();
};
