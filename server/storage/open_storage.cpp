/*
 * Chooses the back end by asking PostgresStorage::IsConnectionString about the text; what it does
 * not recognise goes to SqliteStorage as a path, and into logs unchanged.
 */
#include "storage/open_storage.h"

#include "storage/postgres_storage.h"
#include "storage/sqlite_storage.h"

namespace server {

std::unique_ptr<Storage> OpenStorage(const std::string& db, std::string* error) {
  if (PostgresStorage::IsConnectionString(db)) return PostgresStorage::Open(db, error);
  return SqliteStorage::Open(db, error);
}

std::string DescribeDatabase(const std::string& db) {
  return PostgresStorage::IsConnectionString(db) ? PostgresStorage::Describe(db) : db;
}

}  // namespace server
