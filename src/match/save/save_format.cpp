/*
 * Converts the list of saves and a saved board state between records and JSON text, and checks a
 * board state against the board and the value ranges of the game. One field list per record drives
 * both directions: ToJson visits it with a JsonWriter, FromJson with a JsonReader, and both
 * recurse into nested records and lists. All readers of one call share one error string; once it
 * is set, the remaining reads do nothing, so the caller gets the first problem with its path.
 * Reading checks only the form of values, and ValidateGameData checks their meaning.
 */
#include "match/save/save_format.h"

#include <nlohmann/json.hpp>

#include "match/rules/board_topology.h"

#include <cstdint>
#include <set>
#include <type_traits>

namespace SaveFormat {

namespace {

using Json = nlohmann::ordered_json;

// ---- the stored fields ---------------------------------------------------------------------------

// Each record's stored fields in stored order, listed once; writing and reading both follow the list.
// S is the record, const when writing. Fields added after the first version are marked optional: a
// save written before lacks them and reads them as the record's defaults.
enum class Presence { Required, Optional };
constexpr Presence kOptional = Presence::Optional;

// Declared but not defined, so using a record without its own field list fails to compile.
template <class T>
struct StoredFields;

template <>
struct StoredFields<SaveDataPlayerFormat> {
  // The member's type selects the visitor's overload, so key and member are paired in one place
  // for both directions. The keys are the stored names: renaming a required one makes existing
  // saves fail as missing it.
  template <class S, class V>
  static void Visit(S& s, V& v) {
    v("userId", s.userId);
    v("name", s.name);
    v("colorIndex", s.colorIndex);
  }
};

template <>
struct StoredFields<SaveDataFormat> {
  template <class S, class V>
  static void Visit(S& s, V& v) {
    v("saveName", s.saveName);
    v("saveDate", s.saveDate);
    v("playerList", s.playerList);
  }
};

template <>
struct StoredFields<RoomInfoData> {
  template <class S, class V>
  static void Visit(S& s, V& v) {
    v("type", s.type);
    v("playerCount", s.playerCount);
    v("loadGame", s.loadGame);
    v("loadGameIndex", s.loadGameIndex);
  }
};

template <>
struct StoredFields<MarkerData> {
  template <class S, class V>
  static void Visit(S& s, V& v) {
    v("state", s.state);
    v("markerIndex", s.markerIndex);
    v("onCellArea", s.onCellArea);
    v("onCellIndex", s.onCellIndex);
    // A save without this key leaves the member at the default of a newly made MarkerData.
    v("isDie", s.isDie, kOptional);
    v("goalScore", s.goalScore, kOptional);
  }
};

template <>
struct StoredFields<PlayerData> {
  template <class S, class V>
  static void Visit(S& s, V& v) {
    v("userId", s.userId);
    v("listIndex", s.listIndex);
    v("colorIndex", s.colorIndex);
    v("goalInMarkerCount", s.goalInMarkerCount);
    v("rank", s.rank);
    v("isAI", s.isAI);
    v("ownArea", s.ownArea);
    v("state", s.state);
    v("markerList", s.markerList);
    v("finishOrder", s.finishOrder, kOptional);
  }
};

template <>
struct StoredFields<GameDataFormat> {
  template <class S, class V>
  static void Visit(S& s, V& v) {
    v("roomInfo", s.roomInfo);
    // Each element is visited through StoredFields<PlayerData>, which in turn visits its markers,
    // so one call covers the whole tree.
    v("playerList", s.playerList);
    v("ownTurnUserId", s.ownTurnUserId);
    v("diceValue", s.diceValue, kOptional);
    v("diceMaxCount", s.diceMaxCount, kOptional);
  }
};

// ---- writing -------------------------------------------------------------------------------------

template <class T>
Json ToJson(const T& record);

// Writes the visited fields into one JSON object: numbers, flags and texts as they are, lists as
// arrays of objects, records as nested objects.
struct JsonWriter {
  // Json is the ordered variant, so the text keeps the keys in the order in which they are
  // visited.
  Json j = Json::object();

  // Presence matters only when reading; optional fields are written like the others.
  void operator()(const char* key, const int& value, Presence = Presence::Required) { j[key] = value; }
  void operator()(const char* key, const bool& value, Presence = Presence::Required) { j[key] = value; }
  // Texts, lists and nested records take no Presence, so a field of these kinds can only be
  // required.
  void operator()(const char* key, const std::string& value) { j[key] = value; }
  template <class T>
  void operator()(const char* key, const std::vector<T>& list) {
    // An empty list must still be written as []: a default Json is null, which FieldReader::Array
    // refuses.
    Json array = Json::array();
    for (const T& e : list) array.push_back(ToJson(e));
    j[key] = std::move(array);
  }
  template <class T>
  void operator()(const char* key, const T& record) {
    j[key] = ToJson(record);
  }
};

template <class T>
Json ToJson(const T& record) {
  JsonWriter w;
  StoredFields<T>::Visit(record, w);
  // w.j is a member of a local and would be copied on return without the explicit move.
  return std::move(w.j);
}

// ---- reading -------------------------------------------------------------------------------------

// Reads fields of one JSON object; the first problem found is kept (later reads then do nothing).
class FieldReader {
 public:
  FieldReader(const Json& obj, std::string path, std::string& error)
      : m_obj(obj), m_path(std::move(path)), m_error(error) {
    // An earlier problem is kept. When this check fails, ok() turns false and Find never searches
    // a value that is not an object.
    if (m_error.empty() && !m_obj.is_object()) m_error = m_path + " is not a JSON object";
  }

  bool ok() const { return m_error.empty(); }
  const std::string& path() const { return m_path; }

  // Leaves `out` untouched when the field is absent or refused, so a missing optional field keeps
  // the record's default.
  void Int(const char* key, int& out, Presence presence = Presence::Required) {
    const Json* v = Find(key, presence);
    if (!v) return;
    // True for signed and unsigned integers alike; 3.0 is parsed as floating point and refused.
    if (!v->is_number_integer()) return Fail(key, "is not an integer");
    // The JSON library keeps integers above 2^63 unsigned; read as signed they would wrap.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
      return Fail(key, "is out of range");
    // Large positive values are already gone, so the conversion is exact; the check below then
    // catches numbers such as -2147483649.
    const auto n = v->get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return Fail(key, "is out of range");
    out = static_cast<int>(n);
  }
  void Bool(const char* key, bool& out, Presence presence = Presence::Required) {
    const Json* v = Find(key, presence);
    if (!v) return;
    if (!v->is_boolean()) return Fail(key, "is not true or false");
    out = v->get<bool>();
  }
  void String(const char* key, std::string& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) return Fail(key, "is not a text");
    out = v->get<std::string>();
  }
  const Json* Array(const char* key) {
    const Json* v = Find(key);
    if (!v) return nullptr;
    if (!v->is_array()) {
      Fail(key, "is not an array");
      return nullptr;
    }
    return v;
  }
  const Json* Object(const char* key) {
    const Json* v = Find(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
      Fail(key, "is not an object");
      return nullptr;
    }
    return v;
  }

 private:
  // Null means an earlier problem, a missing required field or an absent optional one. Only the
  // required case sets the error, and callers simply return on null in all three.
  const Json* Find(const char* key, Presence presence = Presence::Required) {
    if (!ok()) return nullptr;
    auto it = m_obj.find(key);
    if (it == m_obj.end()) {
      if (presence == Presence::Optional) return nullptr;
      m_error = m_path + ": missing \"" + key + "\"";
      return nullptr;
    }
    return &*it;
  }
  void Fail(const char* key, const char* what) { m_error = m_path + "." + key + " " + what; }

  // Refers into the parsed document, which must outlive the reader; ReadIndex and ReadGameData
  // hold it until reading ends.
  const Json& m_obj;
  std::string m_path;
  std::string& m_error;
};

template <class T>
bool FromJson(const Json& j, const std::string& path, const std::string& childPrefix, T& out, std::string& error);

// Reads the visited fields of one JSON object. Problems name the object by `path`; nested objects and
// list elements are named `childPrefix` + key (+ "[i]").
class JsonReader {
 public:
  JsonReader(const Json& obj, std::string path, std::string childPrefix, std::string& error)
      : m_fields(obj, std::move(path), error), m_childPrefix(std::move(childPrefix)), m_error(error) {}

  void operator()(const char* key, int& value, Presence presence = Presence::Required) {
    m_fields.Int(key, value, presence);
  }
  void operator()(const char* key, bool& value, Presence presence = Presence::Required) {
    m_fields.Bool(key, value, presence);
  }
  void operator()(const char* key, std::string& value) { m_fields.String(key, value); }
  // Appends to `list`, which therefore has to start empty, and stops at the first bad element.
  // With the prefix "playerList[2]." and the key "markerList" the first element is named
  // "playerList[2].markerList[0]".
  template <class T>
  void operator()(const char* key, std::vector<T>& list) {
    const Json* array = m_fields.Array(key);
    if (!array) return;
    for (std::size_t i = 0; i < array->size() && m_error.empty(); ++i) {
      const std::string path = m_childPrefix + key + "[" + std::to_string(i) + "]";
      // A new record for each element, so an absent optional field gets the default and not the
      // previous element's value.
      T e;
      if (FromJson((*array)[i], path, path + ".", e, m_error)) list.push_back(std::move(e));
    }
  }
  template <class T>
  void operator()(const char* key, T& record) {
    const Json* obj = m_fields.Object(key);
    if (!obj) return;
    const std::string path = m_childPrefix + key;
    FromJson(*obj, path, path + ".", record, m_error);
  }

 private:
  FieldReader m_fields;
  std::string m_childPrefix;
  std::string& m_error;
};

// Needs `error` empty on entry, otherwise nothing is read. On failure `out` may be partly filled,
// so callers drop it.
template <class T>
bool FromJson(const Json& j, const std::string& path, const std::string& childPrefix, T& out, std::string& error) {
  JsonReader r(j, path, childPrefix, error);
  StoredFields<T>::Visit(out, r);
  return error.empty();
}

// Parses text as JSON without throwing; a syntax error (truncated text included) becomes `error`.
std::optional<Json> ParseJson(std::string_view text, std::string& error) {
  // With exceptions off, a syntax error comes back as a discarded value, distinct from a stored
  // null. A valid null passes here and is refused later as neither array nor object.
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = text.empty() ? "the stored text is empty" : "the stored text is not valid JSON (damaged or cut short)";
    return std::nullopt;
  }
  return j;
}

// Cell indices of one area: 0 home spot, 1-13 track, 14-18 home column, 19 goal.
constexpr int kMaxCellIndex = 19;
constexpr int kColorCellStartIndex = 14;

}  // namespace

// Equal dates give equal keys, so board states stay apart only if each save has its own date text.
std::string GameDataKey(std::string_view saveDate) {
  return std::string(kGameDataKeyPrefix) + std::string(saveDate);
}

// An empty index becomes [], which ReadIndex reads back as an empty list and not as an error.
std::string WriteIndex(const std::vector<SaveDataFormat>& index) {
  Json arr = Json::array();
  for (const auto& e : index) arr.push_back(ToJson(e));
  // A typed name is not guaranteed to be valid UTF-8; its bad bytes become U+FFFD instead of
  // making the save fail.
  return arr.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string WriteGameData(const GameDataFormat& data) { return ToJson(data).dump(); }

// All or nothing: one bad entry returns the error without a value, even if the entries before it
// were read.
Parsed<std::vector<SaveDataFormat>> ReadIndex(std::string_view text) {
  Parsed<std::vector<SaveDataFormat>> out;
  auto j = ParseJson(text, out.error);
  if (!j) return out;
  if (!j->is_array()) {
    out.error = "the save index is not a JSON array";
    return out;
  }
  std::vector<SaveDataFormat> list;
  for (std::size_t i = 0; i < j->size(); ++i) {
    const std::string path = "save[" + std::to_string(i) + "]";
    SaveDataFormat e;
    if (!FromJson((*j)[i], path, path + ".", e, out.error)) return out;
    list.push_back(std::move(e));
  }
  out.value = std::move(list);
  return out;
}

// Checks form only: a die value of 9 is read without complaint and is refused by ValidateGameData.
Parsed<GameDataFormat> ReadGameData(std::string_view text) {
  Parsed<GameDataFormat> out;
  auto j = ParseJson(text, out.error);
  if (!j) return out;
  GameDataFormat data;
  // The empty prefix keeps nested names short: a problem at the top reads "board state: missing
  // ...", one deeper "roomInfo.type is not an integer".
  if (FromJson(*j, "board state", "", data, out.error)) out.value = std::move(data);
  return out;
}

// Returns the first problem as text, or an empty string when every check passes. The order
// matters: the player count is checked before it selects a board, and a marker's index and area
// before the cell is looked up.
std::string ValidateGameData(const GameDataFormat& data) {
  const int type = data.roomInfo.type;
  // 0 and 1 are GameType::AI and GameType::Local, the two types IsLocalPlay accepts.
  if (type != 0 && type != 1) return "the save is not of a match played on this device (type " + std::to_string(type) + ")";
  const int count = data.roomInfo.playerCount;
  if (count < 2 || count > 6) return "the save has " + std::to_string(count) + " players (2 to 6 expected)";
  // Seats of a board filled for that count: two players sit in areas 1 and 3 of four.
  const int seats = count == 2 ? 4 : count;
  const rules::Board& board = rules::Board::ForPlayerCount(count);
  const int areas = board.areaCount();
  // The list may be shorter than the board: LayoutRecords gives two records three seats, so a
  // two-player match can lack an entry for area 4.
  if (data.playerList.empty() || static_cast<int>(data.playerList.size()) > seats)
    return "the save has " + std::to_string(data.playerList.size()) + " seats (1 to " + std::to_string(seats) +
           " expected)";
  std::set<int> userIds;
  std::set<int> finishOrders;
  for (std::size_t i = 0; i < data.playerList.size(); ++i) {
    const PlayerData& p = data.playerList[i];
    const std::string where = "seat " + std::to_string(i + 1);
    // Position and area are stored but must agree with the place in the list: the third entry
    // needs listIndex 2 and ownArea 3. The home column check below relies on ownArea.
    if (p.listIndex != static_cast<int>(i)) return where + " has seat position " + std::to_string(p.listIndex);
    if (p.ownArea != static_cast<int>(i) + 1) return where + " has area " + std::to_string(p.ownArea);
    if (p.colorIndex < 0 || p.colorIndex > 5) return where + " has colour " + std::to_string(p.colorIndex);
    // 0 to 8 are the PlayerState values from Wait to GiveUp.
    if (p.state < 0 || p.state > 8) return where + " has state " + std::to_string(p.state);
    if (p.rank < 0 || p.rank > 6) return where + " has rank " + std::to_string(p.rank);
    if (p.goalInMarkerCount < 0 || p.goalInMarkerCount > 4)
      return where + " has " + std::to_string(p.goalInMarkerCount) + " markers in the goal";
    if (p.finishOrder < 0 || p.finishOrder > seats) return where + " has finishing place " + std::to_string(p.finishOrder);
    if (p.finishOrder > 0 && p.rank == 0) return where + " has a finishing place but no rank";
    // insert() reports a repeated place through .second. Zero means not finished and is left out,
    // since several seats may share it.
    if (p.finishOrder > 0 && !finishOrders.insert(p.finishOrder).second)
      return where + " repeats finishing place " + std::to_string(p.finishOrder);
    // The continued board is filled as for a new match: two players in seats 1 and 3 of four,
    // otherwise every seat. A saved seat must match, or a player would sit there without markers
    // (or markers without a player).
    const bool seatFilled = count != 2 || i % 2 == 0;
    // For two players, a user in the second entry gives "seat 2 has a player where a 2-player
    // board has none".
    if (seatFilled != (p.userId != -1))
      return where + (seatFilled ? " is empty" : " has a player") + " where a " + std::to_string(count) +
             "-player board " + (seatFilled ? "has a player" : "has none");
    // Empty seats leave the loop before the user id check, so their shared -1 does not count as a
    // repeat.
    if (p.userId == -1) {
      if (!p.markerList.empty()) return where + " is empty but has markers";
      if (p.finishOrder != 0) return where + " is empty but has a finishing place";
      continue;
    }
    if (!userIds.insert(p.userId).second) return where + " repeats user id " + std::to_string(p.userId);
    if (p.markerList.size() != 4) return where + " has " + std::to_string(p.markerList.size()) + " markers (4 expected)";
    for (std::size_t k = 0; k < 4; ++k) {
      const MarkerData& m = p.markerList[k];
      const std::string mw = where + " marker " + std::to_string(k + 1);
      // Markers are stored in order and numbered from 1, so the first entry must have index 1.
      if (m.markerIndex != static_cast<int>(k) + 1) return mw + " has index " + std::to_string(m.markerIndex);
      if (m.state < 0 || m.state > 3) return mw + " has state " + std::to_string(m.state);
      if (m.onCellIndex < 0 || m.onCellIndex > kMaxCellIndex)
        return mw + " stands on cell index " + std::to_string(m.onCellIndex);
      if (m.goalScore < 0) return mw + " has goal score " + std::to_string(m.goalScore);
      // Cell index 0 is the home spot, the only place a dead marker may have.
      if (m.isDie && m.onCellIndex != 0) return mw + " is out of the match but stands on the board";
      if (m.onCellIndex == 0) continue;  // its own home spot, whatever the area
      if (m.onCellArea < 1 || m.onCellArea > areas) return mw + " stands in area " + std::to_string(m.onCellArea);
      // Indices from 14 up include the goal at 19, so a marker can be in the goal only in its
      // owner's area.
      if (m.onCellIndex >= kColorCellStartIndex && m.onCellArea != p.ownArea)
        return mw + " stands in another player's home column";
      if (board.CellAt(m.onCellArea, m.onCellIndex) == rules::kNoCell)
        return mw + " stands on a cell the board does not have";
    }
  }
  if (userIds.empty()) return "the save has no players";
  if (data.diceValue < 0 || data.diceValue > 6) return "the save has die value " + std::to_string(data.diceValue);
  // ForfeitsTurn ends the turn at the third six, so a turn that goes on has at most two.
  if (data.diceMaxCount < 0 || data.diceMaxCount > 2)
    return "the save has " + std::to_string(data.diceMaxCount) + " sixes in the turn";
  return {};
}

}  // namespace SaveFormat
