/*
 * Asks for a save name and ends in one of three ways: back to the match, straight to the lobby, or
 * saved and then to the lobby after a short wait. A successful save sets m_saved, which from then
 * on makes the Yes, No and Back handlers do nothing, so that the waiting routine alone changes the
 * scene. Show clears that flag along with the old texts, so a prompt that is opened again has to
 * go through it.
 */
#include "app/stage/save_game_popup.h"

#include "app/stage/scene_stage.h"

#include <chrono>

#include "app/scene/scene_control_manager.h"
#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "match/ingame_manager.h"
#include "match/save/save_manager.h"
#include "match/save/saved_match.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "util/string_util.h"

void SaveGamePopup::Show() {
  if (ui::TextInput* in = input.Get()) {
    // The date is only a suggestion: a tap selects it, so a typed name replaces it.
    in->value = SaveManager::FormatSaveDate(std::chrono::system_clock::now());
    in->presetValue = in->value;
  }
  if (ui::Label* l = errorLabel.Get()) l->SetText("");
  if (ui::Label* l = noteLabel.Get()) l->SetText("");
  m_saved = false;
  Util::SetActiveObject(root ? root.Get() : gameObject(), true);
}

void SaveGamePopup::Hide() { Util::SetActiveObject(root ? root.Get() : gameObject(), false); }

bool SaveGamePopup::IsShown() const {
  const eng::GameObject* r = root ? root.Get() : gameObject();
  return r->activeInHierarchy();
}

void SaveGamePopup::OnClick_Yes() {
  // A second tap during the wait would save the match again and start a second routine.
  if (m_saved) return;
  // The match of the stage this prompt belongs to.
  Scene_Stage* stage = Scene_Stage::Current();
  if (IngameManager* match = stage ? stage->match() : nullptr) {
    std::string error;
    const std::string name = input ? input->value : std::string();
    // Spaces and tabs alone count as no name: "  " is refused, while " a " passes and is handed on
    // with its spaces.
    if (name.find_first_not_of(" \t") == std::string::npos) {
      if (ui::Label* l = errorLabel.Get()) l->SetText(LocalizeManager::Get()->GetTXT("Save_NameEmpty"));
      return;
    }
    if (!SavedMatch::SaveRunningMatch(SaveManager::Get(), *match, name, &error)) {
      // Leaving now would lose the match: stay, say why, and let the player choose No.
      if (ui::Label* l = errorLabel.Get())
        l->SetText(StringUtil::Format(LocalizeManager::Get()->GetTXT("Save_FailedReason"), error));
      return;
    }
    // Saved: say so, then leave.
    m_saved = true;
    if (ui::Label* l = errorLabel.Get()) l->SetText("");
    if (ui::Label* l = noteLabel.Get()) l->SetText(LocalizeManager::Get()->GetTXT("Save_Done"));
    StartRoutine(GoToLobbyAfterSaved());
    return;
  }
  // Reached only without a stage or a match: there is nothing to save, so Yes just leaves.
  Hide();
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

eng::Routine SaveGamePopup::GoToLobbyAfterSaved() {
  // Hiding and leaving both come after the 0.8 seconds, or the "Saved" text would never be seen.
  co_await eng::Wait(kSavedShowSeconds);
  Hide();
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

void SaveGamePopup::OnClick_No() {
  if (m_saved) return;
  Hide();
  SceneControlManager::Get()->ChangeScene(SCENE_TYPE::Scene_Lobby);
}

void SaveGamePopup::OnClick_Back() {
  if (!m_saved) Hide();
}

void SaveGamePopup::OnNameLimitReached() {
  const ui::TextInput* in = input.Get();
  if (ui::Label* l = noteLabel.Get(); l && in)
    l->SetText(StringUtil::Format(LocalizeManager::Get()->GetTXT("Save_NameCut"), static_cast<int>(in->maxLength)));
}
