/*
 * Registers a builder function for each shell scene and creates the objects that outlive scene
 * changes, so that the managers exist before a screen needs them. Start registers the scenes,
 * ensures those objects and then loads the first scene. The three builders here ensure the objects
 * again, which creates only what is missing. The login and lobby screens are put together by their
 * own Build functions, the splash screen by BuildTitleScreen.
 */
#include "app/shell/app_bootstrap.h"

#include "app/economy/economy_shell.h"

#include <string>

#include "app/friends/achievements_popup.h"
#include "app/friends/friend_manager.h"
#include "app/friends/friends_wiring.h"
#include "app/lobby/scene_lobby.h"
#include "app/lobby/ui_scene_lobby.h"
#include "app/popup/popup_root.h"
#include "app/room/game_data_info.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/login_network.h"
#include "app/scene/login_states.h"
#include "app/scene/scene_init.h"
#include "app/scene/scene_login.h"
#include "app/shell/application_manager.h"
#include "app/shell/stage_link.h"
#include "app/view/shell_icons.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "data/option_manager.h"
#include "data/platform_manager.h"
#include "data/sound_manager.h"
#include "data/tables/table_loader_manager.h"
#include "engine/app_runner.h"
#include "engine/scene_manager.h"
#include "ui/art/palette.h"
#include "util/constants.h"

namespace {

// The tag goes on before the caller adds any component, because the managers are found by tag.
eng::GameObject* RunLongObject(std::string name, std::string_view tag) {
  eng::GameObject* object = eng::GameObject::Create(std::move(name)).Get();
  object->tag = std::string(tag);
  object->DontDestroyOnLoad();
  return object;
}

// The scene's controller object, tagged "Scene".
template <class T>
T* SceneController(const char* name) {
  // Without DontDestroyOnLoad, unlike RunLongObject, so the controller belongs to the scene being
  // built.
  eng::GameObject* object = eng::GameObject::Create(name).Get();
  object->tag = std::string(SW_TAG::Scene);
  return object->AddComponent<T>();
}

// The game's title over the backdrop, with a status line: the start-up and login screens.
eng::GameObject* BuildTitleScreen(const char* name) {
  eng::GameObject* root = eng::GameObject::Create(name).Get();
  AppView::AddBackdrop(root);
  ui::Label* title = AppView::AddLabel(root, "Title", {360.0f, 520.0f}, {640.0f, 130.0f},
                                       LocalizeManager::Get()->GetTXT("Lobby_Title"), 110.0f, Color::White(), true);
  title->style.outline = ui::Rgb(0x3B2C8F);
  title->style.outlineWidth = 6.0f;
  title->style.shadow = Color{0.0f, 0.0f, 0.1f, 0.5f};
  title->style.shadowOffset = {0.0f, 6.0f};
  AppView::AddLabel(root, "Status", {360.0f, 760.0f}, {600.0f, 50.0f}, LocalizeManager::Get()->GetTXT("Loading"), 32.0f,
                    Color::White(), true);
  return root;
}

void BuildInit() {
  // Has to come first: BuildTitleScreen reads its texts from LocalizeManager while it builds.
  AppBootstrap::EnsureRunLongObjects();
  SceneController<Scene_Init>("Scene_Init");
  BuildTitleScreen("Splash");
}

void BuildLogin() {
  AppBootstrap::EnsureRunLongObjects();
  Scene_Login::Build();
}

void BuildLobby() {
  AppBootstrap::EnsureRunLongObjects();
  auto* scene = SceneController<Scene_Lobby>("Scene_Lobby");
  // The link runs both ways: the view is built with the controller, which must therefore exist
  // already, and the controller then gets a handle to the view.
  UIScene_Lobby* view = UIScene_Lobby::Build(nullptr, scene);
  scene->m_lobbyUI = eng::HandleOf(view);
}

}  // namespace

namespace AppBootstrap {

void RegisterScenes() {
  eng::SceneManager::Register("Scene_Init", BuildInit);
  eng::SceneManager::Register("Scene_Login", BuildLogin);
  eng::SceneManager::Register("Scene_Lobby", BuildLobby);
  StageLink::RegisterStageScenes();
}

// Runs at start and again for each shell scene built. The calls without a check around them are
// repeated every time, so they must stay repeatable.
void EnsureRunLongObjects() {
  ShellIcons::Register();
  // This one manager stands for all four components: once it is found, the others are not looked
  // for.
  if (!ApplicationManager::Get()) {
    eng::GameObject* manager = RunLongObject("Manager", SW_TAG::Manager);
    manager->AddComponent<ApplicationManager>();
    manager->AddComponent<OptionManager>();
    manager->AddComponent<FriendManager>();
    manager->AddComponent<AchievementWatcher>();
  }
  // Dereferences the manager, so it must stay below the block that creates it.
  EconomyShell::EnsureObjects(*ApplicationManager::Get()->gameObject());
  if (!SoundManager::Get()) RunLongObject("Sound", SW_TAG::Sound)->AddComponent<SoundManager>();
  if (!MainUserDataInfo::Get()) {
    eng::GameObject* info = RunLongObject("GameInfo", SW_TAG::game_info);
    info->AddComponent<PlatformManager>();
    info->AddComponent<MainUserDataInfo>();
    info->AddComponent<GameDataInfo>();
  }
  if (!TableLoaderManager::Get()) TableLoaderManager::CreateTablesObject();
  LocalizeManager::Get();  // loads the texts before the first screen is built
  PopupRoot::Ensure();
  LoginNetwork::EnsureObjects();
  FriendsWiring::Install();
}

bool Start(eng::AppRunner& runner, std::string_view firstScene) {
  RegisterScenes();
  // An unknown name ends the start before any run-long object is made.
  if (!eng::SceneManager::IsRegistered(firstScene)) return false;
  // The scene builders would do this too, but PrepareLocalUser below runs before any of them.
  EnsureRunLongObjects();
  // Starting past the login (tests, screenshots) still needs what the login sets up.
  if (firstScene != "Scene_Init" && firstScene != "Scene_Login") LoginStates::PrepareLocalUser();
  return runner.LoadFirstScene(firstScene);
}

}  // namespace AppBootstrap
