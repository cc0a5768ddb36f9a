#pragma once

// The saved pass-and-play games (LOADGAME_LOCAL): one row per save with its name, date and player
// count; a row continues or deletes its save.

#include <string>
#include <vector>

#include "app/popup/ui_popup.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "match/save/save_format.h"

namespace ui {
class Label;
class Grid;
class Sprite;
class ScrollView;
}  // namespace ui

class UIPopup_LoadGame_Local;

class UILoadGameCom : public eng::Component {
 public:
  eng::Handle<ui::Label> m_nameLabel;
  eng::Handle<ui::Label> m_dateLabel;
  eng::Handle<ui::Label> m_playerCountLabel;
  eng::Handle<ui::Sprite> m_dieSprite;  // the face thrown and waiting for its marker, if any
  eng::Handle<UIPopup_LoadGame_Local> m_owner;
  SaveDataFormat m_data;

  // Shows a save: name, date, "{0} Players" with the seats that are not empty, and the die face the
  // player on turn had thrown when it was saved (none when that player was still to roll).
  void SetData(const SaveDataFormat& data);
  void OnClick_Load();
  void OnClick_Delete();

  // Seats of a save whose user id is not the empty seat's.
  static int PlayerCount(const SaveDataFormat& data);
};

class UIPopup_LoadGame_Local : public IUIPopup {
 public:
  eng::Handle<ui::ScrollView> m_scrollView;
  eng::Handle<ui::Grid> m_grid;
  std::vector<eng::Handle<UILoadGameCom>> m_rows;  // made from the row template, never removed
  eng::Handle<ui::Label> m_notice;  // no saves yet, or the index could not be read

  POPUP_TYPE GetPopupType() const override { return POPUP_TYPE::LOADGAME_LOCAL; }
  // Every showing reads the index again.
  void OnEnable() override;
  void Update() override;
  void OnClick_Close();

  // Rebuilds the rows from the index: adds rows until there is one per save, fills them in order,
  // hides the rest and lays out the list.
  void RefreshList();
  // Continues a save; a save whose board state cannot be read is reported and stays listed.
  void LoadSave(const SaveDataFormat& data);
  void DeleteSave(const SaveDataFormat& data);

  // The rows shown now.
  int visibleRowCount() const;

  static IUIPopup* Build(eng::GameObject* root);

 private:
  UILoadGameCom* AddRow();
};
