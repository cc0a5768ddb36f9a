/*
 * Builds the persistent object that carries the tables, and fills those tables in one pass.
 * CreateTablesObject puts the loader and the tables on the same object, which is how LoadAllTables
 * finds them through the component search. Creating the object reads no rows here; that waits for
 * the LoadAllTables call.
 */
#include "data/tables/table_loader_manager.h"

#include <exception>

#include "data/tables/table_bet_money.h"
#include "data/tables/table_country.h"
#include "data/tables/table_define.h"
#include "data/tables/table_extra_equip.h"
#include "data/tables/table_ingame_color.h"
#include "data/tables/table_picture.h"
#include "data/tables/table_quick_chat.h"
#include "data/tables/table_spin_board.h"
#include "util/constants.h"
#include "util/debug_util.h"

bool TableLoaderManager::LoadAllTables() {
  // A later call reports the outcome of the first one: false if that stored an error. A failed
  // load is not retried.
  if (m_tableLoaded) return m_lastError.empty();
  m_tableLoaded = true;
  m_gameTables.clear();
  for (IBaseTable* table : gameObject()->GetComponentsInChildren<IBaseTable>(/*includeInactive=*/true)) {
    m_gameTables.push_back(eng::HandleOf(table));
  }
  for (const eng::Handle<IBaseTable>& handle : m_gameTables) {
    IBaseTable* table = handle.Get();
    // The handle no longer resolves if its table has gone since the list was collected; such an
    // entry is skipped without counting as a failure.
    if (!table) continue;
    try {
      table->LoadTable();
    } catch (const std::exception& e) {
      m_lastError = std::string("Loading the game tables stopped: ") + e.what();
      DebugUtil::Error(m_lastError);
      return false;
    }
  }
  return true;
}

eng::Handle<eng::GameObject> TableLoaderManager::CreateTablesObject() {
  eng::Handle<eng::GameObject> object = eng::GameObject::Create("Tables");
  object->tag = std::string(SW_TAG::tables);
  object->DontDestroyOnLoad();
  object->AddComponent<TableLoaderManager>();
  object->AddComponent<Table_BetMoney>();
  object->AddComponent<Table_Country>();
  object->AddComponent<Table_Define>();
  object->AddComponent<Table_ExtraEquip>();
  object->AddComponent<Table_IngameColor>();
  object->AddComponent<Table_Picture>();
  object->AddComponent<Table_QuickChat>();
  object->AddComponent<Table_SpinBoard>();
  return object;
}
