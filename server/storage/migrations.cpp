#include "storage/migrations.h"

#include <iterator>
#include <regex>

namespace server {

namespace {

// The schema, one entry per version: migration i brings the database from version i to i + 1.
// Applied migrations are never edited; a change of schema is a new entry at the end.
constexpr Migration kMigrations[] = {
    // 1: accounts, their sign-in ids, the money ledger and the lobby counters.
    {R"sql(
    CREATE TABLE accounts(
      uid INTEGER PRIMARY KEY AUTOINCREMENT,
      nickname TEXT NOT NULL,
      nickname_key TEXT NOT NULL UNIQUE,
      nation_code TEXT NOT NULL,
      pic_url TEXT NOT NULL,
      avatar_icon INTEGER NOT NULL,
      level INTEGER NOT NULL,
      exp INTEGER NOT NULL DEFAULT 0,
      game_money INTEGER NOT NULL CHECK(game_money >= 0),
      cash INTEGER NOT NULL CHECK(cash >= 0),
      win_count INTEGER NOT NULL DEFAULT 0,
      lose_count INTEGER NOT NULL DEFAULT 0,
      win_count_ai INTEGER NOT NULL DEFAULT 0,
      lose_count_ai INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL,
      last_login_at INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE logins(
      login_type INTEGER NOT NULL,
      id_hash TEXT NOT NULL,
      uid INTEGER NOT NULL REFERENCES accounts(uid),
      PRIMARY KEY(login_type, id_hash)) WITHOUT ROWID;
    CREATE TABLE money_ledger(
      entry INTEGER PRIMARY KEY,
      uid INTEGER NOT NULL REFERENCES accounts(uid),
      delta_game_money INTEGER NOT NULL,
      delta_cash INTEGER NOT NULL,
      game_money INTEGER NOT NULL,
      cash INTEGER NOT NULL,
      reason TEXT NOT NULL,
      at INTEGER NOT NULL);
    CREATE INDEX money_ledger_uid ON money_ledger(uid);
    CREATE TABLE lobby_counters(
      uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
      daily_bonus_day INTEGER NOT NULL,
      daily_bonus_coin INTEGER NOT NULL,
      next_daily_bonus_coin INTEGER NOT NULL,
      ads_free_count INTEGER NOT NULL,
      ads_next_at INTEGER NOT NULL,
      ads_crystal_free_count INTEGER NOT NULL,
      ads_crystal_next_at INTEGER NOT NULL,
      spin_free_count INTEGER NOT NULL,
      spin_next_at INTEGER NOT NULL,
      spin_ads_count INTEGER NOT NULL,
      spin_ads_next_at INTEGER NOT NULL,
      equip_head INTEGER NOT NULL DEFAULT 0,
      equip_face INTEGER NOT NULL DEFAULT 0,
      equip_neck INTEGER NOT NULL DEFAULT 0);
    )sql"},
    // 2: matches against the computer, from start to end (a reward is paid once per started match).
    {R"sql(
    CREATE TABLE computer_matches(
      match INTEGER PRIMARY KEY,
      uid INTEGER NOT NULL REFERENCES accounts(uid),
      started_at INTEGER NOT NULL,
      ended_at INTEGER,
      player_count INTEGER,
      rank INTEGER);
    CREATE INDEX computer_matches_open ON computer_matches(uid, match) WHERE ended_at IS NULL;
    )sql"},
    // 3: the economy: the daily-bonus series, the day the per-day counts belong to, owned accessories.
    {R"sql(
    ALTER TABLE lobby_counters ADD COLUMN bonus_claim_date INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE lobby_counters ADD COLUMN bonus_series INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE lobby_counters ADD COLUMN bonus_views INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE lobby_counters ADD COLUMN counters_date INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE inventory({rowid}
      uid INTEGER NOT NULL REFERENCES accounts(uid),
      acc_id INTEGER NOT NULL,
      equip_type INTEGER NOT NULL,
      bought_at INTEGER NOT NULL,
      PRIMARY KEY(uid, acc_id));
    )sql"},
    // 4: friends. One row per pair: who asked whom, and whether the other accepted.
    {R"sql(
    CREATE TABLE friend_links(
      requester INTEGER NOT NULL REFERENCES accounts(uid),
      target INTEGER NOT NULL REFERENCES accounts(uid),
      accepted INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL,
      PRIMARY KEY(requester, target),
      CHECK(requester <> target)) WITHOUT ROWID;
    CREATE INDEX friend_links_target ON friend_links(target);
    )sql"},
    // 5: the channel servers of one game (several processes on one PostgreSQL database), each with its
    // address and the database's time of its last heartbeat in milliseconds.
    {R"sql(
    CREATE TABLE channels(
      channel_id INTEGER PRIMARY KEY,
      name TEXT NOT NULL,
      host TEXT NOT NULL,
      port INTEGER NOT NULL,
      heartbeat_ms INTEGER NOT NULL);
    )sql"},
    // 6: whether a computer match paid (the daily bound counts paid ones); those ended so far did.
    {R"sql(
    ALTER TABLE computer_matches ADD COLUMN paid INTEGER NOT NULL DEFAULT 0;
    UPDATE computer_matches SET paid=1 WHERE ended_at IS NOT NULL AND rank IS NOT NULL;
    CREATE INDEX computer_matches_paid ON computer_matches(uid, ended_at) WHERE paid=1;
    )sql"},
    // 7: running online matches (their players, stakes and steps, so a restart plays them on), the
    // seats of each already paid, and the dice records of finished matches. The stakes keep the order
    // they were taken in (SQLite's rowid; {rowid} gives PostgreSQL one). A match belongs to the
    // channel whose process plays it.
    {R"sql(
    CREATE TABLE live_matches(
      room INTEGER PRIMARY KEY,
      format INTEGER NOT NULL,
      setup TEXT NOT NULL,
      started_at INTEGER NOT NULL,
      channel INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE live_match_stakes({rowid}
      room INTEGER NOT NULL REFERENCES live_matches(room),
      uid INTEGER NOT NULL REFERENCES accounts(uid),
      game_money INTEGER NOT NULL CHECK(game_money >= 0),
      UNIQUE(room, uid));
    CREATE TABLE live_match_steps(
      room INTEGER NOT NULL REFERENCES live_matches(room),
      seq INTEGER NOT NULL,
      kind INTEGER NOT NULL,
      player_order INTEGER NOT NULL,
      value INTEGER NOT NULL,
      PRIMARY KEY(room, seq)) WITHOUT ROWID;
    CREATE TABLE live_match_paid(
      room INTEGER NOT NULL REFERENCES live_matches(room),
      player_order INTEGER NOT NULL,
      uid INTEGER NOT NULL,
      PRIMARY KEY(room, player_order)) WITHOUT ROWID;
    CREATE TABLE dice_records(
      room INTEGER PRIMARY KEY,
      record TEXT NOT NULL,
      ended_at INTEGER NOT NULL);
    CREATE INDEX dice_records_ended ON dice_records(ended_at, room);
    )sql"},
};

constexpr std::string_view kRowidToken = "{rowid}";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::span<const Migration> Migrations() { return kMigrations; }

std::string MigrationSql(const Migration& migration, SqlDialect dialect) {
  if (dialect == SqlDialect::Postgres) {
    return migration.postgres ? std::string(migration.postgres) : ToPostgres(migration.sql);
  }
  std::string sql = migration.sql;
  ReplaceAll(sql, kRowidToken, "");
  return sql;
}

std::string ToPostgres(std::string_view sqliteSql) {
  std::string sql(sqliteSql);
  ReplaceAll(sql, kRowidToken, "rowid BIGINT GENERATED ALWAYS AS IDENTITY,");
  static const std::regex identity(R"(\bINTEGER\s+PRIMARY\s+KEY(\s+AUTOINCREMENT)?\b)", std::regex::icase);
  sql = std::regex_replace(sql, identity, "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  static const std::regex withoutRowid(R"(\)\s*WITHOUT\s+ROWID\b)", std::regex::icase);
  sql = std::regex_replace(sql, withoutRowid, ")");
  static const std::regex integer(R"(\bINTEGER\b)", std::regex::icase);
  sql = std::regex_replace(sql, integer, "BIGINT");
  static const std::regex blob(R"(\bBLOB\b)", std::regex::icase);
  return std::regex_replace(sql, blob, "BYTEA");
}

}  // namespace server
