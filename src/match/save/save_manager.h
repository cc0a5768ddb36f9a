#pragma once

// Local save games in the plain stored settings: one index of all saves ("SavedRoomInfoData", newest
// first) and one board state per save ("SavedInGameData_" + saveDate).
//
// One instance for the run (Get(), over the app's plain store); tests make their own over a store of
// their own. The index is read at most once and kept up to date by saving and deleting.
//
// Damaged data never takes other saves with it: a board state that cannot be read is reported when
// that save is continued and leaves the others alone; an index that cannot be read is moved aside to
// "SavedRoomInfoData_Unreadable" (never overwritten silently) and reported through indexProblem(), and
// saving starts a fresh index.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/save/save_format.h"

namespace eng {
class PlainStore;
}

class SaveManager {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Where an unreadable index is kept.
  static constexpr std::string_view kUnreadableIndexKey = "SavedRoomInfoData_Unreadable";

  // The run's instance over eng::Stores::Plain().
  static SaveManager& Get();
  // Forgets the run's instance (the next Get() reads the store again).
  static void Delete();

  // A manager over `store` (which must outlive it). The clock gives "now" for saveDate.
  explicit SaveManager(eng::PlainStore& store, Clock clock = {});

  // Writes a save: the index entry (inserted at the front) and the board state. Returns the entry
  // written, or none when the store could not be written (the error says why).
  std::optional<SaveDataFormat> SaveGame(const std::string& saveName, const GameDataFormat& board,
                                         std::string* error = nullptr);
  // The same, with the players' names for the index entry, seat by seat (missing ones stay empty).
  std::optional<SaveDataFormat> SaveGame(const std::string& saveName, const GameDataFormat& board,
                                         const std::vector<std::string>& playerNames, std::string* error = nullptr);

  // The index, or none when there are no saves yet (or the index could not be read).
  std::optional<std::vector<SaveDataFormat>> LoadSaveDataList();

  // The board state stored for a saveDate, parsed and checked. A missing, damaged or truncated board
  // state gives none and an error text that says so.
  SaveFormat::Parsed<GameDataFormat> LoadGameData(const std::string& key);

  // Removes a save (matched by saveDate and name) and its board state, and rewrites the index.
  // Returns false when the save is not in the index.
  bool DeleteSaveData(const SaveDataFormat& entry);

  // Empty while the index is fine; otherwise why the stored index could not be read (it was moved to
  // kUnreadableIndexKey).
  const std::string& indexProblem() const { return m_indexProblem; }

  // "ddd, dd MMM yyyy HH:mm:ss" in the local time zone, English day and month names.
  static std::string FormatSaveDate(std::chrono::system_clock::time_point when);

  // The index as held in memory (reads it first if needed).
  const std::vector<SaveDataFormat>& saveList();

 private:
  void EnsureIndexRead();
  bool WriteIndex(std::string* error);
  std::string UniqueSaveDate(std::string date) const;

  eng::PlainStore& m_store;
  Clock m_clock;
  bool m_indexRead = false;
  std::vector<SaveDataFormat> m_saveList;
  std::string m_indexProblem;
};
