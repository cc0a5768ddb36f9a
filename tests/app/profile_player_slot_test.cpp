// The player slot's pictures: a friend's picture downloaded over HTTP from a real server on
// loopback, the avatar shown without an address and kept when the download fails.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/room/player_slot_info.h"
#include "data/tables/table_loader_manager.h"
#include "engine/http_client.h"
#include "login_fixture.h"
#include "render/png_io.h"
#include "ui/image_cache.h"
#include "ui/label.h"
#include "ui/sprite.h"

namespace {

class PlayerSlotTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    StartAt("Scene_Login");
    TableLoaderManager::Get()->LoadAllTables();
    eng::GameObject* object = eng::GameObject::Create("Slot").Get();
    object->DontDestroyOnLoad();
    slot.m_picture = eng::HandleOf(object->AddComponent<ui::Texture>());
    slot.m_nickName = eng::HandleOf(eng::GameObject::Create("Nick").Get()->AddComponent<ui::Label>());
    slot.m_nationFlag = eng::HandleOf(eng::GameObject::Create("Flag").Get()->AddComponent<ui::Sprite>());
  }

  // A 3 x 2 PNG with a half-transparent pixel, as a server would send it.
  static std::string PngBytes() {
    eng::Image image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 200);
    image.rgba[3] = 10;
    test_support::TempDir dir;
    const std::string path = (dir.path() / "p.png").string();
    EXPECT_TRUE(gfx::SavePng(path, image));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  PlayerSlotInfo slot;
};

TEST_F(PlayerSlotTest, FriendWithAnAddressShowsTheDownloadedPictureOpaque) {
  m_http.SetRoute("/pic/7.png", {200, PngBytes(), {}, "image/png"});
  BUDDY_INFO buddy;
  buddy.szNickname = "Nila";
  buddy.szNationCode = "JP";
  buddy.byAvatarIcon = 2;
  buddy.szPicUrl = "  " + m_http.Url("/pic/7.png") + " ";
  slot.SetInfo(buddy);
  EXPECT_TRUE(slot.m_completeDownload);
  EXPECT_EQ(slot.m_nickName->text, "Nila");
  EXPECT_FALSE(slot.m_nationFlag->spriteName.empty());
  EXPECT_EQ(slot.m_picture->imageId, PlayerSlotInfo::AvatarPicture(2));  // until the picture arrives
  const std::string id = "Download/" + m_http.Url("/pic/7.png");
  ASSERT_TRUE(StepUntil([&] { return slot.m_picture->imageId == id; }));
  const ui::Images::Entry entry = ui::Images::Get(id);
  ASSERT_NE(entry.image, nullptr);
  EXPECT_EQ(entry.image->width, 3);
  EXPECT_EQ(entry.image->height, 2);
  EXPECT_EQ(entry.image->rgba[3], 255);
}

TEST_F(PlayerSlotTest, FailedOrMissingPictureLeavesTheAvatar) {
  m_http.SetRoute("/missing.png", {404, "not found"});
  m_http.SetRoute("/text.png", {200, "this is no picture"});
  for (const char* path : {"", "/missing.png", "/text.png"}) {
    SCOPED_TRACE(path);
    BUDDY_INFO buddy;
    buddy.szNickname = "Oda";
    buddy.byAvatarIcon = 4;
    if (*path) buddy.szPicUrl = m_http.Url(path);
    slot.SetInfo(buddy);
    runner->Step(2);
    // The download has ended (answered) when its request is gone from the client.
    ASSERT_TRUE(StepUntil([&] { return eng::Http::Get().PendingCount() == 0; }));
    runner->Step(3);
    EXPECT_EQ(slot.m_picture->imageId, PlayerSlotInfo::AvatarPicture(4));
  }
}

}  // namespace
