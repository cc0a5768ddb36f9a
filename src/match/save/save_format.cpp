#include "match/save/save_format.h"

#include <nlohmann/json.hpp>

#include "match/rules/board_topology.h"

#include <cstdint>
#include <set>

namespace SaveFormat {

namespace {

using Json = nlohmann::ordered_json;

// ---- writing -------------------------------------------------------------------------------------

Json ToJson(const SaveDataPlayerFormat& p) {
  Json j = Json::object();
  j["userId"] = p.userId;
  j["name"] = "";  // names are never stored
  j["colorIndex"] = p.colorIndex;
  return j;
}

Json ToJson(const SaveDataFormat& s) {
  Json j = Json::object();
  j["saveName"] = s.saveName;
  j["saveDate"] = s.saveDate;
  Json players = Json::array();
  for (const auto& p : s.playerList) players.push_back(ToJson(p));
  j["playerList"] = std::move(players);
  return j;
}

Json ToJson(const RoomInfoData& r) {
  Json j = Json::object();
  j["type"] = r.type;
  j["playerCount"] = r.playerCount;
  j["loadGame"] = r.loadGame;
  j["loadGameIndex"] = r.loadGameIndex;
  return j;
}

Json ToJson(const MarkerData& m) {
  Json j = Json::object();
  j["state"] = m.state;
  j["markerIndex"] = m.markerIndex;
  j["onCellArea"] = m.onCellArea;
  j["onCellIndex"] = m.onCellIndex;
  return j;
}

Json ToJson(const PlayerData& p) {
  Json j = Json::object();
  j["userId"] = p.userId;
  j["listIndex"] = p.listIndex;
  j["colorIndex"] = p.colorIndex;
  j["goalInMarkerCount"] = p.goalInMarkerCount;
  j["rank"] = p.rank;
  j["isAI"] = p.isAI;
  j["ownArea"] = p.ownArea;
  j["state"] = p.state;
  Json markers = Json::array();
  for (const auto& m : p.markerList) markers.push_back(ToJson(m));
  j["markerList"] = std::move(markers);
  return j;
}

// ---- reading -------------------------------------------------------------------------------------

// Reads fields of one JSON object; the first problem found is kept (later reads then do nothing).
class FieldReader {
 public:
  FieldReader(const Json& obj, std::string path, std::string& error)
      : m_obj(obj), m_path(std::move(path)), m_error(error) {
    if (m_error.empty() && !m_obj.is_object()) m_error = m_path + " is not a JSON object";
  }

  bool ok() const { return m_error.empty(); }
  const std::string& path() const { return m_path; }

  void Int(const char* key, int& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_number_integer()) return Fail(key, "is not an integer");
    const auto n = v->get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return Fail(key, "is out of range");
    out = static_cast<int>(n);
  }
  void Bool(const char* key, bool& out) {
    const Json* v = Find(key);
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
  const Json* Find(const char* key) {
    if (!ok()) return nullptr;
    auto it = m_obj.find(key);
    if (it == m_obj.end()) {
      m_error = m_path + ": missing \"" + key + "\"";
      return nullptr;
    }
    return &*it;
  }
  void Fail(const char* key, const char* what) { m_error = m_path + "." + key + " " + what; }

  const Json& m_obj;
  std::string m_path;
  std::string& m_error;
};

bool ReadPlayerFormat(const Json& j, const std::string& path, SaveDataPlayerFormat& out,
                      std::string& error) {
  FieldReader r(j, path, error);
  r.Int("userId", out.userId);
  r.String("name", out.name);
  r.Int("colorIndex", out.colorIndex);
  return r.ok();
}

bool ReadSaveData(const Json& j, const std::string& path, SaveDataFormat& out, std::string& error) {
  FieldReader r(j, path, error);
  r.String("saveName", out.saveName);
  r.String("saveDate", out.saveDate);
  if (const Json* players = r.Array("playerList")) {
    for (std::size_t i = 0; i < players->size(); ++i) {
      SaveDataPlayerFormat p;
      if (!ReadPlayerFormat((*players)[i], path + ".playerList[" + std::to_string(i) + "]", p, error))
        return false;
      out.playerList.push_back(std::move(p));
    }
  }
  return r.ok();
}

bool ReadMarker(const Json& j, const std::string& path, MarkerData& out, std::string& error) {
  FieldReader r(j, path, error);
  r.Int("state", out.state);
  r.Int("markerIndex", out.markerIndex);
  r.Int("onCellArea", out.onCellArea);
  r.Int("onCellIndex", out.onCellIndex);
  return r.ok();
}

bool ReadPlayer(const Json& j, const std::string& path, PlayerData& out, std::string& error) {
  FieldReader r(j, path, error);
  r.Int("userId", out.userId);
  r.Int("listIndex", out.listIndex);
  r.Int("colorIndex", out.colorIndex);
  r.Int("goalInMarkerCount", out.goalInMarkerCount);
  r.Int("rank", out.rank);
  r.Bool("isAI", out.isAI);
  r.Int("ownArea", out.ownArea);
  r.Int("state", out.state);
  if (const Json* markers = r.Array("markerList")) {
    for (std::size_t i = 0; i < markers->size(); ++i) {
      MarkerData m;
      if (!ReadMarker((*markers)[i], path + ".markerList[" + std::to_string(i) + "]", m, error))
        return false;
      out.markerList.push_back(m);
    }
  }
  return r.ok();
}

// Parses text as JSON without throwing; a syntax error (truncated text included) becomes `error`.
std::optional<Json> ParseJson(std::string_view text, std::string& error) {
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

std::string GameDataKey(std::string_view saveDate) {
  return std::string(kGameDataKeyPrefix) + std::string(saveDate);
}

std::string WriteIndex(const std::vector<SaveDataFormat>& index) {
  Json arr = Json::array();
  for (const auto& e : index) arr.push_back(ToJson(e));
  // A typed name is not guaranteed to be valid UTF-8; its bad bytes become U+FFFD instead of
  // making the save fail.
  return arr.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string WriteGameData(const GameDataFormat& data) {
  Json j = Json::object();
  j["roomInfo"] = ToJson(data.roomInfo);
  Json players = Json::array();
  for (const auto& p : data.playerList) players.push_back(ToJson(p));
  j["playerList"] = std::move(players);
  j["ownTurnUserId"] = data.ownTurnUserId;
  return j.dump();
}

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
    SaveDataFormat e;
    if (!ReadSaveData((*j)[i], "save[" + std::to_string(i) + "]", e, out.error)) return out;
    list.push_back(std::move(e));
  }
  out.value = std::move(list);
  return out;
}

Parsed<GameDataFormat> ReadGameData(std::string_view text) {
  Parsed<GameDataFormat> out;
  auto j = ParseJson(text, out.error);
  if (!j) return out;
  GameDataFormat data;
  FieldReader r(*j, "board state", out.error);
  if (const Json* room = r.Object("roomInfo")) {
    FieldReader rr(*room, "roomInfo", out.error);
    rr.Int("type", data.roomInfo.type);
    rr.Int("playerCount", data.roomInfo.playerCount);
    rr.Bool("loadGame", data.roomInfo.loadGame);
    rr.Int("loadGameIndex", data.roomInfo.loadGameIndex);
  }
  if (const Json* players = r.Array("playerList")) {
    for (std::size_t i = 0; i < players->size() && out.error.empty(); ++i) {
      PlayerData p;
      if (ReadPlayer((*players)[i], "playerList[" + std::to_string(i) + "]", p, out.error))
        data.playerList.push_back(std::move(p));
    }
  }
  r.Int("ownTurnUserId", data.ownTurnUserId);
  if (out.error.empty()) out.value = std::move(data);
  return out;
}

std::string ValidateGameData(const GameDataFormat& data) {
  const int type = data.roomInfo.type;
  if (type != 0 && type != 1) return "the save is not of a match played on this device (type " + std::to_string(type) + ")";
  const int count = data.roomInfo.playerCount;
  if (count < 2 || count > 6) return "the save has " + std::to_string(count) + " players (2 to 6 expected)";
  // Seats of a board filled for that count: two players sit in areas 1 and 3 of four.
  const int seats = count == 2 ? 4 : count;
  const rules::Board& board = rules::Board::ForPlayerCount(count);
  const int areas = board.areaCount();
  if (data.playerList.empty() || static_cast<int>(data.playerList.size()) > seats)
    return "the save has " + std::to_string(data.playerList.size()) + " seats (1 to " + std::to_string(seats) +
           " expected)";
  std::set<int> userIds;
  for (std::size_t i = 0; i < data.playerList.size(); ++i) {
    const PlayerData& p = data.playerList[i];
    const std::string where = "seat " + std::to_string(i + 1);
    if (p.listIndex != static_cast<int>(i)) return where + " has seat position " + std::to_string(p.listIndex);
    if (p.ownArea != static_cast<int>(i) + 1) return where + " has area " + std::to_string(p.ownArea);
    if (p.colorIndex < 0 || p.colorIndex > 5) return where + " has colour " + std::to_string(p.colorIndex);
    if (p.state < 0 || p.state > 8) return where + " has state " + std::to_string(p.state);
    if (p.rank < 0 || p.rank > 6) return where + " has rank " + std::to_string(p.rank);
    if (p.goalInMarkerCount < 0 || p.goalInMarkerCount > 4)
      return where + " has " + std::to_string(p.goalInMarkerCount) + " markers in the goal";
    if (p.userId == -1) {
      if (!p.markerList.empty()) return where + " is empty but has markers";
      continue;
    }
    if (!userIds.insert(p.userId).second) return where + " repeats user id " + std::to_string(p.userId);
    if (p.markerList.size() != 4) return where + " has " + std::to_string(p.markerList.size()) + " markers (4 expected)";
    for (std::size_t k = 0; k < 4; ++k) {
      const MarkerData& m = p.markerList[k];
      const std::string mw = where + " marker " + std::to_string(k + 1);
      if (m.markerIndex != static_cast<int>(k) + 1) return mw + " has index " + std::to_string(m.markerIndex);
      if (m.state < 0 || m.state > 3) return mw + " has state " + std::to_string(m.state);
      if (m.onCellIndex < 0 || m.onCellIndex > kMaxCellIndex)
        return mw + " stands on cell index " + std::to_string(m.onCellIndex);
      if (m.onCellIndex == 0) continue;  // its own home spot, whatever the area
      if (m.onCellArea < 1 || m.onCellArea > areas) return mw + " stands in area " + std::to_string(m.onCellArea);
      if (m.onCellIndex >= kColorCellStartIndex && m.onCellArea != p.ownArea)
        return mw + " stands in another player's home column";
      if (board.CellAt(m.onCellArea, m.onCellIndex) == rules::kNoCell)
        return mw + " stands on a cell the board does not have";
    }
  }
  if (userIds.empty()) return "the save has no players";
  return {};
}

}  // namespace SaveFormat
