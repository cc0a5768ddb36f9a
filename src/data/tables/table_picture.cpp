/*
 * Loads the profile pictures and resolves an index to a picture, falling back to a random one when
 * the index is unknown.
 */
#include "data/tables/table_picture.h"

#include "engine/random.h"
#include "util/constants.h"
#include "util/string_util.h"

std::string PictureInfo::GetPicture() const { return StringUtil::Format(StringConst::PATH_PICTURE, PictureIcon); }

void Table_Picture::LoadTable() {
  std::vector<PictureInfo> rows;
  LoadRows([&](const TableRow& row) {
    rows.push_back(PictureInfo{row.Int("Index"), row.Text("PictureIcon"), row.Float("TearPosX"), row.Float("TearPosY"),
                               row.Float("ScaleX")});
  });
  m_pictureList = std::move(rows);
}

const PictureInfo* Table_Picture::GetPictureInfo(int _index) const {
  for (const PictureInfo& row : m_pictureList) {
    if (row.Index == _index) return &row;
  }
  if (m_pictureList.size() < 2) return nullptr;
  // The upper bound is exclusive: with 5 rows the pick is 1 to 4. Repeated calls with the same
  // unknown index can therefore return different pictures.
  const int pick = eng::Random::Range(1, static_cast<int>(m_pictureList.size()));
  return &m_pictureList[static_cast<std::size_t>(pick)];
}
