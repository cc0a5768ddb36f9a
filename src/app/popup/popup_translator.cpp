#include "app/popup/popup_translator.h"

#include <unordered_map>
#include <vector>

#include "app/popup/ui_popup_handler.h"
#include "app/view/view_kit.h"
#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace {

// Replaces `text` by its new-language text when it is an old-language text.
void Translate(std::string& text, const std::unordered_map<std::string, std::string>& newByOld) {
  if (text.empty()) return;
  if (const auto it = newByOld.find(text); it != newByOld.end()) text = it->second;
}

void TranslateTree(eng::GameObject& object, const std::unordered_map<std::string, std::string>& newByOld) {
  for (ui::Label* l : object.GetComponentsInChildren<ui::Label>(true)) Translate(l->text, newByOld);
  for (ui::Button* b : object.GetComponentsInChildren<ui::Button>(true)) Translate(b->text, newByOld);
  for (AppView::PopupFrame* f : object.GetComponentsInChildren<AppView::PopupFrame>(true)) Translate(f->title, newByOld);
  for (ui::TextInput* t : object.GetComponentsInChildren<ui::TextInput>(true)) Translate(t->placeholder, newByOld);
}

}  // namespace

void PopupTranslator::Awake() {
  LocalizeManager* texts = LocalizeManager::Get();
  if (!texts) return;
  m_shownTexts = texts->cachedDict;
  const eng::Handle<PopupTranslator> self = eng::HandleOf(this);
  m_observer = texts->AddObserver([self] {
    if (PopupTranslator* t = self.Get()) t->Retranslate();
  });
}

void PopupTranslator::OnDestroy() {
  if (LocalizeManager* texts = LocalizeManager::instance(); texts && m_observer != 0) texts->RemoveObserver(m_observer);
}

void PopupTranslator::Retranslate() {
  const LocalizeManager* texts = LocalizeManager::Get();
  if (!texts || texts->cachedDict == m_shownTexts) return;
  // Old text -> new text. A text two keys share keeps the first key's new text.
  std::unordered_map<std::string, std::string> newByOld;
  for (const auto& [key, oldText] : m_shownTexts) {
    const auto now = texts->cachedDict.find(key);
    if (now != texts->cachedDict.end() && !oldText.empty()) newByOld.emplace(oldText, now->second);
  }
  TranslateTree(*gameObject(), newByOld);
  m_shownTexts = texts->cachedDict;
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    for (const auto& h : popups->m_popupList)
      if (IUIPopup* p = h.Get()) p->UpdateDirtyInfo();
  }
}
