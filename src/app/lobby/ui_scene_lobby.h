#pragma once

// The lobby screen: the user's player slot, coins, crystals, level, the counters of free coin videos
// and free spins, the friends badge, and the buttons of the lobby operations.

#include "app/room/player_slot_info.h"
#include "app/scene/ui_scene.h"
#include "engine/game_object.h"
#include "engine/handle.h"

namespace ui {
class Label;
namespace art {
class MarkerBody;
}
}  // namespace ui

class Scene_Lobby;
class InviteRequestCom;

class UIScene_Lobby : public IUIScene {
 public:
  PlayerSlotInfo m_myPlayer;
  eng::Handle<ui::Label> m_diaCount;
  eng::Handle<ui::Label> m_goldCount;
  eng::Handle<ui::Label> m_adCount;    // its parent badge is shown while the count is above 0
  eng::Handle<ui::Label> m_spinCount;  // the same
  eng::Handle<ui::Label> m_level;
  eng::Handle<eng::GameObject> m_friendNewAalam;
  eng::Handle<InviteRequestCom> m_inviteRequest;  // the banner of invitations and friend requests
  eng::Handle<ui::art::MarkerBody> m_heroMarker;  // the user's character, wearing the worn accessories
  bool m_dirtyProfileInfo = false;
  bool m_dirtyPlayerInfo = false;

  void MarkProfileDirty() override { m_dirtyProfileInfo = true; }
  void MarkPlayerInfoDirty() override { m_dirtyPlayerInfo = true; }

  // Fills the player slot from the user's record.
  void RefreshProfile();
  // Level, coins and crystals (with thousands separators) and the two counters.
  void RefreshNumbers();

  void Start() override;
  void Update() override;

  // Builds the lobby screen under `parent` with every button bound to the scene's operations.
  static UIScene_Lobby* Build(eng::GameObject* parent, Scene_Lobby* scene);
};
