#pragma once

// The back end a --db value selects: a PostgreSQL connection string ("postgresql://..." or
// "postgres://...") or else the path of an SQLite file.

#include <memory>
#include <string>

#include "storage/storage.h"

namespace server {

// Opens and migrates the database; none with *error set when it cannot.
std::unique_ptr<Storage> OpenStorage(const std::string& db, std::string* error);
// The database as logs name it: a connection string without its password, or the file's path.
std::string DescribeDatabase(const std::string& db);

}  // namespace server
