#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/base_table.h"
#include "engine/services.h"

// A profile picture and where the tear effect sits on it.
struct PictureInfo {
  std::int32_t Index = 0;
  std::string PictureIcon;  // texture name
  float TearPosX = 0.0f;    // added to the tear effect's local position
  float TearPosY = 0.0f;
  float ScaleX = 0.0f;      // the tear effect's horizontal scale

  // The picture's texture resource path, "Texture/ProfilePic/<PictureIcon>".
  std::string GetPicture() const;
};

// Profile pictures ("Table_Picture"). Row 0 is the placeholder shown for "no picture".
class Table_Picture : public IBaseTable, public eng::Service<Table_Picture, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_Picture"; }

  // The first row with that Index. When there is none, a row picked uniformly at random among the
  // positions 1 to (row count - 1), never the first row; null when the table has fewer than two rows.
  const PictureInfo* GetPictureInfo(int _index) const;
  const std::vector<PictureInfo>& GetPictureList() const { return m_pictureList; }

 private:
  std::vector<PictureInfo> m_pictureList;
};
