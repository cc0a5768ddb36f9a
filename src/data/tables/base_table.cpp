/*
 * Loads a table's text resource and feeds its rows to the derived table. LoadRows fetches the
 * resource under TableName(), has CSVProcessor parse it and passes each row to the callback as a
 * TableRow. The typed getters of TableRow fetch the cell text and run it through the static
 * parsers here.
 */
#include "data/tables/base_table.h"

#include <memory>
#include <stdexcept>

#include "data/csv_processor.h"
#include "data/data_error.h"
#include "util/constants.h"
#include "util/parse.h"
#include "util/string_util.h"

std::int32_t TableRow::Int(std::string_view column) const { return IBaseTable::Get_int32(Text(column)); }
float TableRow::Float(std::string_view column) const { return IBaseTable::Get_float(Text(column)); }
Color TableRow::Colour(std::string_view column) const { return IBaseTable::Get_Color(Text(column)); }

std::optional<data::TextAsset> IBaseTable::GetTextAsset(std::string_view _tableName) {
  return data::LoadTextAsset(StringUtil::Format(StringConst::PATH_TABLE, _tableName));
}

std::int32_t IBaseTable::Get_int32(std::string_view _str) { return Util::FastParseInt(_str); }

std::int16_t IBaseTable::Get_short(std::string_view _str) {
  // Keeps the low 16 bits, so 70000 becomes 70000 - 65536 = 4464.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(Util::FastParseInt(_str))));
}

std::uint8_t IBaseTable::Get_Byte(std::string_view _str) {
  // Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(Util::FastParseInt(_str)));
}

float IBaseTable::Get_float(std::string_view _str) { return Util::FastParseFloat(_str); }

Color IBaseTable::Get_Color(std::string_view _str) { return Util::GetColor(_str); }

void IBaseTable::LoadRows(const std::function<void(const TableRow&)>& perRow) {
  const std::string name(TableName());
  const std::optional<data::TextAsset> asset = GetTextAsset(name);
  if (!asset) throw data::DataError(name + ": resource Table/" + name + " is missing");
  std::string error;
  std::unique_ptr<CSVFile> file = CSVProcessor::ReadBytes(std::string_view(asset->bytes), &error);
  if (!file) throw data::DataError(name + ": " + (error.empty() ? "resource holds no text" : error));
  int line = 3;
  try {
    // The row refers to *file, which is disposed after the loop, so callbacks must copy cells out
    // and not keep the row.
    for (; line < file->LineCount(); ++line) perRow(TableRow(*file, line));
  } catch (const data::DataError& e) {
    file->Dispose();
    throw data::DataError(name + " line " + std::to_string(line) + ": " + e.what());
  } catch (const std::out_of_range& e) {
    file->Dispose();
    throw data::DataError(name + " line " + std::to_string(line) + ": " + e.what());
  }
  file->Dispose();
  m_isLoaded = true;
}
