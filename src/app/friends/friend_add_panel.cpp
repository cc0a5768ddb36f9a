/*
 * Builds a hidden card over a popup's content and turns the number typed there into a friend
 * request. The component sits on the opening button, outside the panel it shows and hides, and
 * reaches the panel and its field through handles. Opening empties the field; sending closes the
 * panel only when the text passes the check, so a refused entry stays there to be corrected.
 */
#include "app/friends/friend_add_panel.h"

#include <charconv>

#include "app/popup/message_box.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/input.h"
#include "engine/object_util.h"
#include "net/channel_sender.h"
#include "ui/art/palette.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace {
// LocalizeManager must already exist when a text is asked for.
const std::string& Txt(std::string_view key) { return LocalizeManager::Get()->GetTXT(key); }
namespace palette = ui::art::palette;
}  // namespace

void FriendAddPanel::OnClick_AddFriend() {
  if (ui::TextInput* field = input.Get()) field->value.clear();
  Util::SetActiveObject(panel.Get(), true);
}

void FriendAddPanel::OnClick_Send() {
  const ui::TextInput* field = input.Get();
  const std::string text = field ? field->value : std::string();
  std::int32_t uid = 0;
  // The whole text must be a positive 32-bit number. "12a" stops at the letter, so end falls short
  // of the text's end; "9999999999" fits the field but is out of range; "-5" parses and fails the
  // uid test; a leading space or plus sign is an error to from_chars.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), uid);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || uid <= 0) {
    if (UIHandler_MsgBox* box = UIHandler_MsgBox::Get()) box->SetConfirmBox(Txt("Notice"), Txt("Friends_UserIdEmpty"), nullptr);
    return;
  }
  if (Channel_Sender* sender = Channel_Sender::Get()) sender->BUDDIES_REGIST_REQ(uid);
  // Closes without waiting for the server's answer.
  Util::SetActiveObject(panel.Get(), false);
}

void FriendAddPanel::OnClick_Cancel() { Util::SetActiveObject(panel.Get(), false); }

bool FriendAddPanel::IsShown() const {
  const eng::GameObject* p = panel.Get();
  // Also false when the popup around the panel is hidden, even if the panel itself was left on.
  return p && p->activeInHierarchy();
}

FriendAddPanel* FriendAddPanel::Build(eng::GameObject* content, Vec2 buttonPos, Vec2 buttonSize) {
  ui::Button* open =
      AppView::AddButton(content, "Btn_AddFriend", buttonPos, buttonSize, Txt("Friends_Add"), ui::ButtonStyle::Blue);
  auto* self = open->gameObject()->AddComponent<FriendAddPanel>();
  open->Bind(self, &FriendAddPanel::OnClick_AddFriend);

  // Over the whole popup: a dim that takes the taps, and the card.
  eng::GameObject* root = AppView::Child(content, "AddFriendPanel", {}, 20);
  ui::Box* dim = AppView::AddBox(root, "Dim", {}, {680.0f, 1100.0f}, Color{0.02f, 0.04f, 0.10f, 0.45f}, 30.0f);
  dim->gameObject()->AddComponent<eng::TapTarget>(eng::Rect::Centered(680.0f, 1100.0f));
  ui::Box* card = AppView::AddBox(root, "Card", {0.0f, -40.0f}, {560.0f, 420.0f}, Color::White(), 28.0f);
  eng::GameObject* c = card->gameObject();
  // Above the dim, so that the field and buttons get their taps before the dim's tap target.
  c->depth = 1;
  AppView::AddLabel(c, "Title", {0.0f, -160.0f}, {500.0f, 44.0f}, Txt("Friends_Add"), 32.0f, palette::kInk, true);
  ui::Label* hint = AppView::AddLabel(c, "Hint", {0.0f, -95.0f}, {500.0f, 70.0f}, Txt("Friends_AddById"), 24.0f,
                                      palette::kInkSoft, true);
  hint->overflow = ui::Label::Overflow::Wrap;
  auto* field = AppView::Child(c, "InputFriendId", {0.0f, 0.0f}, 1)->AddComponent<ui::TextInput>();
  field->size = {420.0f, 84.0f};
  // Ten characters hold the largest 32-bit id, 2147483647.
  field->maxLength = 10;
  field->placeholder = Txt("Friends_UserId");
  ui::Button* send = AppView::AddButton(c, "Btn_SendRequest", {110.0f, 130.0f}, {200.0f, 80.0f}, Txt("Friends_SendRequest"),
                                        ui::ButtonStyle::Green);
  send->Bind(self, &FriendAddPanel::OnClick_Send);
  ui::Button* cancel = AppView::AddButton(c, "Btn_CancelAdd", {-110.0f, 130.0f}, {200.0f, 80.0f}, Txt("Btn_Cancel"),
                                          ui::ButtonStyle::White);
  cancel->Bind(self, &FriendAddPanel::OnClick_Cancel);
  self->panel = root->handle();
  self->input = eng::HandleOf(field);
  // Hidden last, once the card is complete and the handles are taken; OnClick_AddFriend shows it.
  root->SetActive(false);
  return self;
}
