/*
 * Holds settings as string or int values in memory and converts them to and from JSON; PlainStore
 * keeps that JSON in a file as it is. Setters and deletions change only memory and set m_dirty,
 * and Save writes the whole set. A file that cannot be read is moved aside through SetAside, or,
 * if that fails, saving is blocked so that the file is not overwritten.
 */
#include "engine/settings_store.h"

#include <cstdint>
#include <limits>
#include <system_error>

#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "util/debug_util.h"

namespace eng {

namespace fs = std::filesystem;

// ---- values -------------------------------------------------------------------------------------

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::string(defaultValue);
  // A key that holds an int also yields the default; values are not converted between types.
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string value) {
  // Replaces an int stored under the same key too, so a key has one value and one type. The store
  // becomes dirty even if the value is unchanged.
  m_values.insert_or_assign(std::string(key), Value(std::move(value)));
  m_dirty = true;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return defaultValue;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  m_values.insert_or_assign(std::string(key), Value(value));
  m_dirty = true;
}

bool KeyValueStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = m_values.find(key);
  if (it == m_values.end()) return;
  m_values.erase(it);
  m_dirty = true;
}

void KeyValueStore::DeleteAll() {
  if (m_values.empty()) return;
  m_values.clear();
  m_dirty = true;
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : m_values) keys.push_back(k);
  return keys;
}

std::string KeyValueStore::ToJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : m_values) {
    if (const auto* s = std::get_if<std::string>(&value)) {
      j[key] = *s;
    } else {
      // Relies on Value holding either a string or an int; std::get throws for any other
      // alternative, so a new type needs its own branch here.
      j[key] = std::get<int>(value);
    }
  }
  // Invalid UTF-8 in a stored text is written as U+FFFD rather than failing the whole save.
  return j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

bool KeyValueStore::FromJson(std::string_view text, std::string* error) {
  // With exceptions turned off, a syntax error gives a discarded value instead of throwing.
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  // Entries are collected in a local map and moved in at the end, so a bad entry halfway leaves
  // the current values untouched.
  std::map<std::string, Value, std::less<>> values;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) {
      values.emplace(key, value.get<std::string>());
    } else if (value.is_number_integer()) {
      // Integers above 2^63 are kept unsigned by the JSON library; read as signed they would wrap.
      const bool tooLarge = value.is_number_unsigned() &&
                            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max());
      // 3000000000 is kept unsigned and exceeds 2147483647, so it is flagged before the signed
      // read; -5 is kept signed and passes as -5.
      const auto n = tooLarge ? std::int64_t{0} : value.get<std::int64_t>();
      if (tooLarge || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        if (error) *error = "integer out of range for key '" + key + "'";
        return false;
      }
      values.emplace(key, static_cast<int>(n));
    } else {
      // One boolean, null, fraction, array or object rejects the whole text, not just its key.
      if (error) *error = "unsupported value for key '" + key + "'";
      return false;
    }
  }
  m_values = std::move(values);
  m_dirty = false;
  return true;
}

void KeyValueStore::SetAside(const fs::path& file, const std::string& what, std::string problem) {
  m_loadProblem = std::move(problem);
  // link() never replaces an existing file, so an earlier unreadable file is kept too.
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = file;
    // For "settings" the names tried are "settings.unreadable", "settings.unreadable-2" and so on
    // up to "settings.unreadable-999".
    aside += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
    // The file gets its second name before the first is removed, so its content has a name
    // throughout.
    if (::link(file.c_str(), aside.c_str()) == 0) {
      ::unlink(file.c_str());
      m_unreadablePath = aside;
      DebugUtil::Error(what + ": " + file.string() + " " + m_loadProblem + "; it was moved to " + aside.string() +
                       " and the settings start empty");
      return;
    }
    // Only a taken name is worth another try; other errors would come back for the next name as
    // well.
    if (errno != EEXIST) break;
  }
  // From here on MaySave() refuses, which keeps the unreadable file in place at the cost of losing
  // this run's changes.
  m_saveBlocked = true;
  DebugUtil::Error(what + ": " + file.string() + " " + m_loadProblem +
                   "; it could not be moved aside, so it will not be overwritten (settings are kept in memory only)");
}

bool KeyValueStore::MaySave(const char* what) const {
  if (!m_saveBlocked) return true;
  DebugUtil::Error(std::string(what) + ": not saved, the unreadable settings file it would replace is kept");
  return false;
}

// ---- plain store --------------------------------------------------------------------------------

PlainStore::PlainStore(fs::path path) : m_path(std::move(path)) {
  std::error_code ec;
  // A dangling link counts as present here, so it goes on to the read instead of passing for a
  // first run.
  if (!fs::exists(fs::symlink_status(m_path, ec))) return;  // first run: nothing stored yet
  std::string error;
  const auto data = ReadWholeFile(m_path, &error);
  if (!data) {
    SetAside(m_path, "PlainStore", "could not be read (" + error + ")");
    return;
  }
  if (!FromJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), &error)) {
    SetAside(m_path, "PlainStore", "is unreadable (" + error + ")");
  }
}

bool PlainStore::Save() {
  if (!MaySave("PlainStore")) return false;
  std::error_code ec;
  // The result in ec is not examined; if the folder is missing, the write below fails and reports
  // it.
  if (!m_path.parent_path().empty()) fs::create_directories(m_path.parent_path(), ec);
  std::string error;
  if (!WriteFileAtomic(m_path, ToJson(), {}, &error)) {
    DebugUtil::Error("PlainStore: saving failed: " + error);
    return false;
  }
  // Reached only after a successful write, so a failed save stays dirty and can be tried again.
  m_dirty = false;
  return true;
}

}  // namespace eng
