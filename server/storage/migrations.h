#pragma once

// The numbered schema migrations both back ends run, each written once in SQLite's syntax and turned
// into PostgreSQL's by a few fixed rewrites (`ToPostgres`). Migration i brings a database from
// version i to i + 1; applied migrations are never edited, a schema change is a new entry at the end
// of the list in migrations.cpp.

#include <span>
#include <string>
#include <string_view>

namespace server {

enum class SqlDialect { Sqlite, Postgres };

struct Migration {
  const char* sql;                 // SQLite syntax; ToPostgres renders it for PostgreSQL
  const char* postgres = nullptr;  // PostgreSQL text when the rewrites cannot express the change
};

std::span<const Migration> Migrations();

// The text of a migration for one back end.
std::string MigrationSql(const Migration& migration, SqlDialect dialect);

// SQLite's schema syntax in PostgreSQL's: every INTEGER is 64-bit (BIGINT) as in SQLite; an
// INTEGER PRIMARY KEY (with or without AUTOINCREMENT) is an identity column; WITHOUT ROWID is
// dropped; BLOB is BYTEA; "{rowid}" (nothing in SQLite, where every table has one) gives a table
// an explicit rowid identity column that queries can order by on both.
std::string ToPostgres(std::string_view sqliteSql);

}  // namespace server
