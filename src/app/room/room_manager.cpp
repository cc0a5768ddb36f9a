#include "app/room/room_manager.h"

#include <algorithm>

#include "app/popup/ui_popup_handler.h"

const BetMoneyInfo& RoomManager::GetBetMoneyInfo() {
  if (!m_betMoneyInfo) {
    if (const Table_BetMoney* table = Table_BetMoney::Get()) {
      if (const BetMoneyInfo* first = table->GetBetMoneyInfo(0)) m_betMoneyInfo = *first;
    }
  }
  if (m_betMoneyInfo) return *m_betMoneyInfo;
  m_fallbackBet = BetMoneyInfo{};
  return m_fallbackBet;
}

void RoomManager::NextBetMoney() {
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
  return it == m_lstPlayers.end() ? nullptr : &*it;
}

const EQUIP_INFO* RoomManager::GetPlayerEquipInfo(std::int32_t uid) const {
  auto it = std::find_if(m_lstEquips.begin(), m_lstEquips.end(),
                         [&](const EQUIP_INFO& e) { return e.iUid == uid; });
  return it == m_lstEquips.end() ? nullptr : &*it;
}
