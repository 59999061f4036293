// The shared store: PostgreSQL, for several server processes on several machines. Each request
// borrows one connection from a pool with the statements prepared on it; a connection that
// breaks is dropped and the operation is tried once more on a fresh one. Uniqueness of e-mails
// and social ids is the database's, so processes that race for one key end with one account.

#include <pqxx/pqxx>

#include <type_traits>

#include "server/Pool.h"
#include "server/Schema.h"
#include "server/Storage.h"

namespace gq::server {
namespace {

const std::string kSelectAccount = std::string("SELECT ") + kAccountColumns + " FROM accounts ";

// The statements, prepared on every connection by name.
const std::pair<const char*, std::string> kStatements[] = {
    {"ping", "SELECT 1"},
    {"version", "SELECT version FROM schema_version"},
    {"insert",
     "INSERT INTO accounts (id, email, fbid, name, country, lang, code, picture, created_ms)"
     " VALUES ($1, NULLIF($2, ''), NULLIF($3, ''), $4, $5, $6, $7, $8, $9) ON CONFLICT DO NOTHING"},
    {"by_id", kSelectAccount + "WHERE id = $1"},
    {"by_email", kSelectAccount + "WHERE email = $1"},
    {"by_fbid", kSelectAccount + "WHERE fbid = $1"},
    {"details", "UPDATE accounts SET name = $2, picture = $3 WHERE id = $1"},
    {"list", kSelectAccount + "ORDER BY created_ms, id LIMIT $1 OFFSET $2"},
    {"remove", "DELETE FROM accounts WHERE id = $1"},
    {"put_backup",
     "INSERT INTO backups (account_id, profile, max_points, level, updated_ms)"
     " SELECT $1, $2, $3, $4, $5 WHERE EXISTS (SELECT 1 FROM accounts WHERE id = $1)"
     " ON CONFLICT (account_id) DO UPDATE SET profile = excluded.profile, max_points = excluded.max_points,"
     " level = excluded.level, updated_ms = excluded.updated_ms"},
    {"backup", "SELECT profile, max_points, level, updated_ms FROM backups WHERE account_id = $1"},
    {"link",
     "INSERT INTO friends (a, b) SELECT x.id, y.id FROM accounts x, accounts y"
     " WHERE ((x.id = $1 AND y.id = $2) OR (x.id = $2 AND y.id = $1)) ON CONFLICT DO NOTHING"},
    {"both_exist", "SELECT count(*) FROM accounts WHERE id = $1 OR id = $2"},
    {"unlink", "DELETE FROM friends WHERE (a = $1 AND b = $2) OR (a = $2 AND b = $1)"},
    {"friends",
     "SELECT a.name, COALESCE(a.fbid, ''), a.picture, COALESCE(k.max_points, 0), COALESCE(k.level, 1)"
     " FROM friends f JOIN accounts a ON a.id = f.b LEFT JOIN backups k ON k.account_id = f.b"
     " WHERE f.a = $1 ORDER BY 4 DESC, a.id LIMIT $2"},
    {"friend_ids", "SELECT b FROM friends WHERE a = $1 ORDER BY b"},
};

Account accountOf(const pqxx::row& r) {
  Account a;
  a.id = r[0].as<std::string>();
  a.email = r[1].as<std::string>();
  a.fbid = r[2].as<std::string>();
  a.name = r[3].as<std::string>();
  a.country = r[4].as<std::string>();
  a.lang = r[5].as<std::string>();
  a.code = r[6].as<std::string>();
  a.picture = r[7].as<std::string>();
  a.createdMs = r[8].as<std::int64_t>();
  return a;
}

std::optional<Account> first(const pqxx::result& r) {
  if (r.empty()) return std::nullopt;
  return accountOf(r[0]);
}

std::unique_ptr<pqxx::connection> connect(const std::string& uri) {
  try {
    auto c = std::make_unique<pqxx::connection>(uri);
    for (const auto& [name, sql] : kStatements) c->prepare(name, sql);
    return c;
  } catch (const std::exception& e) {
    throw StorageError(std::string("cannot connect to PostgreSQL: ") + e.what());
  }
}

class PgStorage final : public Storage {
 public:
  PgStorage(const std::string& uri, std::size_t connections)
      : pool_(connections, [uri] { return connect(uri); }) {
    migrate();
  }

  int schemaVersion() override {
    return run([](pqxx::work& w) { return w.exec_prepared1("version")[0].as<int>(); });
  }

  bool ping() override {
    try {
      return run([](pqxx::work& w) { return w.exec_prepared1("ping")[0].as<int>() == 1; });
    } catch (const StorageError&) {
      return false;
    }
  }

  Created createByEmail(const Account& d) override { return create(d, "by_email", d.email, std::nullopt); }
  Created createBySocial(const Account& d, const std::optional<Backup>& initial) override {
    return create(d, "by_fbid", d.fbid, initial);
  }

  std::optional<Account> byId(const std::string& id) override { return by("by_id", id); }
  std::optional<Account> byEmail(const std::string& e) override { return by("by_email", e); }
  std::optional<Account> byFbid(const std::string& f) override { return by("by_fbid", f); }

  void setProfileDetails(const std::string& id, const std::string& name, const std::string& picture) override {
    run([&](pqxx::work& w) {
      w.exec_prepared("details", id, name, picture);
      w.commit();
      return 0;
    });
  }

  std::vector<Account> list(std::size_t offset, std::size_t limit) override {
    return run([&](pqxx::work& w) {
      std::vector<Account> out;
      for (const auto& r : w.exec_prepared("list", static_cast<std::int64_t>(limit), static_cast<std::int64_t>(offset)))
        out.push_back(accountOf(r));
      return out;
    });
  }

  bool remove(const std::string& id) override {
    return run([&](pqxx::work& w) {
      bool gone = w.exec_prepared("remove", id).affected_rows() > 0;
      w.commit();
      return gone;
    });
  }

  bool putBackup(const std::string& id, const Backup& b) override {
    return run([&](pqxx::work& w) {
      bool ok = w.exec_prepared("put_backup", id, b.profile, static_cast<std::int64_t>(b.maxPoints),
                                static_cast<std::int64_t>(b.level), b.updatedMs)
                    .affected_rows() > 0;
      w.commit();
      return ok;
    });
  }

  std::optional<Backup> backup(const std::string& id) override {
    return run([&](pqxx::work& w) -> std::optional<Backup> {
      auto r = w.exec_prepared("backup", id);
      if (r.empty()) return std::nullopt;
      return Backup{r[0][0].as<std::string>(), r[0][1].as<std::uint32_t>(), r[0][2].as<std::uint32_t>(),
                    r[0][3].as<std::int64_t>()};
    });
  }

  bool link(const std::string& a, const std::string& b) override {
    if (a == b) return false;
    return run([&](pqxx::work& w) {
      if (w.exec_prepared1("both_exist", a, b)[0].as<int>() != 2) return false;
      w.exec_prepared("link", a, b);
      w.commit();
      return true;
    });
  }

  bool unlink(const std::string& a, const std::string& b) override {
    return run([&](pqxx::work& w) {
      bool any = w.exec_prepared("unlink", a, b).affected_rows() > 0;
      w.commit();
      return any;
    });
  }

  std::vector<FriendRow> friends(const std::string& id, std::size_t limit) override {
    return run([&](pqxx::work& w) {
      std::vector<FriendRow> out;
      for (const auto& r : w.exec_prepared("friends", id, static_cast<std::int64_t>(limit)))
        out.push_back({r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(),
                       r[3].as<std::uint32_t>(), r[4].as<std::uint32_t>()});
      return out;
    });
  }

  std::vector<std::string> friendIds(const std::string& id) override {
    return run([&](pqxx::work& w) {
      std::vector<std::string> out;
      for (const auto& r : w.exec_prepared("friend_ids", id)) out.push_back(r[0].as<std::string>());
      return out;
    });
  }

 private:
  // Runs `f` in a transaction on a pooled connection; once more on a fresh connection when the
  // first one had broken (the database restarted, a proxy closed it).
  template <class F>
  std::invoke_result_t<F&, pqxx::work&> run(F&& f) {
    for (int attempt = 0;; ++attempt) {
      auto c = pool_.borrow();
      try {
        pqxx::work w(*c);
        return f(w);
      } catch (const pqxx::broken_connection& e) {
        c.broken();
        if (attempt > 0) throw StorageError(std::string("PostgreSQL connection lost: ") + e.what());
      } catch (const pqxx::failure& e) {
        if (!c->is_open()) c.broken();
        throw StorageError(std::string("PostgreSQL: ") + e.what());
      }
    }
  }

  Created create(const Account& d, const char* by, const std::string& key, const std::optional<Backup>& initial) {
    return run([&](pqxx::work& w) {
      bool fresh = w.exec_prepared("insert", d.id, d.email, d.fbid, d.name, d.country, d.lang, d.code, d.picture,
                                   d.createdMs)
                       .affected_rows() > 0;
      if (fresh && initial)
        w.exec_prepared("put_backup", d.id, initial->profile, static_cast<std::int64_t>(initial->maxPoints),
                        static_cast<std::int64_t>(initial->level), initial->updatedMs);
      auto a = first(w.exec_prepared(by, key));
      w.commit();
      if (!a) throw StorageError("PostgreSQL: the account for a key vanished while it was made");
      return Created{*a, fresh};
    });
  }

  std::optional<Account> by(const char* statement, const std::string& key) {
    if (key.empty()) return std::nullopt;
    return run([&](pqxx::work& w) { return first(w.exec_prepared(statement, key)); });
  }

  // Several processes may start at once on one database: the first takes the lock and
  // migrates, the others wait and find nothing left to do.
  void migrate() {
    run([](pqxx::work& w) {
      w.exec("SELECT pg_advisory_xact_lock(7468205)");
      w.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
      auto r = w.exec("SELECT version FROM schema_version");
      int at = r.empty() ? -1 : r[0][0].as<int>();
      if (at < 0) w.exec("INSERT INTO schema_version (version) VALUES (0)");
      if (at > latestSchemaVersion())
        throw StorageError("the database's schema (version " + std::to_string(at) +
                           ") is newer than this server knows; upgrade the server");
      for (const Migration& m : migrations()) {
        if (m.version <= at) continue;
        for (const std::string& s : m.statements) w.exec(s);
        w.exec("UPDATE schema_version SET version = " + std::to_string(m.version));
      }
      w.commit();
      return 0;
    });
  }

  Pool<pqxx::connection> pool_;
};

}  // namespace

std::unique_ptr<Storage> openPostgres(const std::string& uri, std::size_t connections) {
  return std::make_unique<PgStorage>(uri, connections);
}

}  // namespace gq::server
