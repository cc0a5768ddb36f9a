/*
 * Reads go through Find and so leave the maps unchanged, while writes go through operator[], which
 * creates a missing section or key at the end of its order.
 */
#include "data/ini_file.h"

std::optional<std::string> INIFile::GetValue(std::string_view sectionName_, std::string_view key_) const {
  const Section* section = m_iniSections.Find(sectionName_);
  if (!section) return std::nullopt;
  const std::string* value = section->keyValues.Find(key_);
  if (!value) return std::nullopt;
  return *value;
}

void INIFile::SetValue(std::string_view sectionName_, std::string_view key_, std::string value_) {
  m_iniSections[sectionName_].keyValues[key_] = std::move(value_);
}

std::optional<std::vector<std::string>> INIFile::GetSectionNames() const {
  if (m_iniSections.empty()) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(m_iniSections.size());
  for (const auto& [name, section] : m_iniSections) names.push_back(name);
  return names;
}

// The pointer aims into the section storage: adding another section with SetValue may move that
// storage, and Dispose empties it, so don't keep the pointer across either.
const data::OrderedMap<std::string>* INIFile::GetSection(std::string_view sectionName_) const {
  const Section* section = m_iniSections.Find(sectionName_);
  return section ? &section->keyValues : nullptr;
}

void INIFile::Dispose() {
  if (m_isDisposed) return;
  m_iniSections.clear();
  m_isDisposed = true;
}
