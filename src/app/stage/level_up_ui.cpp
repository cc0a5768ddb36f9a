/*
 * Fills the level-up panel and switches it on or off through root, or through the component's own
 * object when root is unset. SetData does not open it, so the figures can be set well before Show.
 */
#include "app/stage/level_up_ui.h"

#include "data/localize_manager.h"
#include "app/stage/stage_widgets.h"
#include "engine/object_util.h"
#include "ui/label.h"
#include "util/string_util.h"

void UIPopup_LevelUp::SetData(int level, int exp) {
  shownLevel = level;
  shownExp = exp;
  const LocalizeManager* texts = LocalizeManager::Get();
  if (ui::Label* l = levelLabel.Get()) l->SetText(StringUtil::Format(texts->GetTXT("LevelUp_Level"), level));
  if (stage::LevelStar* s = star.Get()) s->level = level;
  if (ui::Label* l = expLabel.Get()) l->SetText(StringUtil::Format(texts->GetTXT("LevelUp_Exp"), exp));
}

void UIPopup_LevelUp::Show() {
  Util::SetActiveObject(root ? root.Get() : gameObject(), true);
}

void UIPopup_LevelUp::Close() { Util::SetActiveObject(root ? root.Get() : gameObject(), false); }

// Also false after Show while a parent object is inactive.
bool UIPopup_LevelUp::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  return r->activeInHierarchy();
}
