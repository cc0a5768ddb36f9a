/*
 * Builds the statistics and profile popups in code and connects their buttons and views to the
 * signed-in user's data. The static Build functions create the objects and store handles to them;
 * the texts, flags and pictures that depend on the user are filled in on opening. The profile
 * popup works on a draft, m_editInfo: taps on country and picture slots write to it, and Continue
 * checks it and sends it as a registration or an edit. Both selectors create their slots on first
 * use, so a highlight can be set only after InitData.
 */
#include "app/profile/profile_popups.h"

#include <algorithm>
#include <string>

#include "app/popup/message_box.h"
#include "app/profile/dice_face_chart.h"
#include "app/popup/popup_catalog.h"
#include "app/popup/ui_popup_handler.h"
#include "util/nickname_rules.h"
#include "app/room/main_user_data_info.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/tables/table_country.h"
#include "data/tables/table_picture.h"
#include "engine/input.h"
#include "engine/object_util.h"
#include "net/channel_sender.h"
#include "ui/art/palette.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/sprite.h"
#include "util/constants.h"
#include "util/string_util.h"

namespace {

using AppView::AddBox;
using AppView::AddButton;
using AppView::AddLabel;
using AppView::Child;
using AppView::AddProfilePicture;
namespace palette = ui::art::palette;

// The localization manager must exist before a popup is built or an error is shown. The text comes
// back by reference, without a copy.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }

// Returns void so that a handler can stop and report in one statement, "return ErrorBox(...)".
// With no message box available the handler still stops, just without a message.
void ErrorBox(std::string_view key) {
  if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(Txt("Error"), Txt(key), nullptr);
}

// Slots find the profile popup through the handler at the time of the tap instead of holding a
// handle to it. The dynamic_cast turns a missing popup into null as well, so callers need a single
// check.
UIPopup_SetProfile* OpenProfile() {
  UIPopupHandler* popups = UIPopupHandler::Get();
  return popups ? dynamic_cast<UIPopup_SetProfile*>(popups->GetOpenPopup(POPUP_TYPE::SET_PROFILE)) : nullptr;
}

// Ring colour of a picture that is not chosen; ShowSelected puts it back when the choice moves to
// another slot.
constexpr Color kRingColor = ui::Rgb(0xDDE2EE);

// Creates the sprite without a picture; spriteName is set later, once the country is known.
ui::Sprite* AddFlag(eng::GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
  auto* flag = Child(parent, name, position, 1)->AddComponent<ui::Sprite>();
  flag->size = size;
  return flag;
}

// The nickname can be typed only while registering: a locked field takes no taps and no focus.
void SetNicknameEditable(ui::TextInput& input, bool editable) {
  // Disabling the tap target below only prevents a new focus. A field that already has the focus
  // would go on taking keys, so the focus is dropped here.
  if (!editable) input.Unfocus();
  if (eng::TapTarget* tap = input.GetComponent<eng::TapTarget>()) tap->SetEnabled(editable);
}

// Cell and view sizes belong together: Build derives the position of the first cell from both, and
// the InitData methods size the slots from the cells. Five picture cells of 112 take 560 of the
// 580 wide view, so a wider cell also needs a new maxPerLine.
constexpr Vec2 kCountryCell{520.0f, 76.0f};
constexpr Vec2 kCountryView{540.0f, 720.0f};
constexpr Vec2 kPictureCell{112.0f, 112.0f};
constexpr Vec2 kPictureView{580.0f, 350.0f};

}  // namespace

// ---- UIPopup_Statistics -----------------------------------------------------------------------

float UIPopup_Statistics::ExpBarValue(int exp, int expMax) {
  // Without a level end there is nothing to divide by, so the bar stays empty.
  if (expMax <= 0) return 0.0f;
  // The casts come before the division because an integer division would give 0 for any unfinished
  // level: 150 of 600 must give 0.25. The clamp also turns a negative exp into 0, and 700 of 600
  // into a full bar.
  return std::clamp(static_cast<float>(exp) / static_cast<float>(expMax), 0.0f, 1.0f);
}

// Fills the views at once instead of waiting for Update, so the popup does not open with empty
// labels or the numbers of an earlier opening.
void UIPopup_Statistics::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  RefreshPlayerInfo();
}

// Turns any number of refresh requests since the last frame into one refresh. The flag is cleared
// first because RefreshPlayerInfo returns early without a user, and the request would otherwise be
// repeated every frame.
void UIPopup_Statistics::Update() {
  if (!m_dirtyInfo) return;
  m_dirtyInfo = false;
  RefreshPlayerInfo();
}

void UIPopup_Statistics::RefreshPlayerInfo() {
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (!user) return;
  // This record supplies picture, name and flag only. Its win and loss counts are 0, which is why
  // the counts below are read from the user object itself.
  m_myPlayer.SetInfo(user->GetUserInfoRecord());
  // Skips a label whose object is gone, so one missing view does not keep the others from being
  // filled.
  auto set = [](const eng::Handle<ui::Label>& label, const std::string& text) {
    if (ui::Label* l = label.Get()) l->SetText(text);
  };
  set(m_goldCount, StringUtil::Format(StringConst::MONEY_FORMAT, user->m_basicInfo.iGameMoney));
  set(m_level, StringUtil::Format(Txt("Profile_Level"), user->m_basicInfo.iLevel));
  set(m_userId, StringUtil::Format(Txt("Profile_UserId"), user->m_basicInfo.iUid));
  set(m_exp, StringUtil::Format("{0}/{1}", user->m_exp, user->m_expMaxThisLevel));
  set(m_vsComputerWin, std::to_string(user->iWinCountAI));
  set(m_vsComputerLose, std::to_string(user->iLoseCountAI));
  set(m_vsMultiWin, std::to_string(user->iWinCount));
  set(m_vsMultiLose, std::to_string(user->iLoseCount));
  if (ui::ProgressBar* bar = m_expBar.Get()) bar->SetValue(ExpBarValue(user->m_exp, user->m_expMaxThisLevel));
  if (DiceFaceChart* chart = m_diceChart.Get()) chart->ShowAccount(user->m_basicInfo.iUid);
  // A direct call, as on opening, also answers a pending request, so Update does not repeat the
  // work.
  m_dirtyInfo = false;
}

// Opens the profile popup without closing this one.
void UIPopup_Statistics::OnClick_EditProfile() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->OpenPopup(POPUP_TYPE::SET_PROFILE);
}

void UIPopup_Statistics::OnClick_Back() {
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

// Lays out the popup around the panel's centre, with y growing downwards, and keeps a handle to
// each view that RefreshPlayerInfo fills. The labels start empty or at "0", since no user data is
// read here.
IUIPopup* UIPopup_Statistics::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_Statistics", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_Statistics>();
  AppView::PopupPanel panel =
      AppView::BuildPopupPanel(object, {640.0f, 1180.0f}, Txt("Profile_Statistics"), ui::Rgb(0x9B51E0));
  eng::GameObject* c = panel.content;

  popup->m_myPlayer.m_picture = eng::HandleOf(AddProfilePicture(c, "Picture", {-190.0f, -230.0f}, 150.0f));
  ui::Label* nick = AddLabel(c, "NickName", {70.0f, -270.0f}, {360.0f, 50.0f}, "", 36.0f, palette::kInk, true);
  nick->gameObject()->depth = 1;
  popup->m_myPlayer.m_nickName = eng::HandleOf(nick);
  popup->m_myPlayer.m_nationFlag = eng::HandleOf(AddFlag(c, "Flag", {-40.0f, -210.0f}, {54.0f, 38.0f}));
  ui::Label* level = AddLabel(c, "Level", {100.0f, -210.0f}, {220.0f, 40.0f}, "", 30.0f, palette::kInk, true);
  level->gameObject()->depth = 1;
  popup->m_level = eng::HandleOf(level);
  ui::Label* userId = AddLabel(c, "UserId", {100.0f, -168.0f}, {260.0f, 30.0f}, "", 22.0f, palette::kInkSoft, true);
  userId->gameObject()->depth = 1;
  popup->m_userId = eng::HandleOf(userId);

  AddLabel(c, "ExpTitle", {0.0f, -120.0f}, {520.0f, 36.0f}, Txt("Profile_Experience"), 26.0f, palette::kInkSoft, true);
  auto* bar = Child(c, "ExpBar", {0.0f, -84.0f}, 1)->AddComponent<ui::ProgressBar>();
  bar->size = {520.0f, 34.0f};
  bar->backColor = ui::Rgb(0xE6E9F2);
  bar->fillColor = ui::Rgb(0x27AE60);
  popup->m_expBar = eng::HandleOf(bar);
  ui::Label* exp = AddLabel(c, "Exp", {0.0f, -84.0f}, {500.0f, 30.0f}, "", 22.0f, palette::kInk, true);
  // The text shares its position with the bar and needs the higher depth to stay readable over the
  // fill.
  exp->gameObject()->depth = 3;
  popup->m_exp = eng::HandleOf(exp);

  ui::Box* gold = AddBox(c, "GoldPill", {0.0f, -10.0f}, {300.0f, 56.0f}, ui::Rgb(0xFFC83D), 28.0f);
  ui::Label* goldCount = AddLabel(gold->gameObject(), "GoldCount", {20.0f, 0.0f}, {240.0f, 44.0f}, "", 30.0f,
                                  palette::kInk, true);
  auto* coin = Child(gold->gameObject(), "Coin", {-118.0f, 0.0f}, 1)->AddComponent<ui::Sprite>();
  coin->spriteName = "coin";
  coin->size = {44.0f, 44.0f};
  popup->m_goldCount = eng::HandleOf(goldCount);

  // Describes one win/loss card. The member pointers name the handles that receive its two labels,
  // so one loop builds both cards and a further card needs just a row and two handles.
  struct Row {
    const char* name;
    std::string_view title;
    float y;
    eng::Handle<ui::Label> UIPopup_Statistics::*win;
    eng::Handle<ui::Label> UIPopup_Statistics::*lose;
  };
  const Row rows[] = {
      {"VsComputer", "Profile_VsComputer", 90.0f, &UIPopup_Statistics::m_vsComputerWin,
       &UIPopup_Statistics::m_vsComputerLose},
      {"VsMulti", "Profile_Online", 200.0f, &UIPopup_Statistics::m_vsMultiWin, &UIPopup_Statistics::m_vsMultiLose},
  };
  for (const Row& row : rows) {
    ui::Box* card = AddBox(c, row.name, {0.0f, row.y}, {540.0f, 96.0f}, ui::Rgb(0xF4F6FB), 22.0f);
    eng::GameObject* g = card->gameObject();
    AddLabel(g, "Title", {-150.0f, 0.0f}, {220.0f, 40.0f}, Txt(row.title), 26.0f, palette::kInk, true)->gameObject()->depth = 1;
    AddLabel(g, "WinTitle", {40.0f, -22.0f}, {140.0f, 28.0f}, Txt("Profile_Wins"), 20.0f, palette::kInkSoft)->gameObject()->depth = 1;
    AddLabel(g, "LoseTitle", {180.0f, -22.0f}, {140.0f, 28.0f}, Txt("Profile_Losses"), 20.0f, palette::kInkSoft)->gameObject()->depth = 1;
    ui::Label* win = AddLabel(g, "Win", {40.0f, 14.0f}, {140.0f, 36.0f}, "0", 30.0f, ui::Rgb(0x27AE60), true);
    ui::Label* lose = AddLabel(g, "Lose", {180.0f, 14.0f}, {140.0f, 36.0f}, "0", 30.0f, ui::Rgb(0xEB5757), true);
    win->gameObject()->depth = 1;
    lose->gameObject()->depth = 1;
    // Stores the label in the popup member this row names, for example m_vsComputerWin for the
    // first card.
    popup->*row.win = eng::HandleOf(win);
    popup->*row.lose = eng::HandleOf(lose);
  }

  popup->m_diceChart = eng::HandleOf(DiceFaceChart::Build(c, {0.0f, 365.0f}));

  ui::Button* edit = AddButton(c, "Btn_EditProfile", {-140.0f, 530.0f}, {250.0f, 92.0f}, Txt("Profile_Edit"),
                               ui::ButtonStyle::Blue);
  edit->Bind(popup, &UIPopup_Statistics::OnClick_EditProfile);
  ui::Button* back = AddButton(c, "Btn_Back", {140.0f, 530.0f}, {250.0f, 92.0f}, Txt("Btn_Back"), ui::ButtonStyle::White);
  back->Bind(popup, &UIPopup_Statistics::OnClick_Back);
  // The panel's close button and the Back button share one handler, so both ways out behave alike.
  AppView::AddCloseButton(panel)->Bind(popup, &UIPopup_Statistics::OnClick_Back);
  return popup;
}

// ---- UIPopup_SetProfile -----------------------------------------------------------------------

bool UIPopup_SetProfile::IsRegistration() {
  // A missing user object counts as a registration. Callers rely on the reverse: when this answers
  // false, MainUserDataInfo::Get() is not null and may be used unchecked. The answer is worked out
  // on each call, so the back key starts to close the popup as soon as a nickname is stored.
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  return !user || user->m_basicInfo.szNickname.empty();
}

bool UIPopup_SetProfile::EnableCloseWithBackButton() const { return !IsRegistration(); }

// Fills the draft for one of the two modes first, then passes its values to the selectors and the
// preview. That order matters, because the three calls at the end read m_editInfo.
void UIPopup_SetProfile::OnOpenPopup(OnCloseCallback callback) {
  IUIPopup::OnOpenPopup(std::move(callback));
  // Starts from an empty record so that choices from an earlier opening that were never sent do
  // not reappear.
  m_editInfo = USER_BASIC_INFO{};
  ui::TextInput* input = m_inputNickName.Get();
  const MainUserDataInfo* user = MainUserDataInfo::Get();
  if (IsRegistration()) {
    if (input) {
      input->value.clear();
      SetNicknameEditable(*input, true);
    }
    // Stands for "no country chosen yet": OnClick_Continue refuses this code, so a new user has to
    // pick one.
    m_editInfo.szNationCode = std::string(StringConst::UN);
    m_editInfo.szPicUrl.clear();
    // The preview shows a picture from the start: it is the chosen one (the first of the table), so
    // the registration never asks for a picture it already shows.
    m_editInfo.bAvatarIcon = 0;
    if (const Table_Picture* pictures = Table_Picture::Get()) {
      for (const PictureInfo& info : pictures->GetPictureList()) {
        // Number 0 means no picture from the table, so it cannot be the default. With the numbers
        // 0, 3, 5 the draft gets 3.
        if (info.Index > 0) {
          m_editInfo.bAvatarIcon = static_cast<std::uint8_t>(info.Index);
          break;
        }
      }
    }
    Util::SetActiveObject(m_backButton.Get(), false);
    // With the Back button hidden, Continue moves to the middle. The other branch puts it back at
    // 150, the place Build gives it beside Back.
    if (eng::GameObject* next = m_continueButton.Get()) next->localPosition.x = 0.0f;
  } else {
    // Needs no null check, since IsRegistration answers true when there is no user.
    const USER_BASIC_INFO& stored = user->m_basicInfo;
    if (input) {
      input->value = stored.szNickname;
      SetNicknameEditable(*input, false);
    }
    m_editInfo.iUid = stored.iUid;
    m_editInfo.szNickname = stored.szNickname;
    m_editInfo.szNationCode = stored.szNationCode;
    m_editInfo.szPicUrl = stored.szPicUrl;
    m_editInfo.bAvatarIcon = stored.bAvatarIcon;
    Util::SetActiveObject(m_backButton.Get(), true);
    if (eng::GameObject* next = m_continueButton.Get()) next->localPosition.x = 150.0f;
  }
  // Keeps the list hidden, but creates its rows on the first opening and highlights the draft's
  // country.
  if (UISelectCountryCom* countries = m_selectCountryCom.Get()) countries->OpenPopup(false, m_editInfo.szNationCode);
  SelectPicture(m_editInfo.bAvatarIcon);
  SelectedCountry(m_editInfo.szNationCode);
}

// Used both on opening and for a tap on a slot: stores the number in the draft, moves the ring and
// updates the preview. Nothing is sent until Continue.
void UIPopup_SetProfile::SelectPicture(int number) {
  m_editInfo.bAvatarIcon = static_cast<std::uint8_t>(number);
  if (UISelectPictureCom* pictures = m_selectPictureCom.Get()) {
    // Must come before ShowSelected, which can colour only slots that exist. Later calls return at
    // once.
    pictures->InitData();
    pictures->ShowSelected(number);
  }
  const std::string picture = PlayerSlotInfo::AvatarPicture(number);
  // A number without a picture name leaves the preview as it is.
  if (ui::Texture* view = m_picture.Get(); view && !picture.empty()) view->imageId = picture;
}

void UIPopup_SetProfile::SelectedCountry(const std::string& code) {
  // On opening, code refers to this very field; assigning a std::string to itself leaves it
  // unchanged.
  m_editInfo.szNationCode = code;
  const Table_Country* table = Table_Country::Get();
  const CountryInfo* country = table ? table->GetCountryInfo(code) : nullptr;
  // For a code the table does not know, the draft keeps the code while the name and flag on screen
  // stay as they were.
  if (!country) return;
  if (ui::Label* name = m_countryName.Get()) name->SetText(country->GetCountryName());
  if (ui::Sprite* flag = m_countryFlag.Get()) flag->spriteName = country->GetCountryFlag();
}

// Checks the draft in the order name, picture, country, then the nickname rules, and shows just
// the first problem found. Nothing here closes the popup, not even after a request is sent.
void UIPopup_SetProfile::OnClick_Continue() {
  const ui::TextInput* input = m_inputNickName.Get();
  // A missing input field reads as an empty name and ends in the NickName_Empty message below.
  const std::string typed = input ? input->value : std::string();
  const bool registration = IsRegistration();
  // The nickname is checked as the server checks it, so a refused name is never sent.
  const std::string nickname = registration ? NicknameRules::Trim(typed) : typed;
  if (nickname.empty()) return ErrorBox("NickName_Empty");
  // Number 0 is accepted when a picture URL is present, as a stored profile may have one instead
  // of a table picture.
  if (m_editInfo.bAvatarIcon == 0 && m_editInfo.szPicUrl.empty()) return ErrorBox("Picture_Empty");
  if (m_editInfo.szNationCode.empty() || m_editInfo.szNationCode == StringConst::UN) return ErrorBox("NationalFlag_Empty");
  if (registration) {
    // Trimming turns " Al " into "Al", whose 2 characters pass; "A" gets past the empty test above
    // but fails here on the minimum length. An edit skips this check because its name is the
    // stored one and the field is locked.
    if (const std::optional<std::string_view> fault = NicknameRules::Check(nickname)) return ErrorBox(*fault);
  }
  m_editInfo.szNickname = nickname;
  Channel_Sender* sender = Channel_Sender::Get();
  if (!sender) return;
  if (registration) {
    sender->MEMBER_REGIST_REQ(m_editInfo);
    return;
  }
  // Get() cannot be null here: registration was false, which requires a user object.
  const USER_BASIC_INFO& stored = MainUserDataInfo::Get()->m_basicInfo;
  // With country and picture unchanged there is nothing to edit, so no request goes out. The name
  // needs no comparison because it is locked in this mode.
  if (m_editInfo.szNationCode == stored.szNationCode && m_editInfo.bAvatarIcon == stored.bAvatarIcon) return;
  m_editInfo.iUid = stored.iUid;
  sender->MEMBER_EDIT_REQ(m_editInfo);
}

void UIPopup_SetProfile::OnClick_Back() {
  // Hides the country list before closing, so it does not lie over the profile at the next
  // opening.
  if (UISelectCountryCom* countries = m_selectCountryCom.Get()) countries->OpenPopup(false, m_editInfo.szNationCode);
  if (UIPopupHandler* popups = UIPopupHandler::Get()) popups->ClosePopup(GetPopupType());
}

void UIPopup_SetProfile::OnClick_SelectFlag() {
  // Passing the draft's code highlights the current choice when the list appears.
  if (UISelectCountryCom* countries = m_selectCountryCom.Get()) countries->OpenPopup(true, m_editInfo.szNationCode);
}

IUIPopup* UIPopup_SetProfile::Build(eng::GameObject* root) {
  eng::GameObject* object = Child(root, "UIPopup_SetProfile", AppView::kScreenCenter);
  auto* popup = object->AddComponent<UIPopup_SetProfile>();
  AppView::PopupPanel panel = AppView::BuildPopupPanel(object, {660.0f, 1060.0f}, Txt("Profile_Title"), ui::Rgb(0x2F80ED));
  eng::GameObject* c = panel.content;

  popup->m_picture = eng::HandleOf(AddProfilePicture(c, "Picture", {-180.0f, -296.0f}, 160.0f));
  popup->m_countryFlag = eng::HandleOf(AddFlag(c, "CountryFlag", {-10.0f, -336.0f}, {64.0f, 44.0f}));
  ui::Label* countryName = AddLabel(c, "CountryName", {150.0f, -336.0f}, {240.0f, 40.0f}, "", 26.0f, palette::kInk, true,
                                    ui::HAlign::Left);
  countryName->gameObject()->depth = 1;
  popup->m_countryName = eng::HandleOf(countryName);
  ui::Button* selectFlag = AddButton(c, "Btn_SelectFlag", {90.0f, -262.0f}, {300.0f, 70.0f}, Txt("Profile_SelectCountry"),
                                     ui::ButtonStyle::Yellow, 26.0f);
  selectFlag->Bind(popup, &UIPopup_SetProfile::OnClick_SelectFlag);

  AddLabel(c, "NickNameTitle", {0.0f, -176.0f}, {560.0f, 36.0f}, Txt("Profile_Nickname"), 26.0f, palette::kInkSoft, true);
  auto* input = Child(c, "InputNickName", {0.0f, -118.0f}, 1)->AddComponent<ui::TextInput>();
  input->size = {540.0f, 80.0f};
  input->maxLength = 24;  // room for surrounding blanks; the rules limit the name itself
  input->placeholder = Txt("Profile_Nickname");
  popup->m_inputNickName = eng::HandleOf(input);

  AddLabel(c, "PictureTitle", {0.0f, -44.0f}, {560.0f, 36.0f}, Txt("Profile_Picture"), 26.0f, palette::kInkSoft, true);
  eng::GameObject* pictureObject = Child(c, "SelectPicture", {0.0f, 160.0f}, 1);
  auto* pictures = pictureObject->AddComponent<UISelectPictureCom>();
  auto* scroll = pictureObject->AddComponent<ui::ScrollView>();
  scroll->size = kPictureView;
  scroll->padding = 4.0f;
  // Centre of the first cell, measured from the middle of the view: x is -290 + 56 + 10 = -224 and
  // y is -175 + 56 + 8 = -111. The fifth cell is then centred at 224, which leaves 10 free on both
  // sides.
  eng::GameObject* cells = Child(scroll->content(), "Cells",
                                 {-kPictureView.x * 0.5f + kPictureCell.x * 0.5f + 10.0f,
                                  -kPictureView.y * 0.5f + kPictureCell.y * 0.5f + 8.0f});
  auto* grid = cells->AddComponent<ui::Grid>();
  grid->arrangement = ui::Grid::Arrangement::Horizontal;
  grid->cellSize = kPictureCell;
  grid->maxPerLine = 5;
  pictures->m_scrollView = eng::HandleOf(scroll);
  pictures->m_grid = eng::HandleOf(grid);
  popup->m_selectPictureCom = eng::HandleOf(pictures);

  ui::Button* back = AddButton(c, "Btn_Back", {-150.0f, 430.0f}, {250.0f, 92.0f}, Txt("Btn_Back"), ui::ButtonStyle::White);
  back->Bind(popup, &UIPopup_SetProfile::OnClick_Back);
  // Keeps the object rather than the button, because OnOpenPopup shows, hides or moves the whole
  // object.
  popup->m_backButton = back->gameObject()->handle();
  ui::Button* next = AddButton(c, "Btn_Continue", {150.0f, 430.0f}, {250.0f, 92.0f}, Txt("Btn_Continue"),
                               ui::ButtonStyle::Green, 32.0f);
  next->Bind(popup, &UIPopup_SetProfile::OnClick_Continue);
  popup->m_continueButton = next->gameObject()->handle();

  // The country list, over the popup's content while open.
  eng::GameObject* countryObject = Child(c, "SelectCountry", {0.0f, 40.0f}, 50);
  auto* countries = countryObject->AddComponent<UISelectCountryCom>();
  ui::Box* sheet = AddBox(countryObject, "Sheet", {}, {600.0f, 860.0f}, Color::White(), 28.0f);
  sheet->borderColor = ui::Rgb(0xD8DCE3);
  sheet->borderWidth = 3.0f;
  sheet->shadowColor = palette::kShadow;
  AddLabel(countryObject, "Title", {0.0f, -390.0f}, {540.0f, 44.0f}, Txt("Profile_Country"), 32.0f, palette::kInk, true)
      ->gameObject()
      ->depth = 1;
  eng::GameObject* listObject = Child(countryObject, "List", {0.0f, 20.0f}, 2);
  auto* list = listObject->AddComponent<ui::ScrollView>();
  list->size = kCountryView;
  list->padding = 4.0f;
  // Centre of the first row: -360 + 38 = -322, so its top edge meets the top of the view.
  eng::GameObject* rows = Child(list->content(), "Rows", {0.0f, -kCountryView.y * 0.5f + kCountryCell.y * 0.5f});
  auto* rowGrid = rows->AddComponent<ui::Grid>();
  rowGrid->arrangement = ui::Grid::Arrangement::Vertical;
  rowGrid->cellSize = kCountryCell;
  countries->m_scrollView = eng::HandleOf(list);
  countries->m_grid = eng::HandleOf(rowGrid);
  popup->m_selectCountryCom = eng::HandleOf(countries);
  // Stays hidden until OnClick_SelectFlag opens it; otherwise the sheet would cover the profile.
  countryObject->SetActive(false);
  return popup;
}

// ---- Country selector -------------------------------------------------------------------------

void UICountrySlot::SetSelected(bool selected) {
  // The two boxes lie on top of each other with their own name labels, so exactly one of them may
  // be active.
  Util::SetActiveObject(m_selectOn.Get(), selected);
  Util::SetActiveObject(m_selectOff.Get(), !selected);
}

void UICountrySlot::OnClick_FlagSlot() {
  // The selector moves the highlight and hides itself first; then the profile takes the code into
  // its draft and shows the name and flag.
  if (UISelectCountryCom* selector = m_selector.Get()) selector->SelectedCountry(true, m_countryCode);
  if (UIPopup_SetProfile* profile = OpenProfile()) profile->SelectedCountry(m_countryCode);
}

void UISelectCountryCom::InitData() {
  // OpenPopup comes through here on every call. Without this guard each one would add another full
  // set of rows.
  if (m_initData) return;
  m_initData = true;
  ui::Grid* grid = m_grid.Get();
  const Table_Country* table = Table_Country::Get();
  if (!grid || !table) return;
  for (const CountryInfo& country : table->GetCountryList()) {
    eng::GameObject* row = Child(grid->gameObject(), "Country_" + country.CountryCode, {}, 1);
    auto* slot = row->AddComponent<UICountrySlot>();
    slot->m_countryCode = country.CountryCode;
    // Lets a tapped row reach the selector that owns it.
    slot->m_selector = eng::HandleOf(this);
    const Vec2 size{kCountryCell.x - 12.0f, kCountryCell.y - 10.0f};
    ui::Box* off = AddBox(row, "Off", {}, size, ui::Rgb(0xF4F6FB), 18.0f);
    ui::Box* on = AddBox(row, "On", {}, size, ui::Rgb(0x2F80ED), 18.0f);
    ui::Label* nameOff = AddLabel(off->gameObject(), "Name", {40.0f, 0.0f}, {380.0f, 40.0f}, country.GetCountryName(),
                                  26.0f, palette::kInk, false, ui::HAlign::Left);
    ui::Label* nameOn = AddLabel(on->gameObject(), "Name", {40.0f, 0.0f}, {380.0f, 40.0f}, country.GetCountryName(),
                                 26.0f, Color::White(), true, ui::HAlign::Left);
    // The flag belongs to the row rather than to one of the two boxes, so it is visible in both
    // states. Its depth of 3 keeps it above them, and the unstyled button at 5 takes taps over the
    // whole row.
    ui::Sprite* flag = AddFlag(row, "Flag", {-200.0f, 0.0f}, {60.0f, 42.0f});
    flag->spriteName = country.GetCountryFlag();
    flag->gameObject()->depth = 3;
    ui::Button* button = AddButton(row, "Btn", {}, size, "", ui::ButtonStyle::None);
    button->gameObject()->depth = 5;
    button->Bind(slot, &UICountrySlot::OnClick_FlagSlot);
    slot->m_flagTexture = eng::HandleOf(flag);
    slot->m_countryNameOn = eng::HandleOf(nameOn);
    slot->m_countryNameOff = eng::HandleOf(nameOff);
    slot->m_selectOn = on->gameObject()->handle();
    slot->m_selectOff = off->gameObject()->handle();
    slot->SetSelected(false);
    m_countrySlotList.push_back(eng::HandleOf(slot));
  }
  // The rows are all created at the same position; the grid spreads them out once the last one is
  // added.
  grid->Reposition();
}

// Shows or hides the list and highlights the row of that code. InitData runs before the highlight
// because it creates the rows, even while the list is hidden.
void UISelectCountryCom::OpenPopup(bool show, const std::string& code) {
  Util::SetActiveObject(gameObject(), show);
  InitData();
  SelectedCountry(false, code);
}

void UISelectCountryCom::SelectedCountry(bool close, const std::string& code) {
  const Table_Country* table = Table_Country::Get();
  // An unknown code changes nothing: the old highlight remains and the list stays open even when
  // close is true.
  if (!table || !table->GetCountryInfo(code)) return;
  for (const eng::Handle<UICountrySlot>& handle : m_countrySlotList) {
    if (UICountrySlot* slot = handle.Get()) slot->SetSelected(slot->m_countryCode == code);
  }
  if (close) Util::SetActiveObject(gameObject(), false);
}

// ---- Picture selector -------------------------------------------------------------------------

void UIPictureSlot::OnClick_PictureSlot() {
  // A slot that was never given a number still has 0, which is not a picture that can be chosen.
  if (m_index <= 0) return;
  if (UIPopup_SetProfile* profile = OpenProfile()) profile->SelectPicture(static_cast<std::uint8_t>(m_index));
}

void UISelectPictureCom::InitData() {
  if (m_initData) return;
  m_initData = true;
  ui::Grid* grid = m_grid.Get();
  const Table_Picture* table = Table_Picture::Get();
  if (!grid || !table) return;
  for (const PictureInfo& info : table->GetPictureList()) {
    // Skips number 0, so a profile without a table picture matches no slot and shows no ring as
    // chosen.
    if (info.Index <= 0) continue;
    eng::GameObject* cell = Child(grid->gameObject(), "Pic_" + std::to_string(info.Index), {}, 1);
    auto* slot = cell->AddComponent<UIPictureSlot>();
    slot->m_index = info.Index;
    ui::Texture* picture = AddProfilePicture(cell, "Picture", {}, kPictureCell.x - 24.0f);
    // AddProfilePicture returns the inner texture; the ring is the box on its parent object.
    slot->m_ring = eng::HandleOf(picture->gameObject()->parent()->GetComponent<ui::Box>());
    picture->imageId = info.GetPicture();
    ui::Button* button = AddButton(cell, "Btn", {}, kPictureCell, "", ui::ButtonStyle::None);
    button->gameObject()->depth = 5;
    button->Bind(slot, &UIPictureSlot::OnClick_PictureSlot);
    slot->m_picTexture = eng::HandleOf(picture);
    m_pictureSlotList.push_back(eng::HandleOf(slot));
  }
  grid->Reposition();
  // Scrolls to the start after the grid has placed the cells. This happens once, so later choices
  // leave the scroll position alone.
  if (ui::ScrollView* scroll = m_scrollView.Get()) scroll->ResetPosition();
}

// Recolours every slot instead of remembering the previous one, so exactly the slots with this
// number end up blue. Number 0 leaves all rings in the idle colour.
void UISelectPictureCom::ShowSelected(int number) {
  for (const eng::Handle<UIPictureSlot>& handle : m_pictureSlotList) {
    UIPictureSlot* slot = handle.Get();
    ui::Box* ring = slot ? slot->m_ring.Get() : nullptr;
    if (ring) ring->color = slot->m_index == number ? ui::Rgb(0x2F80ED) : kRingColor;
  }
}

// Ties each popup type to its object name and Build function. Without these entries the catalog
// has no builder from here for either type.
void ProfilePopups::Register() {
  PopupCatalog::Add({POPUP_TYPE::STATISTICS, "UIPopup_Statistics", &UIPopup_Statistics::Build});
  PopupCatalog::Add({POPUP_TYPE::SET_PROFILE, "UIPopup_SetProfile", &UIPopup_SetProfile::Build});
}
