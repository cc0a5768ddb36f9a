#include "app/popup/popup_translator.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "app/popup/ui_popup_handler.h"
#include "app/view/view_kit.h"
#include "engine/game_object.h"
#include "ui/button.h"
#include "ui/controls.h"
#include "ui/label.h"

namespace {

// A text with placeholders ("Day {0}", "{0:n0} Coins"): its literal parts and, between them, the
// numbers of its placeholders.
struct Pattern {
  std::vector<std::string> literals;  // one more than the placeholders
  std::vector<int> slots;
  std::string newText;
};

// Splits a text at its placeholders; false when it has none or is not a clean pattern.
bool Split(const std::string& text, std::vector<std::string>& literals, std::vector<int>& slots) {
  literals.assign(1, std::string());
  slots.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      if (close == std::string::npos || close == i + 1 || text[i + 1] < '0' || text[i + 1] > '9') return false;
      slots.push_back(text[i + 1] - '0');
      literals.emplace_back();
      i = close;
    } else {
      literals.back() += text[i];
    }
  }
  return !slots.empty();
}

// The arguments of `text` when it is made from the pattern, by placeholder number.
bool Match(const Pattern& p, const std::string& text, std::vector<std::string>& args) {
  if (!text.starts_with(p.literals.front()) || !text.ends_with(p.literals.back())) return false;
  if (text.size() < p.literals.front().size() + p.literals.back().size()) return false;
  args.assign(10, std::string());
  std::size_t at = p.literals.front().size();
  const std::size_t end = text.size() - p.literals.back().size();
  for (std::size_t k = 0; k < p.slots.size(); ++k) {
    const bool last = k + 1 == p.slots.size();
    const std::size_t next = last ? end : text.find(p.literals[k + 1], at);
    if (next == std::string::npos || next > end || next == at) return false;  // every argument shows something
    args[static_cast<std::size_t>(p.slots[k])] = text.substr(at, next - at);
    at = next + (last ? 0 : p.literals[k + 1].size());
  }
  return true;
}

// The new pattern filled with the arguments (each placeholder takes its argument as it was shown).
std::string Fill(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    if (close != std::string::npos && i + 1 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
      out += args[static_cast<std::size_t>(pattern[i + 1] - '0')];
      i = close;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

struct Translation {
  std::unordered_map<std::string, std::string> newByOld;
  std::vector<Pattern> patterns;

  // Replaces `text` by its new-language text when it is an old-language text, or one made from an
  // old-language pattern.
  void Apply(std::string& text) const {
    if (text.empty()) return;
    if (const auto it = newByOld.find(text); it != newByOld.end()) {
      text = it->second;
      return;
    }
    std::vector<std::string> args;
    for (const Pattern& p : patterns) {
      if (Match(p, text, args)) {
        text = Fill(p.newText, args);
        return;
      }
    }
  }
};

void TranslateTree(eng::GameObject& object, const Translation& t) {
  for (ui::Label* l : object.GetComponentsInChildren<ui::Label>(true)) t.Apply(l->text);
  for (ui::Button* b : object.GetComponentsInChildren<ui::Button>(true)) t.Apply(b->text);
  for (AppView::PopupFrame* f : object.GetComponentsInChildren<AppView::PopupFrame>(true)) t.Apply(f->title);
  for (ui::TextInput* i : object.GetComponentsInChildren<ui::TextInput>(true)) t.Apply(i->placeholder);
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
  if (LocalizeManager* texts = LocalizeManager::Find(); texts && m_observer != 0) texts->RemoveObserver(m_observer);
}

void PopupTranslator::Retranslate() {
  const LocalizeManager* texts = LocalizeManager::Get();
  if (!texts || texts->cachedDict == m_shownTexts) return;
  // Old text -> new text. A text two keys share keeps the first key's new text. Texts with
  // placeholders match composed texts; patterns with little literal text ("{0}") match nothing.
  Translation t;
  for (const auto& [key, oldText] : m_shownTexts) {
    const auto now = texts->cachedDict.find(key);
    if (now == texts->cachedDict.end() || oldText.empty()) continue;
    t.newByOld.emplace(oldText, now->second);
    Pattern p;
    if (!Split(oldText, p.literals, p.slots)) continue;
    std::size_t literal = 0;
    for (const std::string& l : p.literals) literal += l.size();
    if (literal < 2) continue;
    std::vector<std::string> newLiterals;
    std::vector<int> newSlots;
    // Only when the new text uses no argument the old one lacks.
    if (Split(now->second, newLiterals, newSlots) &&
        !std::all_of(newSlots.begin(), newSlots.end(), [&](int s) {
          return std::find(p.slots.begin(), p.slots.end(), s) != p.slots.end();
        }))
      continue;
    p.newText = now->second;
    t.patterns.push_back(std::move(p));
  }
  // Longer patterns first: "Tomorrow: {0} Coins" before "{0} Coins".
  std::stable_sort(t.patterns.begin(), t.patterns.end(), [](const Pattern& a, const Pattern& b) {
    std::size_t la = 0, lb = 0;
    for (const auto& l : a.literals) la += l.size();
    for (const auto& l : b.literals) lb += l.size();
    return la > lb;
  });
  TranslateTree(*gameObject(), t);
  m_shownTexts = texts->cachedDict;
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    for (const auto& h : popups->m_popupList)
      if (IUIPopup* p = h.Get()) p->UpdateDirtyInfo();
  }
}
