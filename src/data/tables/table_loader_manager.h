#pragma once

#include <string>
#include <vector>

#include "data/tables/base_table.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/services.h"

// Loads every game table once per run. Lives with the tables on the object tagged "tables".
class TableLoaderManager : public eng::Component, public eng::Service<TableLoaderManager, "tables"> {
 public:
  // Runs once per run: sets m_tableLoaded first, so a later call does nothing. Collects the table
  // components on this object and below it in hierarchy order (m_gameTables) and loads each in turn.
  // A failing table stops the loading: it and the tables after it stay empty, the error is logged
  // (DebugUtil::Error) and kept in lastError(). True when every table loaded.
  bool LoadAllTables();

  bool tableLoaded() const { return m_tableLoaded; }
  const std::string& lastError() const { return m_lastError; }

  // Creates the object tagged "tables" (kept across scenes) with the loader and the eight tables.
  static eng::Handle<eng::GameObject> CreateTablesObject();

  std::vector<eng::Handle<IBaseTable>> m_gameTables;

 private:
  bool m_tableLoaded = false;
  std::string m_lastError;
};
