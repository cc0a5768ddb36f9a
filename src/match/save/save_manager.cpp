/*
 * Keeps local saves as texts in a key-value store, with one index of entries and one board state
 * per save, joined by the entry's saveDate. Listing, saving and deleting first make sure the
 * stored index is in memory, change that list, and then write it back whole. Loading a board goes
 * straight to its key and does not consult the list. Because saveDate is the only link between the
 * two parts, it is made unique before anything is written.
 */
#include "match/save/save_manager.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "engine/settings_store.h"
#include "util/debug_util.h"

namespace {

// The holder is separate from Get() so that Delete() can empty it; a reference taken from Get()
// earlier must not be used after that.
std::unique_ptr<SaveManager>& Instance() {
  static std::unique_ptr<SaveManager> instance;
  return instance;
}

// Indexed by tm_wday (0 is Sunday) and tm_mon (0 is January), so the order matters. Fixed tables
// keep the names English whatever the locale.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

SaveManager& SaveManager::Get() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<SaveManager>(eng::Stores::Plain());
  return *instance;
}

void SaveManager::Delete() { Instance().reset(); }

SaveManager::SaveManager(eng::PlainStore& store, Clock clock) : m_store(store), m_clock(std::move(clock)) {
  // An empty std::function converts to false, so leaving out the clock selects the system time.
  if (!m_clock) m_clock = [] { return std::chrono::system_clock::now(); };
}

std::string SaveManager::FormatSaveDate(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  // tm_mon counts from 0 and tm_year from 1900: tm_mon 0 prints Jan and tm_year 124 prints 2024.
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d", kDays[tm.tm_wday % 7], tm.tm_mday,
                kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void SaveManager::EnsureIndexRead() {
  if (m_indexRead) return;
  // Set before reading, so a failed read is not tried again and saving can go on with the empty
  // list.
  m_indexRead = true;
  m_saveList.clear();
  const std::string key(SaveFormat::kIndexKey);
  if (!m_store.HasKey(key)) return;
  const std::string text = m_store.GetString(key, "");
  if (text.empty()) return;
  auto parsed = SaveFormat::ReadIndex(text);
  if (parsed) {
    m_saveList = std::move(*parsed.value);
    return;
  }
  // Keep the unreadable text where nothing overwrites it; the next save starts a fresh index.
  std::string aside(kUnreadableIndexKey);
  // Stops at a free key or at one already holding this same text, so meeting the same damage again
  // makes no second copy. If the plain key holds a different text and "_2" is free, "_2" is used.
  for (int n = 2; m_store.HasKey(aside) && m_store.GetString(aside, "") != text; ++n)
    aside = std::string(kUnreadableIndexKey) + "_" + std::to_string(n);
  if (!m_store.HasKey(aside)) {
    m_store.SetString(aside, text);
    if (!m_store.Save()) DebugUtil::Error("SaveManager: could not store the unreadable save index aside");
  }
  m_indexProblem = "The list of saved games could not be read (" + parsed.error + "); it was kept as \"" +
                   aside + "\".";
  DebugUtil::Error(m_indexProblem);
}

const std::vector<SaveDataFormat>& SaveManager::saveList() {
  EnsureIndexRead();
  return m_saveList;
}

std::optional<std::vector<SaveDataFormat>> SaveManager::LoadSaveDataList() {
  EnsureIndexRead();
  if (m_saveList.empty()) return std::nullopt;
  return m_saveList;
}

// Needs the index in memory, which SaveGame sees to before calling.
std::string SaveManager::UniqueSaveDate(std::string date) const {
  // Two saves within one second would share a date and so a board-state key; number the later one.
  auto taken = [&](const std::string& d) {
    // Both places count: after an unreadable index was set aside, board states can remain that no
    // entry in the new list names, and reusing their date would overwrite them.
    return m_store.HasKey(SaveFormat::GameDataKey(d)) ||
           std::any_of(m_saveList.begin(), m_saveList.end(), [&](const SaveDataFormat& e) { return e.saveDate == d; });
  };
  if (!taken(date)) return date;
  // With "D" and "D (2)" taken, the result is "D (3)".
  for (int n = 2;; ++n) {
    std::string candidate = date + " (" + std::to_string(n) + ")";
    if (!taken(candidate)) return candidate;
  }
}

// Callers change the board-state key first, so this one Save() follows both changes.
bool SaveManager::WriteIndex(std::string* error) {
  m_store.SetString(std::string(SaveFormat::kIndexKey), SaveFormat::WriteIndex(m_saveList));
  if (m_store.Save()) return true;
  if (error) *error = "the saved games could not be written to the device";
  return false;
}

std::optional<SaveDataFormat> SaveManager::SaveGame(const std::string& saveName, const GameDataFormat& board,
                                                    std::string* error) {
  return SaveGame(saveName, board, {}, error);
}

std::optional<SaveDataFormat> SaveManager::SaveGame(const std::string& saveName, const GameDataFormat& board,
                                                    const std::vector<std::string>& playerNames, std::string* error) {
  // Must come first: otherwise WriteIndex would replace the stored index with a list holding only
  // this save.
  EnsureIndexRead();
  SaveDataFormat entry;
  entry.saveName = saveName;
  entry.saveDate = UniqueSaveDate(FormatSaveDate(m_clock()));
  for (std::size_t i = 0; i < board.playerList.size(); ++i) {
    const PlayerData& p = board.playerList[i];
    // Empty seats (userId -1) and seats beyond the end of playerNames get an empty name, yet still
    // take a place, so entry seats line up with board seats.
    const bool named = p.userId != -1 && i < playerNames.size();
    entry.playerList.push_back({p.userId, named ? playerNames[i] : std::string(), p.colorIndex});
  }

  // The board state goes in first, so an index entry never points at nothing.
  m_store.SetString(SaveFormat::GameDataKey(entry.saveDate), SaveFormat::WriteGameData(board));
  m_saveList.insert(m_saveList.begin(), entry);
  // On failure the new entry, still at the front, leaves the list again and its board state is
  // deleted, so memory does not show a save the caller was told failed.
  if (!WriteIndex(error)) {
    m_saveList.erase(m_saveList.begin());
    m_store.DeleteKey(SaveFormat::GameDataKey(entry.saveDate));
    return std::nullopt;
  }
  return entry;
}

// The key passed in is the bare saveDate; the store prefix is added here.
SaveFormat::Parsed<GameDataFormat> SaveManager::LoadGameData(const std::string& key) {
  SaveFormat::Parsed<GameDataFormat> out;
  const std::string storeKey = SaveFormat::GameDataKey(key);
  if (!m_store.HasKey(storeKey)) {
    out.error = "The saved game \"" + key + "\" has no stored board.";
    return out;
  }
  out = SaveFormat::ReadGameData(m_store.GetString(storeKey, ""));
  if (out) {
    // Text that parses can still describe an impossible board. Clearing the value makes the result
    // count as failed, so both kinds of damage get the same message below.
    std::string problem = SaveFormat::ValidateGameData(*out.value);
    if (!problem.empty()) {
      out.value.reset();
      out.error = std::move(problem);
    }
  }
  if (!out) {
    out.error = "The saved game \"" + key + "\" is damaged and cannot be continued: " + out.error + ".";
    DebugUtil::Error(out.error);
  }
  return out;
}

bool SaveManager::DeleteSaveData(const SaveDataFormat& entry) {
  EnsureIndexRead();
  // Name and date are both compared, since the date alone may fit several entries; the first match
  // is removed.
  auto it = std::find_if(m_saveList.begin(), m_saveList.end(), [&](const SaveDataFormat& e) {
    return e.saveDate == entry.saveDate && e.saveName == entry.saveName;
  });
  if (it == m_saveList.end()) return false;
  m_saveList.erase(it);
  // Saves from older versions may share a date; keep the board state while another entry names it.
  const bool shared = std::any_of(m_saveList.begin(), m_saveList.end(),
                                  [&](const SaveDataFormat& e) { return e.saveDate == entry.saveDate; });
  if (!shared) m_store.DeleteKey(SaveFormat::GameDataKey(entry.saveDate));
  if (!WriteIndex(nullptr)) DebugUtil::Error("SaveManager: could not rewrite the save index after deleting");
  return true;
}
