// The embedded store: one SQLite file in WAL mode. Reads go through a pool of connections that
// read side by side; every write goes through the one writer connection, in turn, so writers
// never wait on SQLite's busy handler. With synchronous=FULL every acknowledged write has
// reached the disk before the reply; with NORMAL it survives a crash of the process (the WAL is
// written before the reply) but not always of the machine.

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

#include "server/Pool.h"
#include "server/Schema.h"
#include "server/Storage.h"

namespace gq::server {
namespace {

// Query holds a Db and Db::query returns a Query by value, so each needs the other; Query::step
// and changes are therefore defined after Db.
class Db;

// One prepared statement with its arguments bound, stepped row by row; reset when done.
class Query {
 public:
  // The statement is borrowed from the Db's cache. Two live Query objects with the same SQL on one
  // connection would share it and its row position, so the first must be gone before the second is
  // made.
  Query(Db& db, sqlite3_stmt* s) : db_(db), s_(s) {}
  ~Query() {
    // An unreset SELECT would keep its read transaction open and hold on to an old snapshot.
    // Bindings outlive a reset, so they are cleared separately.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  // Parameters count from 1, hence ++n_ first; calls must follow the order of the ? marks.
  // SQLITE_TRANSIENT makes SQLite copy the text, so v may die before step. An empty string binds
  // as '' and not as NULL.
  Query& bind(const std::string& v) {
    sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // "" as SQL NULL: the keys that are unique when present.
  Query& bindOrNull(const std::string& v) {
    if (v.empty()) {
      sqlite3_bind_null(s_, ++n_);
      return *this;
    }
    return bind(v);
  }
  Query& bind(std::int64_t v) {
    sqlite3_bind_int64(s_, ++n_, v);
    return *this;
  }
  // True while there is a row.
  bool step();
  void run() {
    while (step()) {
    }
  }
  // Columns count from 0, unlike parameters. NULL reads as "", and the length comes from SQLite,
  // so text with a zero byte inside is kept whole.
  std::string text(int i) {
    auto p = sqlite3_column_text(s_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(s_, i)) : std::string();
  }
  std::int64_t integer(int i) { return sqlite3_column_int64(s_, i); }
  int changes();

 private:
  Db& db_;
  sqlite3_stmt* s_;
  int n_ = 0;
};

// One connection with its prepared statements. Opened with NOMUTEX, it must be used by one thread
// at a time: writeLock_ sees to that for the writer, borrowing from the pool for the readers.
class Db {
 public:
  Db(const std::string& path, bool fullSync) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StorageError("cannot open the SQLite database " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec(fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // SQLite leaves foreign keys off by default on each connection; without this, deleting an
    // account would leave its backup and friend rows.
    exec("PRAGMA foreign_keys=ON");
  }
  ~Db() {
    // sqlite3_close refuses a connection that still has unfinalized statements.
    for (auto& [_, s] : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : "unknown error";
      sqlite3_free(err);
      throw StorageError("SQLite: " + why);
    }
  }
  // Prepared once per SQL text and then reused, so values belong in bound parameters: SQL with
  // values written into it would add a cached statement for each new text.
  Query query(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
      it = statements_.emplace(sql, s).first;
    }
    return Query(*this, it->second);
  }
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

bool Query::step() {
  int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_.handle()));
}

// Meaningful only after run: it counts the rows of the connection's last finished INSERT, UPDATE
// or DELETE, without those removed by cascades.
int Query::changes() { return sqlite3_changes(db_.handle()); }

// A transaction on the writer that rolls back unless committed.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at once, so what is read inside cannot be changed by another
  // process before this one writes.
  explicit Transaction(Db& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    // Also rolls back when COMMIT itself threw, since done_ is set after it. An exception leaving
    // a destructor would end the program, so a failed ROLLBACK is swallowed.
    if (!done_) {
      try {
        db_.exec("ROLLBACK");
      } catch (...) {
      }
    }
  }
  void commit() {
    db_.exec("COMMIT");
    done_ = true;
  }

 private:
  Db& db_;
  bool done_ = false;
};

// The indexes follow the order of kAccountColumns; change the two together.
Account accountOf(Query& q) {
  Account a;
  a.id = q.text(0);
  a.email = q.text(1);
  a.fbid = q.text(2);
  a.name = q.text(3);
  a.country = q.text(4);
  a.lang = q.text(5);
  a.code = q.text(6);
  a.picture = q.text(7);
  a.createdMs = q.integer(8);
  return a;
}

const std::string kSelectAccount = std::string("SELECT ") + kAccountColumns + " FROM accounts ";

// Writing methods take writeLock_ and use writer_; plain reads borrow a connection. The order of
// locals matters: the lock or borrowed connection is declared first and so destroyed last, after
// statements are reset and any rollback is done.
class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const std::string& path, bool fullSync, std::size_t connections)
      : writer_(path, fullSync), readers_(connections, [path, fullSync] { return std::make_unique<Db>(path, fullSync); }) {
    migrate();
  }

  int schemaVersion() override {
    auto db = readers_.borrow();
    auto q = db->query("SELECT version FROM schema_version");
    return q.step() ? static_cast<int>(q.integer(0)) : 0;
  }

  bool ping() override {
    try {
      auto db = readers_.borrow();
      auto q = db->query("SELECT 1");
      return q.step();
    } catch (const StorageError&) {
      return false;
    }
  }

  Created createByEmail(const Account& d) override {
    std::lock_guard<std::mutex> l(writeLock_);
    insert(d);
    auto a = one(writer_, "WHERE email = ?", d.email);
    // The insert does nothing when the e-mail is taken, so the row found has the draft's id only
    // if it is new.
    return {*a, a->id == d.id};
  }

  Created createBySocial(const Account& d, const std::optional<Backup>& initial) override {
    std::lock_guard<std::mutex> l(writeLock_);
    // The account and its first backup commit together. If the social id was taken, initial is
    // dropped and the existing account is returned.
    Transaction t(writer_);
    bool fresh = insert(d);
    if (fresh && initial) writeBackup(d.id, *initial);
    auto a = one(writer_, "WHERE fbid = ?", d.fbid);
    t.commit();
    return {*a, fresh};
  }

  std::optional<Account> byId(const std::string& id) override { return read("WHERE id = ?", id); }
  std::optional<Account> byEmail(const std::string& e) override { return read("WHERE email = ?", e); }
  std::optional<Account> byFbid(const std::string& f) override { return read("WHERE fbid = ?", f); }

  void setProfileDetails(const std::string& id, const std::string& name, const std::string& picture) override {
    std::lock_guard<std::mutex> l(writeLock_);
    writer_.query("UPDATE accounts SET name = ?, picture = ? WHERE id = ?").bind(name).bind(picture).bind(id).run();
  }

  std::vector<Account> list(std::size_t offset, std::size_t limit) override {
    auto db = readers_.borrow();
    // id breaks ties between accounts made in the same millisecond, which keeps the order the same
    // from page to page.
    auto q = db->query(kSelectAccount + "ORDER BY created_ms, id LIMIT ? OFFSET ?");
    q.bind(static_cast<std::int64_t>(limit)).bind(static_cast<std::int64_t>(offset));
    std::vector<Account> out;
    while (q.step()) out.push_back(accountOf(q));
    return out;
  }

  bool remove(const std::string& id) override {
    std::lock_guard<std::mutex> l(writeLock_);
    auto q = writer_.query("DELETE FROM accounts WHERE id = ?");
    q.bind(id).run();
    return q.changes() > 0;
  }

  bool putBackup(const std::string& id, const Backup& b) override {
    std::lock_guard<std::mutex> l(writeLock_);
    Transaction t(writer_);
    // Without this check the foreign key would make writeBackup throw for a missing account.
    // Returning here rolls the transaction back.
    if (!one(writer_, "WHERE id = ?", id)) return false;
    writeBackup(id, b);
    t.commit();
    return true;
  }

  std::optional<Backup> backup(const std::string& id) override {
    auto db = readers_.borrow();
    auto q = db->query("SELECT profile, max_points, level, updated_ms FROM backups WHERE account_id = ?");
    q.bind(id);
    if (!q.step()) return std::nullopt;
    return Backup{q.text(0), static_cast<std::uint32_t>(q.integer(1)), static_cast<std::uint32_t>(q.integer(2)),
                  q.integer(3)};
  }

  bool link(const std::string& a, const std::string& b) override {
    if (a == b) return false;
    std::lock_guard<std::mutex> l(writeLock_);
    Transaction t(writer_);
    if (!one(writer_, "WHERE id = ?", a) || !one(writer_, "WHERE id = ?", b)) return false;
    // A friendship is two rows, (a, b) and (b, a), so friends and friendIds need to search only
    // column a.
    for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
      writer_.query("INSERT INTO friends (a, b) VALUES (?, ?) ON CONFLICT DO NOTHING").bind(*x).bind(*y).run();
    t.commit();
    return true;
  }

  bool unlink(const std::string& a, const std::string& b) override {
    std::lock_guard<std::mutex> l(writeLock_);
    // One statement removes both directions, so no Transaction is needed.
    auto q = writer_.query("DELETE FROM friends WHERE (a = ? AND b = ?) OR (a = ? AND b = ?)");
    q.bind(a).bind(b).bind(b).bind(a).run();
    return q.changes() > 0;
  }

  std::vector<FriendRow> friends(const std::string& id, std::size_t limit) override {
    auto db = readers_.borrow();
    // The LEFT JOIN keeps friends without a backup, with score 0 and level 1. ORDER BY 4 is the
    // score column, and a.id settles equal scores.
    auto q = db->query(
        "SELECT a.name, COALESCE(a.fbid, ''), a.picture, COALESCE(k.max_points, 0), COALESCE(k.level, 1)"
        " FROM friends f JOIN accounts a ON a.id = f.b LEFT JOIN backups k ON k.account_id = f.b"
        " WHERE f.a = ? ORDER BY 4 DESC, a.id LIMIT ?");
    q.bind(id).bind(static_cast<std::int64_t>(limit));
    std::vector<FriendRow> out;
    while (q.step())
      out.push_back({q.text(0), q.text(1), q.text(2), static_cast<std::uint32_t>(q.integer(3)),
                     static_cast<std::uint32_t>(q.integer(4))});
    return out;
  }

  std::vector<std::string> friendIds(const std::string& id) override {
    auto db = readers_.borrow();
    auto q = db->query("SELECT b FROM friends WHERE a = ? ORDER BY b");
    q.bind(id);
    std::vector<std::string> out;
    while (q.step()) out.push_back(q.text(0));
    return out;
  }

 private:
  void migrate() {
    std::lock_guard<std::mutex> l(writeLock_);
    // One transaction covers the version check and every step: a second process waits at BEGIN
    // IMMEDIATE and then finds the new version, and a failed step leaves the old schema.
    Transaction t(writer_);
    writer_.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    auto q = writer_.query("SELECT version FROM schema_version");
    // -1 means the table has no row yet; one must be inserted, or the UPDATE below would match
    // nothing and the version would be lost. A database at 1 skips the first migration, runs the
    // second and records 2.
    int at = q.step() ? static_cast<int>(q.integer(0)) : -1;
    if (at < 0) writer_.exec("INSERT INTO schema_version (version) VALUES (0)");
    if (at > latestSchemaVersion())
      throw StorageError("the database's schema (version " + std::to_string(at) +
                         ") is newer than this server knows; upgrade the server");
    for (const Migration& m : migrations()) {
      if (m.version <= at) continue;
      for (const std::string& s : m.statements) writer_.exec(s);
      writer_.query("UPDATE schema_version SET version = ?").bind(static_cast<std::int64_t>(m.version)).run();
    }
    t.commit();
  }

  // Inserts unless the id, e-mail or social id is taken; true when inserted. Writer held.
  bool insert(const Account& d) {
    auto q = writer_.query(
        "INSERT INTO accounts (id, email, fbid, name, country, lang, code, picture, created_ms)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    q.bind(d.id).bindOrNull(d.email).bindOrNull(d.fbid).bind(d.name).bind(d.country).bind(d.lang).bind(d.code);
    q.bind(d.picture).bind(d.createdMs).run();
    return q.changes() > 0;
  }

  void writeBackup(const std::string& id, const Backup& b) {
    writer_
        .query("INSERT INTO backups (account_id, profile, max_points, level, updated_ms) VALUES (?, ?, ?, ?, ?)"
               " ON CONFLICT (account_id) DO UPDATE SET profile = excluded.profile, max_points = excluded.max_points,"
               " level = excluded.level, updated_ms = excluded.updated_ms")
        .bind(id)
        .bind(b.profile)
        .bind(static_cast<std::int64_t>(b.maxPoints))
        .bind(static_cast<std::int64_t>(b.level))
        .bind(b.updatedMs)
        .run();
  }

  // where becomes part of the SQL, so it must be fixed text; the key is bound. Given the writer
  // inside a transaction, it also sees rows not yet committed.
  static std::optional<Account> one(Db& db, const std::string& where, const std::string& key) {
    auto q = db.query(kSelectAccount + where);
    q.bind(key);
    if (!q.step()) return std::nullopt;
    return accountOf(q);
  }

  std::optional<Account> read(const std::string& where, const std::string& key) {
    // A missing e-mail or social id is stored as NULL and matches no key, so "" is answered
    // without borrowing a connection.
    if (key.empty()) return std::nullopt;
    auto db = readers_.borrow();
    return one(*db, where, key);
  }

  std::mutex writeLock_;
  Db writer_;
  Pool<Db> readers_;
};

}  // namespace

// The constructor migrates, so the store returned already has the current schema.
std::unique_ptr<Storage> openSqlite(const std::string& path, bool fullSync, std::size_t connections) {
  return std::make_unique<SqliteStorage>(path, fullSync, connections);
}

}  // namespace gq::server
