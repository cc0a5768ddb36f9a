/*
 * Loads the countries as plain codes and icon names; the display name and flag path are worked out
 * anew at each call.
 */
#include "data/tables/table_country.h"

#include "data/localize_manager.h"
#include "util/constants.h"
#include "util/string_util.h"

std::string CountryInfo::GetCountryName() const { return LocalizeManager::Get()->GetTXT(CountryCode); }

std::string CountryInfo::GetCountryFlag() const {
  return StringUtil::Format(StringConst::PATH_COUNTRY_FLAG, CountryIcon);
}

void Table_Country::LoadTable() {
  std::vector<CountryInfo> rows;
  LoadRows([&](const TableRow& row) { rows.push_back(CountryInfo{row.Text("CountryCode"), row.Text("CountryIcon")}); });
  // Replacing the list invalidates pointers that GetCountryInfo returned earlier, so look
  // countries up again after a reload.
  m_countryList = std::move(rows);
}

const CountryInfo* Table_Country::GetCountryInfo(std::string_view _countryCode) const {
  for (const CountryInfo& row : m_countryList) {
    if (row.CountryCode == _countryCode) return &row;
  }
  return nullptr;
}
