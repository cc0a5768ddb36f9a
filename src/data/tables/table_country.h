#pragma once

#include <string>
#include <vector>

#include "data/tables/base_table.h"
#include "engine/services.h"

// A country a user can pick for the profile.
struct CountryInfo {
  std::string CountryCode;  // also the localization key of its name
  std::string CountryIcon;  // flag texture name

  // The localized name (the text for the key CountryCode).
  std::string GetCountryName() const;
  // The flag's texture resource path, "Texture/Flags/<CountryIcon>".
  std::string GetCountryFlag() const;
};

// Countries ("Table_Country").
class Table_Country : public IBaseTable, public eng::Service<Table_Country, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_Country"; }

  // The first row whose code equals _countryCode exactly (case-sensitive), or null.
  const CountryInfo* GetCountryInfo(std::string_view _countryCode) const;
  const std::vector<CountryInfo>& GetCountryList() const { return m_countryList; }

 private:
  std::vector<CountryInfo> m_countryList;
};
