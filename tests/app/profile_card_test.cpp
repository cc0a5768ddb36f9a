// Every profile picture of the shell and the match screen comes from the one builder: a ring box on
// the card's object and the round picture, with the placeholder until a picture is set, on its
// "Image" child.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/friends/friends_popup.h"
#include "app/friends/invite_request_com.h"
#include "app/stage/online_stage_builder.h"
#include "app/view/view_kit.h"
#include "engine/game_object.h"
#include "shell_fixture.h"
#include "ui/art/art_sprites.h"
#include "ui/sprite.h"

namespace {

// Builds each kind of card under its own root object, or finds it in the opened scene, then
// collects the circular textures below that root and puts all of them through the same structural
// checks. The table in the test pairs a label, repeated in the failure messages, with a build
// function. A new kind of card is covered by adding a row.
class ProfileCardTest : public ShellFixture {};

// The pictures under `root`: every round texture.
std::vector<ui::Texture*> Pictures(eng::GameObject* root) {
  std::vector<ui::Texture*> found;
  for (ui::Texture* t : root->GetComponentsInChildren<ui::Texture>(true)) {
    // The circular flag alone decides what counts as a profile picture, so a card built with a
    // square texture is skipped here rather than reported.
    if (t->circular) found.push_back(t);
  }
  return found;
}

TEST_F(ProfileCardTest, EveryCardIsBuiltByTheOneBuilder) {
  ui::art::RegisterArtSprites();
  StartAt("Scene_Lobby");
  struct Case {
    const char* where;
    // Null means the card already exists in the started scene and is looked up there.
    std::function<void(eng::GameObject*)> build;
  };
  const Case cases[] = {
      {"the lobby's player card", nullptr},
      {"a friends list row", [](eng::GameObject* root) { FriendSlotInfo::Build(root, "Row"); }},
      {"the invitation banner", [](eng::GameObject* root) { InviteRequestCom::Build(root); }},
      {"an online seat panel",
       [](eng::GameObject* root) { StageBuilder::BuildOnlinePanel(root, root, 1, 100.0f, 100.0f, false); }},
      {"the match screen's profile card", [](eng::GameObject* root) { StageBuilder::BuildProfileCard(root); }},
      {"a set-up popup's picture",
       [](eng::GameObject* root) { AppView::AddProfilePicture(root, "Picture", {}, 96.0f, 10.0f); }},
  };
  for (const Case& c : cases) {
    eng::GameObject* root = nullptr;
    if (c.build) {
      // A root per case keeps the search from picking up cards built by earlier cases.
      root = eng::GameObject::Create(std::string("Root ") + c.where).Get();
      c.build(root);
    } else {
      root = eng::GameObject::Find("UIScene_Lobby");
    }
    ASSERT_NE(root, nullptr) << c.where;
    const std::vector<ui::Texture*> pictures = Pictures(root);
    // Without this check a case that yields no picture would pass, because the loop below would
    // have nothing to examine.
    ASSERT_FALSE(pictures.empty()) << c.where;
    for (ui::Texture* picture : pictures) {
      EXPECT_EQ(picture->gameObject()->name, "Image") << c.where;
      EXPECT_EQ(picture->placeholderSprite, "Texture/ProfilePic/0") << c.where;
      eng::GameObject* card = picture->gameObject()->parent();
      ASSERT_NE(card, nullptr) << c.where;
      const ui::Box* ring = card->GetComponent<ui::Box>();
      ASSERT_NE(ring, nullptr) << c.where << ": no ring around the picture";
      EXPECT_GT(ring->size.x, picture->size.x) << c.where;
      // A radius of half the width turns a square box into a circle: a ring 100 wide needs radius
      // 50.
      EXPECT_FLOAT_EQ(ring->radius, ring->size.x * 0.5f) << c.where;
    }
  }
}

}  // namespace
