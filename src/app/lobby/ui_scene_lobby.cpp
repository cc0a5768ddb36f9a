/*
 * Draws the lobby and keeps its figures current. Build creates the object tree in code, binds the
 * buttons to Scene_Lobby member functions and stores handles to the widgets that change later.
 * Start fills those widgets once; after that, changes arrive through two dirty flags, which Update
 * turns into RefreshProfile or RefreshNumbers. The refresh methods read MainUserDataInfo without
 * writing to it, so a tap goes to the scene and its outcome comes back here through the user data
 * and a flag.
 */
#include "app/lobby/ui_scene_lobby.h"

#include <memory>
#include <string>

#include "app/friends/friend_manager.h"
#include "app/friends/invite_request_com.h"
#include "app/economy/equip_popups.h"
#include "app/lobby/scene_lobby.h"
#include "app/room/main_user_data_info.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "economy/equip_item_manager.h"
#include "engine/object_util.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"
#include "ui/sprite.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;

using LobbyOp = void (Scene_Lobby::*)();

// The name may be empty: the flag in the top bar starts that way, because its picture depends on
// the user's record and arrives later through m_myPlayer.
ui::Sprite* AddSprite(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string sprite) {
  eng::GameObject* object = Child(parent, std::move(name), position, 1);
  auto* s = object->AddComponent<ui::Sprite>();
  s->size = size;
  s->spriteName = std::move(sprite);
  return s;
}

// A round icon button with a caption below it.
// Every dock and side caption of a lobby shares one font size (a new lobby measures again).
std::shared_ptr<ui::Label::SizeGroup>& CaptionSizes() {
  // Returned by reference so that Build can put a new group in place. The static itself outlives
  // any single lobby, while each label holds a shared pointer to the group it was built with.
  static std::shared_ptr<ui::Label::SizeGroup> group;
  return group;
}

// The button is 96 units square and the caption is its child, so both move and hide together. The
// caption's centre lies 68 below the button's centre: with a height of 30 it starts at 53, 5 units
// under the button's edge at 48.
ui::Button* AddDockButton(eng::GameObject* parent, std::string name, Vec2 position, std::string icon,
                          std::string caption, ui::ButtonStyle style, Scene_Lobby* scene, LobbyOp op) {
  ui::Button* button = AddButton(parent, std::move(name), position, {96.0f, 96.0f}, "", style);
  button->icon = std::move(icon);
  button->iconSize = 58.0f;
  // A null `op` leaves the button without an action instead of binding a null member pointer.
  if (op) button->Bind(scene, op);
  ui::Label* label = AddLabel(button->gameObject(), "Caption", {0.0f, 68.0f}, {132.0f, 30.0f}, std::move(caption),
                              21.0f, Color::White(), true);
  // Joining the group ties this caption's font size to the others, so a long translation does not
  // leave one caption smaller than its neighbours. Build must have set the group for this lobby
  // before this runs.
  label->sizeGroup = CaptionSizes();
  label->style.shadow = Color{0.0f, 0.0f, 0.1f, 0.45f};
  return button;
}

// A small red counter badge at the top-right corner of a button; returns its label.
ui::Label* AddBadge(eng::GameObject* button, std::string name) {
  // The offsets fit a 96-unit button: its corner is 48 from the centre, and a 40-unit badge
  // centred at 36 reaches 56, so it sticks out by 8 on both sides.
  ui::Box* badge = AddBox(button, std::move(name), {36.0f, -36.0f}, {40.0f, 40.0f}, ui::Rgb(0xFF4757), 20.0f);
  badge->borderColor = Color::White();
  badge->borderWidth = 3.0f;
  badge->gameObject()->depth = 5;
  // Callers rely on the label being a direct child of the badge: they reach the badge through the
  // label's parent to show or hide the whole of it.
  return AddLabel(badge->gameObject(), "Count", {}, {36.0f, 30.0f}, "", 22.0f, Color::White(), true);
}

// A wide play-mode button with an icon on its left.
void AddModeButton(eng::GameObject* parent, std::string name, float y, std::string icon, std::string text,
                   ui::ButtonStyle style, Scene_Lobby* scene, LobbyOp op) {
  // The height of 112 goes with the rows in Build, which are 128 apart and so leave a gap of 16. A
  // change of one needs the other.
  ui::Button* button = AddButton(parent, std::move(name), {360.0f, y}, {560.0f, 112.0f}, std::move(text), style, 38.0f);
  button->icon = std::move(icon);
  button->iconSize = 66.0f;
  button->cornerRadius = 30.0f;
  button->Bind(scene, op);
}

// A currency pill: icon, amount and a "+" button.
ui::Label* AddCurrency(eng::GameObject* parent, std::string name, Vec2 position, std::string icon, Scene_Lobby* scene,
                       LobbyOp op) {
  // The pill is 236 wide, so its edges are at -118 and 118. The icon at -96 touches the left edge
  // (-96 - 22), and the plus button ends at 116 (94 + 22), just inside the right one.
  ui::Box* pill = AddBox(parent, name, position, {236.0f, 50.0f}, Color{0.0f, 0.0f, 0.15f, 0.35f}, 25.0f);
  AddSprite(pill->gameObject(), "Icon", {-96.0f, 0.0f}, {44.0f, 44.0f}, std::move(icon));
  ui::Label* amount = AddLabel(pill->gameObject(), "Amount", {-6.0f, 0.0f}, {140.0f, 40.0f}, "0", 28.0f,
                               Color::White(), true);
  ui::Button* plus = AddButton(pill->gameObject(), "Btn_Plus", {94.0f, 0.0f}, {44.0f, 44.0f}, "", ui::ButtonStyle::Green);
  plus->icon = "glyph_plus";
  // The action belongs to the plus button alone; a tap on the icon or the amount does not run it.
  plus->Bind(scene, op);
  return amount;
}

}  // namespace

// Fills the screen without waiting for a dirty flag, since both flags start as false and the
// labels start empty or at "0".
void UIScene_Lobby::Start() {
  RefreshProfile();
  RefreshNumbers();
}

// Several marks within one frame cost a single refresh, because the flags only record that
// something changed. The two are separate so that new coins do not reload the profile slot.
void UIScene_Lobby::Update() {
  if (m_dirtyProfileInfo) {
    RefreshProfile();
    m_dirtyProfileInfo = false;
  }
  if (m_dirtyPlayerInfo) {
    RefreshNumbers();
    m_dirtyPlayerInfo = false;
  }
  // The friends badge has no dirty flag: its state is asked for on each frame. Without a
  // FriendManager it is hidden.
  const FriendManager* friends = FriendManager::Get();
  Util::SetActiveObject(m_friendNewAalam.Get(), friends && friends->IsNewAalam());
}

// Without user data the slot keeps what it showed before.
void UIScene_Lobby::RefreshProfile() {
  if (const MainUserDataInfo* user = MainUserDataInfo::Get()) m_myPlayer.SetInfo(user->GetUserInfoRecord());
}

// Each label is looked up through its handle and skipped when it no longer exists, so one missing
// label does not stop the others from being updated.
void UIScene_Lobby::RefreshNumbers() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (!user) return;
  if (ui::Label* level = m_level.Get()) {
    level->SetText(StringUtil::Format(LocalizeManager::Get()->GetTXT("Profile_Level"), user->m_level));
  }
  if (ui::Label* dia = m_diaCount.Get()) dia->SetText(StringUtil::Format(StringConst::MONEY_FORMAT, user->m_basicInfo.iCash));
  if (ui::Label* gold = m_goldCount.Get()) {
    gold->SetText(StringUtil::Format(StringConst::MONEY_FORMAT, user->m_basicInfo.iGameMoney));
  }
  // The label's parent is the badge made by AddBadge, so a count of 0 hides the red disc together
  // with its number. A value of 3 writes "3" and shows the badge; 0 writes "0" and hides it.
  auto counter = [](const eng::Handle<ui::Label>& handle, int value) {
    ui::Label* label = handle.Get();
    if (!label) return;
    label->SetText(std::to_string(value));
    Util::SetActiveObject(label->gameObject()->parent(), value > 0);
  };
  counter(m_adCount, user->m_adsEnableCount);
  counter(m_spinCount, user->m_spinEnableCount);
  // The character is dressed here as well, so a change of the worn accessories shows in the lobby
  // once the player info is marked dirty, not the profile.
  if (ui::art::MarkerBody* hero = m_heroMarker.Get()) {
    const EquipItemManger* items = EquipItemManger::Get();
    WearAccessories(*hero, items->GetEquipedItem(EQUIPTYPE::HEAD), items->GetEquipedItem(EQUIPTYPE::FACE),
                    items->GetEquipedItem(EQUIPTYPE::NECKLACE));
  }
}

// Both `parent` and `scene` are needed: the buttons keep calling into `scene` after Build returns,
// so it has to live as long as they can be tapped.
UIScene_Lobby* UIScene_Lobby::Build(eng::GameObject* parent, Scene_Lobby* scene) {
  LocalizeManager* texts = LocalizeManager::Get();
  eng::GameObject* root = Child(parent, "UIScene_Lobby");
  auto* view = root->AddComponent<UIScene_Lobby>();
  // Must come before the first AddDockButton call, which copies the pointer into its caption. With
  // the old group still in place, the new captions would share sizes with those of an earlier
  // lobby.
  CaptionSizes() = std::make_shared<ui::Label::SizeGroup>();
  AppView::AddBackdrop(root);

  // Top bar: the player card, the two currencies and the settings.
  ui::Box* bar = AddBox(root, "TopBar", {360.0f, 78.0f}, {700.0f, 128.0f}, Color{1.0f, 1.0f, 1.0f, 0.16f}, 34.0f);
  eng::GameObject* card = bar->gameObject();
  AppView::PictureRing whiteRing;
  whiteRing.color = Color::White();
  ui::Texture* picture = AppView::AddProfilePicture(card, "Picture", {-282.0f, 0.0f}, 92.0f, whiteRing);
  ui::Label* nick = AddLabel(card, "NickName", {-120.0f, -22.0f}, {190.0f, 40.0f}, "", 30.0f, Color::White(), true,
                             ui::HAlign::Left);
  // With the pivot on the left edge, x says where the text begins instead of where its middle is.
  // That is why x is set again, from -120 to -218, which lines the name up with the flag below it
  // (left edge -216).
  nick->pivot = {0.0f, 0.5f};
  nick->gameObject()->localPosition.x = -218.0f;
  nick->style.shadow = Color{0.0f, 0.0f, 0.1f, 0.4f};
  ui::Sprite* flag = AddSprite(card, "Flag", {-196.0f, 26.0f}, {40.0f, 28.0f}, "");
  ui::Box* levelPill = AddBox(card, "LevelPill", {-98.0f, 26.0f}, {144.0f, 34.0f}, ui::Rgb(0xFFC83D), 17.0f);
  ui::Label* level = AddLabel(levelPill->gameObject(), "Level", {}, {132.0f, 28.0f}, "", 22.0f, palette::kInk, true);
  // The slot takes handles to these three widgets, and RefreshProfile later fills them in one
  // SetInfo call.
  view->m_myPlayer.m_nickName = eng::HandleOf(nick);
  view->m_myPlayer.m_picture = eng::HandleOf(picture);
  view->m_myPlayer.m_nationFlag = eng::HandleOf(flag);
  view->m_level = eng::HandleOf(level);
  view->m_goldCount = eng::HandleOf(AddCurrency(card, "Gold", {140.0f, -28.0f}, "coin", scene, &Scene_Lobby::OnClick_CoinShop));
  view->m_diaCount = eng::HandleOf(AddCurrency(card, "Dia", {140.0f, 28.0f}, "crystal", scene, &Scene_Lobby::OnClick_CrystalShop));
  // An unlabelled button over the picture, name, flag and level. It spans x from -350 to -50, so
  // it ends before the currency pills, which begin at 22, and does not take their taps.
  ui::Button* profile = AddButton(card, "Btn_EditProfile", {-200.0f, 0.0f}, {300.0f, 110.0f}, "", ui::ButtonStyle::None);
  profile->Bind(scene, &Scene_Lobby::OnClick_EditProfile);
  ui::Button* setting = AddButton(card, "Btn_Setting", {304.0f, 0.0f}, {72.0f, 72.0f}, "", ui::ButtonStyle::Blue);
  setting->icon = "glyph_gear";
  setting->Bind(scene, &Scene_Lobby::OnClick_Setting);

  // The title over a small board.
  eng::GameObject* hero = Child(root, "Hero", {360.0f, 372.0f});
  auto* board = Child(hero, "Board", {0.0f, 20.0f})->AddComponent<ui::art::BoardView>();
  board->SetBoard(ui::art::MakeBoardLayout(4, ui::Rect::Centered({0.0f, 0.0f}, {300.0f, 300.0f}), {}));
  board->size = {300.0f, 300.0f};
  for (int i = 0; i < 4; ++i) {
    // The four markers stand 110 apart, centred under the board: x is -165, -55, 55 and 165.
    eng::GameObject* markerObject = Child(hero, "Marker" + std::to_string(i), {-165.0f + 110.0f * static_cast<float>(i), 215.0f}, 2);
    auto* marker = markerObject->AddComponent<ui::art::MarkerBody>();
    marker->look.body = ui::art::SeatColor(i);
    marker->look.pose = i == 1 ? ui::art::Pose::Victory : ui::art::Pose::Idle;
    marker->height = 70.0f;
    // The first marker stands for the user, so its handle is kept for RefreshNumbers to dress; the
    // other three are decoration.
    if (i == 0) view->m_heroMarker = eng::HandleOf(marker);
  }
  ui::Label* title = AddLabel(hero, "Title", {0.0f, -180.0f}, {600.0f, 110.0f}, texts->GetTXT("Lobby_Title"), 96.0f,
                              Color::White(), true);
  title->style.outline = ui::Rgb(0x3B2C8F);
  title->style.outlineWidth = 6.0f;
  title->style.shadow = Color{0.0f, 0.0f, 0.1f, 0.5f};
  title->style.shadowOffset = {0.0f, 6.0f};
  title->gameObject()->depth = 3;

  // The four ways to play.
  eng::GameObject* modes = Child(root, "Modes");
  AddModeButton(modes, "Btn_PlayOnline", 658.0f, "icon_globe", texts->GetTXT("Lobby_PlayOnline"), ui::ButtonStyle::Green,
                scene, &Scene_Lobby::OnClick_PlayOnline);
  AddModeButton(modes, "Btn_PlayFriend", 786.0f, "icon_friends", texts->GetTXT("Lobby_PlayFriend"),
                ui::ButtonStyle::Purple, scene, &Scene_Lobby::OnClick_PlayFriend);
  AddModeButton(modes, "Btn_PlayAI", 914.0f, "icon_robot", texts->GetTXT("Lobby_PlayComputer"), ui::ButtonStyle::Blue,
                scene, &Scene_Lobby::OnClick_PlayAI);
  AddModeButton(modes, "Btn_PlayLocal", 1042.0f, "icon_people", texts->GetTXT("Lobby_PlayLocal"),
                ui::ButtonStyle::Yellow, scene, &Scene_Lobby::OnClick_PlayLocal);

  // Side buttons: free spins, rating, the game's page and quitting.
  eng::GameObject* side = Child(root, "Side");
  ui::Button* spin = AddDockButton(side, "Btn_Spin", {72.0f, 500.0f}, "icon_spin", texts->GetTXT("Lobby_SpinWheel"),
                                   ui::ButtonStyle::Yellow, scene, &Scene_Lobby::ShowSpinboard);
  view->m_spinCount = eng::HandleOf(AddBadge(spin->gameObject(), "SpinBadge"));
  AddDockButton(side, "Btn_Vote", {648.0f, 240.0f}, "icon_rate", texts->GetTXT("Option_Rate"), ui::ButtonStyle::Blue,
                scene, &Scene_Lobby::GotoVote);
  AddDockButton(side, "Btn_Page", {648.0f, 370.0f}, "icon_page", texts->GetTXT("Lobby_Page"), ui::ButtonStyle::Red,
                scene, &Scene_Lobby::GotoFacebookPage);
  AddDockButton(side, "Btn_GameExit", {72.0f, 370.0f}, "icon_exit", texts->GetTXT("Btn_0013"), ui::ButtonStyle::Red,
                scene, &Scene_Lobby::OnClick_GameExit);

  // The dock: friends, accessory shop, accessories, store.
  ui::Box* dock = AddBox(root, "Dock", {360.0f, 1196.0f}, {700.0f, 150.0f}, Color{0.0f, 0.0f, 0.2f, 0.28f}, 40.0f);
  // The four dock buttons sit 170 apart (-255, -85, 85, 255), which leaves 38 between captions 132
  // wide. They are raised by 14 so that the captions end at 69, inside the dock's half height of
  // 75.
  eng::GameObject* dockObject = dock->gameObject();
  ui::Button* friends = AddDockButton(dockObject, "Btn_FriendsInfo", {-255.0f, -14.0f}, "icon_friends",
                                      texts->GetTXT("Lobby_Friends"), ui::ButtonStyle::Blue, scene,
                                      &Scene_Lobby::OnClick_FriendsInfo);
  ui::Label* friendBadge = AddBadge(friends->gameObject(), "FriendNew");
  friendBadge->SetText("!");
  // Here the badge object itself is kept, not its label: the text stays "!" and Update only
  // switches the badge on and off.
  view->m_friendNewAalam = friendBadge->gameObject()->parent()->handle();
  AddDockButton(dockObject, "Btn_EquipShop", {-85.0f, -14.0f}, "icon_shop", texts->GetTXT("Lobby_EquipShop"),
                ui::ButtonStyle::Purple, scene, &Scene_Lobby::OnClick_EquipShop);
  AddDockButton(dockObject, "Btn_EquipInven", {85.0f, -14.0f}, "icon_bag", texts->GetTXT("Lobby_Inventory"),
                ui::ButtonStyle::Green, scene, &Scene_Lobby::OnClick_EquipInven);
  AddDockButton(dockObject, "Btn_Store", {255.0f, -14.0f}, "icon_store", texts->GetTXT("Lobby_Store"),
                ui::ButtonStyle::Yellow, scene, &Scene_Lobby::OnClick_Store);
  // The free-coin video joins with the rewarded videos; its counter already shows.
  ui::Button* video = AddDockButton(side, "Btn_RewardVideo", {72.0f, 240.0f}, "icon_video", texts->GetTXT("Lobby_FreeCoins"),
                                    ui::ButtonStyle::Green, scene, &Scene_Lobby::OnClick_RewardVideo);
  // Like the spin counter, this keeps the label; RefreshNumbers finds the badge to hide through
  // its parent.
  view->m_adCount = eng::HandleOf(AddBadge(video->gameObject(), "AdBadge"));
  AddDockButton(side, "Btn_Achievements", {648.0f, 500.0f}, "icon_trophy", texts->GetTXT("Lobby_Achievements"),
                ui::ButtonStyle::Purple, scene, &Scene_Lobby::OnClick_Achievements);
  view->m_inviteRequest = eng::HandleOf(InviteRequestCom::Build(root));
  return view;
}
