/*
 * Builds and drives the popups that hand out coins and crystals: the daily bonus, the prize wheel
 * and its result, the rewards for watched videos, and the store. The static Build functions,
 * listed in the popup catalog by Register, create the widgets and keep handles to those that
 * change; opening and InitData fill them later. Counts of spins and videos left are read from
 * MainUserDataInfo and not changed here. Clicks close popups, show a video or send a request; the
 * wheel turns when OnSpin is called with a slot and an amount, and its last frame opens the result
 * popup.
 */
#include "app/economy/economy_popups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/economy/amount_text.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/sound_manager.h"
#include "data/tables/table_spin_board.h"
#include "engine/object_util.h"
#include "engine/random.h"
#include "engine/time.h"
#include "net/channel_sender.h"
#include "platform/ad_manager.h"
#include "ui/art/palette.h"
#include "ui/sprite.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
namespace palette = ui::art::palette;
using VideoType = RewardVideoMsg::REWARDVIDEOTYPE;

// Unlike the helpers below, this one needs its manager to exist, so the localized texts must be
// set up before a popup is built or filled.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

// A handle that yields no label is passed over, so callers can write without checking whether the
// widget still exists.
void SetText(const eng::Handle<ui::Label>& label, const std::string& text) {
  if (ui::Label* l = label.Get()) l->SetText(text);
}
void SetActive(const eng::Handle<eng::GameObject>& object, bool on) { Util::SetActiveObject(object.Get(), on); }
void SetActive(const eng::Handle<ui::Label>& label, bool on) {
  if (ui::Label* l = label.Get()) Util::SetActiveObject(l->gameObject(), on);
}

// Popups are closed by type through the handler rather than by pointer; without a handler nothing
// happens.
void Close(POPUP_TYPE type) {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(type);
}

void ShowVideo(VideoType type) {
  if (AdManager_Reward* ads = AdManager_Reward::Get()) ads->ShowVideo(type);
}

void Congratulate() {
  if (SoundManager* sound = SoundManager::Get()) sound->PlayEffectSound(EFFECTSOUND_TYPE::CONGRATULATION);
}

ui::Sprite* AddIcon(eng::GameObject* parent, std::string name, Vec2 position, float size, std::string sprite) {
  auto* s = Child(parent, std::move(name), position, 2)->AddComponent<ui::Sprite>();
  s->size = {size, size};
  s->spriteName = std::move(sprite);
  return s;
}

// The wheel's face: `count` coloured slots, slot k centred k - 1 slots clockwise from the top.
class SpinWheelArt : public ui::Widget {
 public:
  // Build overwrites this with the board's itemCount, so that the painted slots match the angles
  // the wheel stops at.
  int count = 16;
  void Draw(ui::Painter& p) override {
    const float r = size.x * 0.5f;
    static constexpr Color kSlotColors[] = {ui::Rgb(0xFF6B6B), ui::Rgb(0xFFC83D), ui::Rgb(0x4CD97B),
                                            ui::Rgb(0x4D9DFF), ui::Rgb(0xB36BFF), ui::Rgb(0xFF8FD1)};
    p.FillEllipse({0, 0}, {r + 14.0f, r + 14.0f}, ui::Rgb(0x3B2C8F));
    // At least one slot is assumed, to avoid dividing by zero. With 16 slots the step is 22.5
    // degrees.
    const float step = 360.0f / static_cast<float>(std::max(1, count));
    for (int k = 0; k < count; ++k) {
      // Angles grow clockwise because y points down, and -90 is the top. With 16 slots, k = 0
      // covers -101.25 to -78.75 and k = 4 is centred at 0, on the right.
      const float centre = -90.0f + step * static_cast<float>(k);
      // Six colours repeat around the wheel. With 16 slots the last (k = 15) gets colour 3 and
      // meets colour 0 at the top; a count such as 13 would put colour 0 next to itself there.
      p.FillSector({0, 0}, 0.0f, r, centre - step * 0.5f, centre + step * 0.5f, kSlotColors[k % 6]);
    }
    // The dividing lines need a pass of their own after the fills, or the next sector would paint
    // over half of each line. They lie half a step before the slot centres, converted to radians
    // for cos and sin.
    for (int k = 0; k < count; ++k) {
      const float edge = (-90.0f + step * (static_cast<float>(k) - 0.5f)) * 3.14159265f / 180.0f;
      const Vec2 line[] = {{0, 0}, {std::cos(edge) * r, std::sin(edge) * r}};
      p.StrokePolyline(line, 3.0f, Color{1, 1, 1, 0.8f}, false);
    }
    // The hub comes last to cover the point where the lines meet.
    p.FillEllipse({0, 0}, {46.0f, 46.0f}, Color::White());
    p.FillEllipse({0, 0}, {34.0f, 34.0f}, ui::Rgb(0xFFC83D));
  }
};

// The pointer above the wheel, pointing down at the slot that wins.
class SpinPointerArt : public ui::Widget {
 public:
  void Draw(ui::Painter& p) override {
    // The tip is the point with the largest y. Build puts this widget at y -360, so the tip is at
    // -330, just over the wheel's rim, whose top is at -334 (centre -60, radius 260 plus 14).
    const Vec2 tri[] = {{-26.0f, -24.0f}, {26.0f, -24.0f}, {0.0f, 30.0f}};
    p.FillPolygon(tri, ui::Rgb(0xE53935));
    p.StrokePolyline(tri, 4.0f, Color::White(), true);
  }
};

// One size for the main buttons: at 244 wide, a pair placed at x -135 and 135 leaves a gap of 26.
// The badges at (104, -38) rely on this size to sit on the top right corner.
ui::Button* AddWide(eng::GameObject* parent, std::string name, Vec2 position, std::string text, ui::ButtonStyle style) {
  return AddButton(parent, std::move(name), position, {244.0f, 92.0f}, std::move(text), style, 30.0f);
}

}  // namespace

// ---- UIPopup_DailyBonus ----------------------------------------------------------------------------

void UIPopup_DailyBonus::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  Congratulate();
}

// Hides the badge of remaining videos by setting its count to 0, so SetRemainCount has to come
// after this call, not before it.
void UIPopup_DailyBonus::InitData(int _curDay, int _curCoin, int _nextCoin) {
  SetText(m_dayCountLabel, StringUtil::Format(Txt("Daily_0102"), _curDay));
  SetText(m_nextCoinLabel, AmountText::TomorrowCoins(_nextCoin));
  SetText(m_curCoinLabel, AmountText::Coins(_curCoin));
  SetRemainCount(0);
}

// A negative _viewCount leaves the shown amount as it is; 0 and above replace it. The line about
// tomorrow's coins is not touched.
void UIPopup_DailyBonus::SetCurCoin(int _curCoin, int /*_nextCoin*/, int _viewCount) {
  if (_viewCount < 0) return;
  SetText(m_curCoinLabel, AmountText::Coins(_curCoin));
}

// The count is cut to eight bits before use: 3 shows "3", while 0 and 256 both give 0 and hide the
// badge.
void UIPopup_DailyBonus::SetRemainCount(int _remainCount) {
  const int n = static_cast<std::uint8_t>(_remainCount);
  SetText(m_remainCountLabel, std::to_string(n));
  SetActive(m_remainCountOb, n != 0);
}

// Sends no bonus request of its own; the popup closes and the video of the doubling type takes
// over.
void UIPopup_DailyBonus::OnClick_DoubleUp() {
  Close(GetPopupType());
  ShowVideo(VideoType::DAILY_DOULE);
}

// Also the handler of the Claim button: closing this popup and claiming the plain bonus are the
// same step. The request is sent with false.
void UIPopup_DailyBonus::OnClick_Close() {
  Close(GetPopupType());
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->DAILY_BONUS_REQ(false);
}

// Texts passed through Txt are read once, while building. The day and coin labels start empty and
// get their words from InitData.
IUIPopup* UIPopup_DailyBonus::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_DailyBonus", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_DailyBonus>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {600.0f, 720.0f}, Txt("Lobby_DailyBonus"), ui::Rgb(0xFF9F1C));
  eng::GameObject* c = panel.content;
  popup->m_dayCountLabel = eng::HandleOf(AddLabel(c, "DayCount", {0.0f, -220.0f}, {520.0f, 56.0f}, "", 42.0f,
                                                  palette::kInk, true));
  ui::Box* glow = AddBox(c, "CoinGlow", {0.0f, -70.0f}, {220.0f, 220.0f}, ui::Rgb(0xFFF1C2), 110.0f);
  glow->gameObject()->depth = 1;
  AddIcon(c, "CoinIcon", {0.0f, -70.0f}, 150.0f, "coin");
  popup->m_curCoinLabel =
      eng::HandleOf(AddLabel(c, "CurCoin", {0.0f, 80.0f}, {520.0f, 60.0f}, "", 46.0f, ui::Rgb(0xE08A00), true));
  popup->m_nextCoinLabel = eng::HandleOf(
      AddLabel(c, "NextCoin", {0.0f, 140.0f}, {520.0f, 40.0f}, "", 28.0f, palette::kInkSoft, false));
  ui::Button* doubleUp = AddWide(c, "Btn_DoubleUp", {-135.0f, 260.0f}, Txt("Btn_DoubleUp"), ui::ButtonStyle::Purple);
  doubleUp->icon = "icon_video";
  doubleUp->Bind(popup, &UIPopup_DailyBonus::OnClick_DoubleUp);
  ui::Box* remain = AddBox(doubleUp->gameObject(), "RemainCount", {104.0f, -38.0f}, {44.0f, 44.0f}, ui::Rgb(0xFF4757), 22.0f);
  remain->gameObject()->depth = 5;
  // The handle is to the box, not its label, so hiding it takes the number away with the red disc.
  popup->m_remainCountOb = remain->gameObject()->handle();
  popup->m_remainCountLabel =
      eng::HandleOf(AddLabel(remain->gameObject(), "Count", {}, {40.0f, 30.0f}, "0", 24.0f, Color::White(), true));
  AddWide(c, "Btn_Claim", {135.0f, 260.0f}, Txt("Btn_Claim"), ui::ButtonStyle::Green)
      ->Bind(popup, &UIPopup_DailyBonus::OnClick_Close);
  return popup;
}

// ---- UISpin_Board -----------------------------------------------------------------------------------

void UISpin_Board::Start() {
  // With 16 slots this gives 22.5 and 11.25 degrees. SpinStart calls this method itself if the
  // angles are not set yet.
  itemAngle = 360.0f / static_cast<float>(std::max(1, itemCount));
  halfItemAngle = itemAngle * 0.5f;
}

void UISpin_Board::SetData() {
  const Table_SpinBoard* table = Table_SpinBoard::Get();
  if (!table) return;
  const auto& rows = table->DataList();
  // Row i belongs to label i, so the table must list the slots clockwise from the top. The loop
  // stops at the shorter of the two lists; labels beyond it stay as they were.
  for (std::size_t i = 0; i < boardLabelList.size() && i < rows.size(); ++i) {
    SetText(boardLabelList[i], std::to_string(rows[i].coinValue));
  }
}

// rewardIndex counts from 1, the slot at the top when the wheel rests. The result is negative,
// which turns the wheel anticlockwise and brings a slot from the right up to the pointer. With 16
// slots, index 3, no jitter and a totalSpinCount of 5 it is -(45 + 1440) = -1485: four full turns
// and two slots.
float UISpin_Board::EndAngle(int rewardIndex, float jitter) const {
  return -(jitter + itemAngle * static_cast<float>(rewardIndex - 1) + (static_cast<float>(totalSpinCount) * 360.0f - 360.0f));
}

// A fourth-power ease-out: fast at first, slow at the end. value runs from 0 to 1; at 0.5, t is
// -0.5 and the wheel has already covered 1 - 0.0625 = 0.9375 of the way. At 1 it is exactly at
// endAngle.
float UISpin_Board::EasedAngle(float endAngle, float value) {
  const float t = value - 1.0f;
  return endAngle * (1.0f - t * t * t * t);
}

void UISpin_Board::SpinStart(int rewardIndex, int rewardValue) {
  // The angles must be known before the jitter and the end angle are worked out; Start may not
  // have run yet.
  if (itemAngle <= 0.0f) Start();
  rewardMoney = rewardValue;
  // Varies where in the slot the wheel stops, keeping one degree clear of both edges: with 16
  // slots, from -10.25 to 10.25 degrees. A wider range could end on a neighbour and show a prize
  // that differs from rewardValue.
  const float jitter = eng::Random::Range(-(halfItemAngle - 1.0f), halfItemAngle - 1.0f);
  accSpinTime = 0.0f;
  // While this flag is set, the wheel popup refuses both a new spin and closing.
  startSpin = true;
  endRotZ = EndAngle(rewardIndex, jitter);
  // Every spin starts from rotation 0.
  rotZ = 0.0f;
  gameObject()->localRotation = 0.0f;
}

void UISpin_Board::Update() {
  if (!startSpin) return;
  accSpinTime += eng::Time::deltaTime();
  // A spinTime of zero or less counts as finished at once, which also avoids the division.
  spinValue = spinTime > 0.0f ? accSpinTime / spinTime : 1.0f;
  if (accSpinTime > spinTime) {
    // The last frame usually overshoots spinTime. Setting the value to 1 makes the wheel land
    // exactly on endRotZ.
    spinValue = 1.0f;
    // Cleared before EndSpin, so the popup is already free to close or spin again when the result
    // opens. The final rotation is still written below, in this same frame.
    startSpin = false;
    EndSpin();
  }
  rotZ = EasedAngle(endRotZ, spinValue);
  gameObject()->localRotation = rotZ;
}

// Shows the amount SpinStart stored. The result popup must be opened before InitData, since
// opening is what returns it; the cast gives null if no popup of that type came back. The wheel
// popup then rewrites its count of free spins.
void UISpin_Board::EndSpin() {
  UIPopupHandler* popups = UIPopupHandler::Get();
  if (!popups) return;
  if (auto* result = dynamic_cast<UIPopup_SpinResult*>(popups->OpenPopup(POPUP_TYPE::SPIN_RESULT))) {
    result->InitData(rewardMoney);
  }
  if (auto* spin = popups->GetPopupAs<UIPopup_Spin>(POPUP_TYPE::SPIN)) spin->Refresh();
}

// ---- UIPopup_Spin -----------------------------------------------------------------------------------

void UIPopup_Spin::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  // The panel is built before the tables load: its slot labels are filled on the first opening.
  if (UISpin_Board* board = boardCom.Get(); board && !board->boardLabelList.empty() &&
                                            board->boardLabelList.front().Get() &&
                                            board->boardLabelList.front()->text.empty()) {
    // An empty first label is the sign that the slots are not filled yet. If the table is still
    // absent, SetData writes nothing and the next opening tries again; afterwards the table is not
    // read here any more.
    board->SetData();
  }
  Refresh();
}

// Without user data the badge shows "x0".
void UIPopup_Spin::Refresh() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  SetText(freeCountLabel, StringUtil::Format("x{0}", user ? user->m_spinEnableCount : 0));
}

// The wheel starts here and not in the click handler, which merely sends the request. The slot and
// the amount are taken as given, so they must belong together: rewardIndex decides where the wheel
// stops, rewardValue what the result says.
void UIPopup_Spin::OnSpin(int rewardIndex, int rewardValue) {
  if (UISpin_Board* board = boardCom.Get()) board->SpinStart(rewardIndex, rewardValue);
  if (SoundManager* sound = SoundManager::Get()) sound->PlayEffectSound(EFFECTSOUND_TYPE::ROULLET);
}

void UIPopup_Spin::OnClick_Spin() {
  const UISpin_Board* board = boardCom.Get();
  // No request goes out while the wheel turns; a new SpinStart would throw it back to rotation 0.
  if (board && board->startSpin) return;
  // The server decides whether a free spin is left.
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->SPIN_REQ(0);
}

void UIPopup_Spin::OnClick_Close() {
  const UISpin_Board* board = boardCom.Get();
  if (board && board->startSpin) return;  // the result shows when the wheel stops
  Close(GetPopupType());
}

IUIPopup* UIPopup_Spin::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Spin", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Spin>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {660.0f, 960.0f}, Txt("Lobby_SpinWheel"), ui::Rgb(0xB36BFF));
  eng::GameObject* c = panel.content;
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Spin::OnClick_Close);

  // Art, board and slot labels share this object, so rotating it turns them as one. The pointer is
  // a child of the panel instead and stays still.
  eng::GameObject* wheelObject = Child(c, "Wheel", {0.0f, -60.0f}, 1);
  auto* art = wheelObject->AddComponent<SpinWheelArt>();
  art->size = {520.0f, 520.0f};
  auto* board = wheelObject->AddComponent<UISpin_Board>();
  art->count = board->itemCount;
  const float step = 360.0f / static_cast<float>(board->itemCount);
  for (int k = 0; k < board->itemCount; ++k) {
    // Same angles as in SpinWheelArt. With 16 slots, k = 0 sits at (0, -185) upright, and k = 4 at
    // (185, 0) turned by 90 degrees, so that a number stands upright when its slot reaches the
    // top.
    const float deg = -90.0f + step * static_cast<float>(k);
    const float rad = deg * 3.14159265f / 180.0f;
    eng::GameObject* slot = Child(wheelObject, "Slot_" + std::to_string(k + 1),
                                  {std::cos(rad) * 185.0f, std::sin(rad) * 185.0f}, 2);
    slot->localRotation = step * static_cast<float>(k);
    ui::Label* label = AddLabel(slot, "Value", {}, {110.0f, 34.0f}, "", 26.0f, Color::White(), true);
    label->style.outline = ui::Rgb(0x3B2C8F);
    label->style.outlineWidth = 3.0f;
    // The order matters, as SetData matches labels to table rows by position. The empty text
    // matters too: OnOpenPopup takes it to mean "not filled yet".
    board->boardLabelList.push_back(eng::HandleOf(label));
  }
  auto* pointer = Child(c, "Pointer", {0.0f, -360.0f}, 3)->AddComponent<SpinPointerArt>();
  pointer->size = {60.0f, 60.0f};
  popup->boardCom = eng::HandleOf(board);

  ui::Button* spin = AddWide(c, "Btn_Spin", {0.0f, 330.0f}, Txt("Btn_Spin"), ui::ButtonStyle::Yellow);
  spin->Bind(popup, &UIPopup_Spin::OnClick_Spin);
  ui::Box* badge = AddBox(spin->gameObject(), "FreeCount", {104.0f, -38.0f}, {70.0f, 44.0f}, ui::Rgb(0xFF4757), 22.0f);
  badge->gameObject()->depth = 5;
  popup->freeCountLabel =
      eng::HandleOf(AddLabel(badge->gameObject(), "Count", {}, {66.0f, 30.0f}, "x0", 24.0f, Color::White(), true));
  return popup;
}

// ---- UIPopup_SpinResult ------------------------------------------------------------------------------

void UIPopup_SpinResult::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  Congratulate();
}

// Cuts the wait to whole seconds and splits it: 3725.9 gives 1, 2 and 5. Negative input counts as
// 0. The hours run from 0 to 23, so whole days do not appear.
std::string UIPopup_SpinResult::WaitText(float seconds) {
  const long total = static_cast<long>(std::max(0.0f, seconds));
  return StringUtil::Format(Txt("Common_0030"), static_cast<int>((total / 3600) % 24), static_cast<int>((total / 60) % 60),
                            static_cast<int>(total % 60));
}

// Sets both states of every part it governs, so nothing is left over from an earlier result. An
// amount of 0 or less hides the coin line. With videos left the button shows, otherwise the
// waiting time takes over.
void UIPopup_SpinResult::InitData(int _curCoin) {
  if (_curCoin <= 0) {
    SetActive(m_curCoinLabel, false);
  } else {
    SetActive(m_curCoinLabel, true);
    SetText(m_curCoinLabel, AmountText::Coins(_curCoin));
  }
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  const int left = user ? user->m_spinAdsEnableCount : 0;
  if (left <= 0) {
    SetActive(m_watchAgain, false);
    SetActive(m_nextAdsTime, true);
    // Must follow the SetActive above: WriteWaitTime hides the label again when there is no wait
    // to show, and the other order would bring it back with old text.
    WriteWaitTime();
  } else {
    SetActive(m_nextAdsTime, false);
    SetText(m_adsCountLabel, std::to_string(left));
    SetActive(m_watchAgain, true);
  }
}

void UIPopup_SpinResult::WriteWaitTime() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  // A negative wait means there is none to show, and missing user data is treated the same way. A
  // wait of exactly 0 is still written out.
  const float wait = user ? user->m_spinAdsNextWaitSec : -1.0f;
  if (wait < 0.0f) {
    SetActive(m_nextAdsTime, false);
    return;
  }
  SetText(m_nextAdsTime, WaitText(wait));
}

void UIPopup_SpinResult::Update() {
  const ui::Label* next = m_nextAdsTime.Get();
  // The label's own visibility is the switch: once WriteWaitTime has hidden it, the updates stop
  // until InitData shows it again.
  if (next && next->gameObject()->activeSelf()) WriteWaitTime();
}

// Closes the result but not the wheel popup, unlike OnClick_Confirm, which closes both.
void UIPopup_SpinResult::OnClick_SpinAgain() {
  Close(GetPopupType());
  ShowVideo(VideoType::SPIN_AGAIN);
}

void UIPopup_SpinResult::OnClick_Confirm() {
  Close(POPUP_TYPE::SPIN);
  Close(GetPopupType());
}

IUIPopup* UIPopup_SpinResult::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_SpinResult", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_SpinResult>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {560.0f, 560.0f}, Txt("Lobby_SpinWheel"), ui::Rgb(0xB36BFF));
  eng::GameObject* c = panel.content;
  AddIcon(c, "CoinIcon", {0.0f, -110.0f}, 120.0f, "coin");
  popup->m_curCoinLabel =
      eng::HandleOf(AddLabel(c, "CurCoin", {0.0f, 0.0f}, {500.0f, 60.0f}, "", 44.0f, ui::Rgb(0xE08A00), true));
  popup->m_nextAdsTime =
      eng::HandleOf(AddLabel(c, "NextAdsTime", {0.0f, 70.0f}, {500.0f, 40.0f}, "", 26.0f, palette::kInkSoft, false));
  ui::Button* again = AddWide(c, "Btn_SpinAgain", {-130.0f, 180.0f}, Txt("Btn_SpinAgain"), ui::ButtonStyle::Purple);
  again->icon = "icon_video";
  again->Bind(popup, &UIPopup_SpinResult::OnClick_SpinAgain);
  // The badge is a child of the button, so hiding this one object hides the count as well.
  popup->m_watchAgain = again->gameObject()->handle();
  ui::Box* badge = AddBox(again->gameObject(), "AdsCount", {104.0f, -38.0f}, {44.0f, 44.0f}, ui::Rgb(0xFF4757), 22.0f);
  badge->gameObject()->depth = 5;
  popup->m_adsCountLabel =
      eng::HandleOf(AddLabel(badge->gameObject(), "Count", {}, {40.0f, 30.0f}, "0", 24.0f, Color::White(), true));
  AddWide(c, "Btn_Confirm", {130.0f, 180.0f}, Txt("Btn_Confirm"), ui::ButtonStyle::Green)
      ->Bind(popup, &UIPopup_SpinResult::OnClick_Confirm);
  return popup;
}

// ---- video results ------------------------------------------------------------------------------------

void UIPopup_RewardResultBase::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  Congratulate();
}

// IsCrystal picks both the wording and which count of remaining videos applies. With none left,
// the button to watch another is hidden.
void UIPopup_RewardResultBase::InitData(int _curCoin) {
  SetText(m_curCoinLabel, IsCrystal() ? AmountText::Crystals(_curCoin) : AmountText::Coins(_curCoin));
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  const int left = user ? (IsCrystal() ? user->m_adsCrystalEnableCount : user->m_adsEnableCount) : 0;
  SetText(m_adsCountLabel, std::to_string(left));
  SetActive(m_watchAgain, left > 0);
}

void UIPopup_RewardResultBase::OnClick_WatchAgain() {
  Close(GetPopupType());
  // IsCrystal is asked after Close, so the popup object has to survive its own closing until this
  // handler returns.
  ShowVideo(IsCrystal() ? VideoType::REWARD_VIDEO_CRYSTAL : VideoType::REWARD_VIDEO_COIN);
}

void UIPopup_RewardResultBase::OnClick_Confirm() { Close(GetPopupType()); }

namespace {

// P is the concrete popup to create; the clicks are handled by the shared base. `crystal` chooses
// title, icon and colour, while IsCrystal of P chooses the counts and the video, so the two must
// agree.
template <class P>
IUIPopup* BuildRewardResult(eng::GameObject* root, const char* name, bool crystal) {
  eng::GameObject* object = Child(root, name, AppView::kScreenCenter);
  auto* popup = object->AddComponent<P>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(
      object, {560.0f, 560.0f}, Txt(crystal ? "Lobby_FreeCrystals" : "Lobby_FreeCoins"), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;
  AddIcon(c, "Icon", {0.0f, -110.0f}, 120.0f, crystal ? "crystal" : "coin");
  popup->m_curCoinLabel = eng::HandleOf(
      AddLabel(c, "CurCoin", {0.0f, 10.0f}, {500.0f, 60.0f}, "", 44.0f, crystal ? ui::Rgb(0x1E88E5) : ui::Rgb(0xE08A00), true));
  ui::Button* again = AddWide(c, "Btn_WatchAgain", {-130.0f, 170.0f}, Txt("Btn_WatchVideo"), ui::ButtonStyle::Purple);
  again->icon = "icon_video";
  // The cast gives Bind an object pointer of the class that the method belongs to.
  again->Bind(static_cast<UIPopup_RewardResultBase*>(popup), &UIPopup_RewardResultBase::OnClick_WatchAgain);
  popup->m_watchAgain = again->gameObject()->handle();
  ui::Box* badge = AddBox(again->gameObject(), "AdsCount", {104.0f, -38.0f}, {44.0f, 44.0f}, ui::Rgb(0xFF4757), 22.0f);
  badge->gameObject()->depth = 5;
  popup->m_adsCountLabel =
      eng::HandleOf(AddLabel(badge->gameObject(), "Count", {}, {40.0f, 30.0f}, "0", 24.0f, Color::White(), true));
  AddWide(c, "Btn_Confirm", {130.0f, 170.0f}, Txt("Btn_Confirm"), ui::ButtonStyle::Green)
      ->Bind(static_cast<UIPopup_RewardResultBase*>(popup), &UIPopup_RewardResultBase::OnClick_Confirm);
  return popup;
}

}  // namespace

IUIPopup* UIPopup_RewardResult::Build(eng::GameObject* root) {
  return BuildRewardResult<UIPopup_RewardResult>(root, "UIPopup_RewardResult", false);
}
IUIPopup* UIPopup_RewardCrystalResult::Build(eng::GameObject* root) {
  return BuildRewardResult<UIPopup_RewardCrystalResult>(root, "UIPopup_RewardCrystalResult", true);
}

// ---- store --------------------------------------------------------------------------------------------

void UIStore_Page::Update() {
  // Marking the page several times between two updates costs a single refresh.
  if (!m_dirtyInfo) return;
  m_dirtyInfo = false;
  Refresh();
}

void UIStore_Page::Refresh() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  const int left = user ? (m_crystal ? user->m_adsCrystalEnableCount : user->m_adsEnableCount) : 0;
  SetText(m_adsEnableCountLabel, std::to_string(left));
  // Despite its name, m_adsGetCoin is the "none left" text. It sits in the same place as the video
  // button, so exactly one of the two may be visible.
  SetActive(m_adsGetCoin, left <= 0);
  SetActive(m_videoButton, left > 0);
}

// Does no work on the pages itself: both are marked, the hidden one too, and bring their numbers
// up to date in their own Update.
void UIPopup_Store::UpdateDirtyInfo() {
  IUIPopup::UpdateDirtyInfo();
  if (UIStore_Coins* coins = m_storeCoins.Get()) coins->m_dirtyInfo = true;
  if (UIStore_Crystal* crystal = m_storeCrystal.Get()) crystal->m_dirtyInfo = true;
}

void UIPopup_Store::OnClick_Coins() {
  UIStore_Coins* coins = m_storeCoins.Get();
  // Does nothing if this page is already showing. Otherwise it shows this page and hides the
  // other, so one page is visible at a time.
  if (!coins || coins->gameObject()->activeSelf()) return;
  coins->gameObject()->SetActive(true);
  if (UIStore_Crystal* crystal = m_storeCrystal.Get()) crystal->gameObject()->SetActive(false);
}

void UIPopup_Store::OnClick_Crystal() {
  UIStore_Crystal* crystal = m_storeCrystal.Get();
  if (!crystal || crystal->gameObject()->activeSelf()) return;
  crystal->gameObject()->SetActive(true);
  if (UIStore_Coins* coins = m_storeCoins.Get()) coins->gameObject()->SetActive(false);
}

void UIPopup_Store::OnClick_GetFreeCoin() {
  Close(GetPopupType());
  ShowVideo(VideoType::REWARD_VIDEO_COIN);
}

void UIPopup_Store::OnClick_GetFreeCrystal() {
  Close(GetPopupType());
  ShowVideo(VideoType::REWARD_VIDEO_CRYSTAL);
}

void UIPopup_Store::OnClick_Close() { Close(GetPopupType()); }

namespace {

// Builds one page of the store for either currency. `watch` is the popup's handler for this page's
// video button, so it has to fit `crystal`, which sets the looks and the count that Refresh reads.
template <class Page>
Page* BuildStorePage(eng::GameObject* parent, const char* name, bool crystal, UIPopup_Store* popup,
                     void (UIPopup_Store::*watch)()) {
  eng::GameObject* object = Child(parent, name, {0.0f, 60.0f}, 1);
  auto* page = object->AddComponent<Page>();
  page->m_crystal = crystal;
  ui::Box* card = AddBox(object, "Card", {}, {520.0f, 440.0f}, crystal ? ui::Rgb(0xE3F2FD) : ui::Rgb(0xFFF6DA), 30.0f);
  card->gameObject()->depth = 0;
  AddIcon(object, "Icon", {0.0f, -110.0f}, 150.0f, crystal ? "crystal" : "coin");
  AddLabel(object, "Title", {0.0f, 10.0f}, {480.0f, 50.0f}, Txt(crystal ? "Lobby_FreeCrystals" : "Lobby_FreeCoins"), 34.0f,
           palette::kInk, true)
      ->gameObject()->depth = 2;
  ui::Button* watchButton = AddWide(object, "Btn_GetFree", {0.0f, 120.0f}, Txt("Btn_WatchVideo"), ui::ButtonStyle::Green);
  watchButton->icon = "icon_video";
  watchButton->gameObject()->depth = 2;
  watchButton->Bind(popup, watch);
  page->m_videoButton = watchButton->gameObject()->handle();
  ui::Box* badge = AddBox(watchButton->gameObject(), "AdsCount", {104.0f, -38.0f}, {44.0f, 44.0f}, ui::Rgb(0xFF4757), 22.0f);
  badge->gameObject()->depth = 5;
  page->m_adsEnableCountLabel =
      eng::HandleOf(AddLabel(badge->gameObject(), "Count", {}, {40.0f, 30.0f}, "0", 24.0f, Color::White(), true));
  ui::Label* none = AddLabel(object, "NoneLeft", {0.0f, 120.0f}, {480.0f, 50.0f}, Txt("Store_NoneLeft"), 28.0f,
                             palette::kInkSoft, true);
  none->gameObject()->depth = 2;
  page->m_adsGetCoin = none->gameObject()->handle();
  return page;
}

}  // namespace

IUIPopup* UIPopup_Store::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Store", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Store>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {620.0f, 760.0f}, Txt("Lobby_Store"), ui::Rgb(0xFFC83D));
  eng::GameObject* c = panel.content;
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Store::OnClick_Close);
  AddButton(c, "Btn_Coins", {-130.0f, -240.0f}, {240.0f, 76.0f}, Txt("Store_Coins"), ui::ButtonStyle::Yellow, 28.0f)
      ->Bind(popup, &UIPopup_Store::OnClick_Coins);
  AddButton(c, "Btn_Crystal", {130.0f, -240.0f}, {240.0f, 76.0f}, Txt("Store_Crystals"), ui::ButtonStyle::Blue, 28.0f)
      ->Bind(popup, &UIPopup_Store::OnClick_Crystal);
  popup->m_storeCoins = eng::HandleOf(
      BuildStorePage<UIStore_Coins>(c, "UIStore_Coins", false, popup, &UIPopup_Store::OnClick_GetFreeCoin));
  UIStore_Crystal* crystal =
      BuildStorePage<UIStore_Crystal>(c, "UIStore_Crystal", true, popup, &UIPopup_Store::OnClick_GetFreeCrystal);
  popup->m_storeCrystal = eng::HandleOf(crystal);
  // Both pages occupy the same spot, so one must start hidden; the store opens on coins.
  // OnClick_Crystal depends on this, as it ignores a page that is already active.
  crystal->gameObject()->SetActive(false);
  return popup;
}

// Hands over the builders without running them. The type in an entry must be the one its popup
// reports from GetPopupType, because the popups close themselves by that type; EndSpin likewise
// expects SPIN_RESULT to give a UIPopup_SpinResult.
void EconomyPopups::Register() {
  PopupCatalog::Add({POPUP_TYPE::DAILYBONUS, "UIPopup_DailyBonus", UIPopup_DailyBonus::Build});
  PopupCatalog::Add({POPUP_TYPE::SPIN, "UIPopup_Spin", UIPopup_Spin::Build});
  PopupCatalog::Add({POPUP_TYPE::SPIN_RESULT, "UIPopup_SpinResult", UIPopup_SpinResult::Build});
  PopupCatalog::Add({POPUP_TYPE::REWARD_RESULT, "UIPopup_RewardResult", UIPopup_RewardResult::Build});
  PopupCatalog::Add({POPUP_TYPE::REWARD_CRYSTAL_RESULT, "UIPopup_RewardCrystalResult", UIPopup_RewardCrystalResult::Build});
  PopupCatalog::Add({POPUP_TYPE::STORE, "UIPopup_Store", UIPopup_Store::Build});
}
