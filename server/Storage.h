#pragma once
// Where the server keeps everything: accounts, the last accepted backup of each account's
// profile, and the friend links between accounts. One interface, two stores: SQLite in one file
// for a single machine, PostgreSQL for many server processes on many machines. A store is safe
// to use from every request thread at once; the database holds all state, so server processes
// share nothing but it.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gq::server {

struct Account {
  std::string id;       // random, also the profile's KestoId
  std::string email;    // normalized (trimmed, lower case); "" for a social account
  std::string fbid;     // the social-network id; "" for an e-mail account
  std::string name, country, lang;
  std::string code;     // the six-character validation code
  std::string picture;  // the address of a photo, "" when none is known
  std::int64_t createdMs = 0;
};

struct Backup {
  std::string profile;  // the profile's JSON text, as checked and accepted
  std::uint32_t maxPoints = 0, level = 1;
  std::int64_t updatedMs = 0;
};

struct FriendRow {
  std::string name, fbid, picture;
  std::uint32_t score = 0, level = 1;
};

// Thrown by a store when its database cannot be reached or refuses a statement.
struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // The schema version the database is at (migrations run when the store opens).
  virtual int schemaVersion() = 0;
  // A cheap round trip to the database.
  virtual bool ping() = 0;

  // Inserts `draft` unless an account with its e-mail (or, for a social draft, its social id)
  // exists; returns the account that holds the key now and whether it is the new one. Two
  // processes racing for one key end with one account. A social draft may carry an initial
  // backup.
  struct Created {
    Account account;
    bool created = false;
  };
  virtual Created createByEmail(const Account& draft) = 0;
  virtual Created createBySocial(const Account& draft, const std::optional<Backup>& initial) = 0;

  virtual std::optional<Account> byId(const std::string& id) = 0;
  virtual std::optional<Account> byEmail(const std::string& email) = 0;
  virtual std::optional<Account> byFbid(const std::string& fbid) = 0;
  virtual void setProfileDetails(const std::string& id, const std::string& name, const std::string& picture) = 0;
  // Accounts by creation, at most `limit` from `offset`.
  virtual std::vector<Account> list(std::size_t offset, std::size_t limit) = 0;
  // Removes the account with its backup and its friend links; false when there was none.
  virtual bool remove(const std::string& id) = 0;

  // Replaces the account's backup; false when the account does not exist.
  virtual bool putBackup(const std::string& id, const Backup& b) = 0;
  virtual std::optional<Backup> backup(const std::string& id) = 0;

  // Friend links go both ways; linking twice or unlinking what is not linked changes nothing.
  // Linking returns false when either account is missing or both are one.
  virtual bool link(const std::string& a, const std::string& b) = 0;
  virtual bool unlink(const std::string& a, const std::string& b) = 0;
  // The friends of an account with their best score and level from their backups, best first,
  // at most `limit`.
  virtual std::vector<FriendRow> friends(const std::string& id, std::size_t limit) = 0;
  virtual std::vector<std::string> friendIds(const std::string& id) = 0;
};

// Opens the store a URL names: sqlite:///absolute/path.db[?synchronous=full|normal] or a
// postgresql:// connection URI; `connections` is the most the store keeps open at once. Runs
// the schema's migrations. Throws StorageError with a reason a person can act on.
std::unique_ptr<Storage> openStorage(const std::string& url, std::size_t connections);

std::unique_ptr<Storage> openSqlite(const std::string& path, bool fullSync, std::size_t connections);
std::unique_ptr<Storage> openPostgres(const std::string& uri, std::size_t connections);

}  // namespace gq::server
