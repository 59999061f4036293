#pragma once
// The database schema as numbered migrations, the same SQL for SQLite and PostgreSQL. A store
// applies, in one transaction each, every migration above the version the database records in
// `schema_version`, and records the new version. Migrations are only ever appended: a shipped
// one never changes, so every database reaches the same schema by the same steps.

#include <string>
#include <vector>

namespace gq::server {

struct Migration {
  int version;
  std::vector<std::string> statements;
};

inline const std::vector<Migration>& migrations() {
  static const std::vector<Migration> all = {
      {1,
       {"CREATE TABLE accounts ("
        " id TEXT PRIMARY KEY,"
        " email TEXT UNIQUE,"  // NULL for a social account: NULLs never clash
        " fbid TEXT UNIQUE,"
        " name TEXT NOT NULL DEFAULT '',"
        " country TEXT NOT NULL DEFAULT '',"
        " lang TEXT NOT NULL DEFAULT '',"
        " code TEXT NOT NULL,"
        " picture TEXT NOT NULL DEFAULT '',"
        " created_ms BIGINT NOT NULL)",
        "CREATE TABLE backups ("
        " account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
        " profile TEXT NOT NULL,"
        " max_points BIGINT NOT NULL,"
        " level BIGINT NOT NULL,"
        " updated_ms BIGINT NOT NULL)",
        "CREATE TABLE friends ("
        " a TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " b TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " PRIMARY KEY (a, b))"}},
      {2, {"CREATE INDEX friends_by_b ON friends (b)"}},
  };
  return all;
}

inline int latestSchemaVersion() { return migrations().back().version; }

// The columns of an account, in the order the stores read them.
constexpr const char* kAccountColumns =
    "id, COALESCE(email, ''), COALESCE(fbid, ''), name, country, lang, code, picture, created_ms";

}  // namespace gq::server
