#pragma once

// The lobby scene: its entry steps and one operation per lobby button.

#include "app/scene/base_scene.h"
#include "engine/handle.h"

class UIScene_Lobby;

class Scene_Lobby : public IBaseScene {
 public:
  enum class STATE { FIRST = 0, WAIT_NEXT = 1 };

  STATE state = STATE::FIRST;
  eng::Handle<UIScene_Lobby> m_lobbyUI;

  SCENE_TYPE GetSceneType() const override { return SCENE_TYPE::Scene_Lobby; }
  // Starts the lobby music.
  void EnterScene() override;
  // Stops the lobby music.
  void ExitScene() override;
  void Update() override;
  void OnDestroy() override;

  void OnClick_GameExit();
  void OnClick_FriendsInfo();
  void OnClick_EditProfile();
  void OnClick_PlayAI();
  void OnClick_PlayLocal();
  void OnClick_PlayOnline();
  void OnClick_PlayFriend();
  void OnClick_EquipShop();
  void OnClick_EquipInven();
  // The game service's achievements and leaderboard.
  void OnClick_Achievements();
  // The free-coin video.
  void OnClick_RewardVideo();
  // Whether the online entries can be used now: signed in on a live connection. Otherwise it says
  // that the entry needs a connection and offers to connect (false).
  static bool RequireConnection();
  // The short notice of a lobby button whose screen is not in this build yet.
  static void ShowComingSoon(const char* featureKey);
  void OnClick_Store();
  void OnClick_CrystalShop();
  void OnClick_CoinShop();
  void OnClick_Setting();
  void ShowSpinboard();
  void GotoVote();
  void GotoFacebookPage();

 private:
  void StopMusic();
  bool m_musicPlaying = false;
};
