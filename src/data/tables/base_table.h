#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/csv_file.h"
#include "data/text_asset.h"
#include "engine/component.h"
#include "util/color.h"

// One row of a table being loaded: cells by column heading. A heading the text lacks reads as empty
// text; a row shorter than a column it is asked for throws std::out_of_range.
class TableRow {
 public:
  TableRow(const CSVFile& file, int line) : m_file(file), m_line(line) {}
  const std::string& Text(std::string_view column) const {
    return m_file.GetFieldText(m_line, m_file.GetCategoryIndex(column));
  }
  std::int32_t Int(std::string_view column) const;
  float Float(std::string_view column) const;
  Color Colour(std::string_view column) const;
  int line() const { return m_line; }

 private:
  const CSVFile& m_file;
  int m_line;
};

// Base of the game tables. Each table is a component on the object tagged "tables", loads its rows
// once from the comma-separated resource "Table/<name>" and answers lookups from memory afterwards.
//
// Line 0 of a table names the columns; lines 1 and 2 are free heading lines; rows start at line 3.
// A column a table needs but the text lacks reads as empty text in every row (0, empty text or white).
class IBaseTable : public eng::Component {
 public:
  bool IsLoaded() const { return m_isLoaded; }

  // Loads the rows. On failure (missing resource, no heading line, a row shorter than a column it
  // needs, a duplicate key, a bad cell) throws data::DataError naming the table and line; the table
  // then keeps what it held before and stays not loaded.
  virtual void LoadTable() = 0;
  // The resource name, e.g. "Table_BetMoney".
  virtual std::string_view TableName() const = 0;

  // The application text resource "Table/<_tableName>".
  static std::optional<data::TextAsset> GetTextAsset(std::string_view _tableName);

  // Cell parsers (util/parse.h, util/color.h): never fail.
  static std::int32_t Get_int32(std::string_view _str);
  static std::int16_t Get_short(std::string_view _str);
  static std::uint8_t Get_Byte(std::string_view _str);
  static float Get_float(std::string_view _str);
  static Color Get_Color(std::string_view _str);

 protected:
  // Reads and parses this table's resource, then calls perRow for every row line (3 to the end),
  // disposes the file and marks the table loaded. Errors from the parse or from perRow become a
  // data::DataError naming the table and the line. Tables collect rows in locals and keep them only
  // after LoadRows returned, so a failed load never leaves a half-filled table.
  void LoadRows(const std::function<void(const TableRow&)>& perRow);

  bool m_isLoaded = false;
};
