/*
 * Holds the state that leads from choosing a match to starting one. The bet is chosen lazily: the
 * stepping methods go through GetBetMoneyInfo, while RecallOnlineChoices can put a kept row there
 * first. The two Refresh methods replace the room lists whole, and StartGame passes those lists on
 * with the chosen colour, so they have to be filled before it runs. An absent table or service is
 * skipped, not reported.
 */
#include "app/room/room_manager.h"

#include <algorithm>

#include "app/popup/ui_popup_handler.h"
#include "app/room/main_user_data_info.h"
#include "app/scene/scene_control_manager.h"
#include "engine/settings_store.h"
#include "match/match_setup.h"

const BetMoneyInfo& RoomManager::GetBetMoneyInfo() {
  if (!m_betMoneyInfo) {
    if (const Table_BetMoney* table = Table_BetMoney::Get()) {
      if (const BetMoneyInfo* first = table->GetBetMoneyInfo(0)) m_betMoneyInfo = *first;
    }
  }
  if (m_betMoneyInfo) return *m_betMoneyInfo;
  // The fallback is a member because a reference to it is returned. m_betMoneyInfo stays empty, so
  // a later call looks in the table again.
  m_fallbackBet = BetMoneyInfo{};
  return m_fallbackBet;
}

namespace {
constexpr std::string_view kOnlinePlayersKey = "Online_Players";
constexpr std::string_view kOnlineColorKey = "Online_Color";
constexpr std::string_view kOnlineModeKey = "Online_Mode";
constexpr std::string_view kOnlineBetKey = "Online_BetIndex";
}  // namespace

void RoomManager::RememberOnlineChoices() const {
  eng::KeyValueStore& store = eng::Stores::Plain();
  store.SetInt(kOnlinePlayersKey, m_maxPlayer);
  store.SetInt(kOnlineColorKey, static_cast<int>(m_playerColor));
  store.SetInt(kOnlineModeKey, static_cast<int>(m_multiGameMode));
  if (m_betMoneyInfo) store.SetInt(kOnlineBetKey, m_betMoneyInfo->Index);
}

void RoomManager::RecallOnlineChoices() {
  const eng::KeyValueStore& store = eng::Stores::Plain();
  // RememberOnlineChoices writes this key on every call, so it serves as the sign that a request
  // was kept.
  if (!store.HasKey(kOnlinePlayersKey)) return;
  // Each kept value only when it is one the set-up offers (an edited file cannot choose a 3rd mode).
  if (const int players = store.GetInt(kOnlinePlayersKey); IsValidMaxPlayer(players))
    m_maxPlayer = static_cast<std::uint8_t>(players);
  // The default of -1 is outside the range, so a missing key leaves the current colour as it is.
  if (const int color = store.GetInt(kOnlineColorKey, -1); color >= 0 && color <= static_cast<int>(PLAYER_COLOR::YELLOW))
    m_playerColor = static_cast<PLAYER_COLOR>(color);
  if (const int mode = store.GetInt(kOnlineModeKey, -1); mode >= 0 && mode < static_cast<int>(MULTI_GAMEMODE::__MAX__))
    m_multiGameMode = static_cast<MULTI_GAMEMODE>(mode);
  if (const Table_BetMoney* table = Table_BetMoney::Get(); table && store.HasKey(kOnlineBetKey)) {
    // Only the index is kept on the device. The row is looked up again, so its amounts come from
    // the table loaded now, and an index without a row changes nothing.
    if (const BetMoneyInfo* row = table->GetBetMoneyInfo(store.GetInt(kOnlineBetKey))) m_betMoneyInfo = *row;
  }
}

int RoomManager::RoomStake() const {
  const Table_BetMoney* table = Table_BetMoney::Get();
  const BetMoneyInfo* row = table && m_roomBetIndex >= 0 ? table->GetBetMoneyInfo(m_roomBetIndex) : nullptr;
  return row ? row->BetMoney : 0;
}

void RoomManager::NextBetMoney() {
  // Asking through GetBetMoneyInfo makes the first-use choice before the step, so the move has a
  // row to start from.
  const int index = GetBetMoneyInfo().Index;
  if (const Table_BetMoney* table = Table_BetMoney::Get()) {
    if (const BetMoneyInfo* next = table->GetNextBetMoney(index)) m_betMoneyInfo = *next;
  }
}

void RoomManager::PrevBetMoney() {
  const int index = GetBetMoneyInfo().Index;
  if (const Table_BetMoney* table = Table_BetMoney::Get()) {
    if (const BetMoneyInfo* prev = table->GetPrevBetMoney(index)) m_betMoneyInfo = *prev;
  }
}

void RoomManager::RefreshPlayerInfo(const std::vector<USER_INFO_RECORD>& players,
                                    const std::vector<MATCHINGROOM_USER_INFO>& playerInfos,
                                    const std::vector<RANK_REWARD_INFO>& rewards) {
  m_lstPlayers = players;
  m_lstPlayerInfos = playerInfos;
  m_lstRewards = rewards;
  if (UIPopupHandler* popups = UIPopupHandler::Get()) {
    popups->UpdateDirtyInfo(POPUP_TYPE::MATCHING_MULTIPLAYER);
    popups->UpdateDirtyInfo(POPUP_TYPE::FRIENDGAME_STEP_02);
  }
}

void RoomManager::RefreshEquipInfo(const std::vector<EQUIP_INFO>& equips) { m_lstEquips = equips; }

const USER_INFO_RECORD* RoomManager::GetPlayer(std::int32_t uid) const {
  auto it = std::find_if(m_lstPlayers.begin(), m_lstPlayers.end(),
                         [&](const USER_INFO_RECORD& p) { return p.iUid == uid; });
  // The pointer leads into m_lstPlayers, so it holds only until RefreshPlayerInfo replaces that
  // list.
  return it == m_lstPlayers.end() ? nullptr : &*it;
}

const EQUIP_INFO* RoomManager::GetPlayerEquipInfo(std::int32_t uid) const {
  auto it = std::find_if(m_lstEquips.begin(), m_lstEquips.end(),
                         [&](const EQUIP_INFO& e) { return e.iUid == uid; });
  return it == m_lstEquips.end() ? nullptr : &*it;
}

void RoomManager::StartGame(GameType gameType, const std::vector<INGAME_USER_ZONE_INFO>& zoneInfoList) {
  // Counts the players listed for the room, not m_maxPlayer: with two listed and m_maxPlayer at 4,
  // the count is 2.
  const int playerCount = static_cast<int>(m_lstPlayers.size());
  match::MatchSetup setup;
  setup.SetRoomInfo(gameType, playerCount);
  setup.SetPlayers(m_lstPlayers, m_lstPlayerInfos, zoneInfoList);
  setup.SetPlayerEquips(m_lstEquips);
  setup.playerColor = static_cast<int>(m_playerColor);
  if (const MainUserDataInfo* user = MainUserDataInfo::Get()) setup.signedInUserId = user->m_basicInfo.iUid;
  // The set-up is handed over before the scene change, so that it is in place when the stage
  // loads. It is moved from here and must not be read afterwards.
  match::HandOverMatch(std::move(setup));
  if (SceneControlManager* scenes = SceneControlManager::Get()) scenes->ChangeScene(SCENE_TYPE::Scene_Stage_4player);
}
