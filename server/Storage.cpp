/*
 * Picks a store by the URL's scheme; the SQLite branch splits off its option here, while a
 * PostgreSQL URL is passed on whole.
 */
#include "server/Storage.h"

namespace gq::server {

std::unique_ptr<Storage> openStorage(const std::string& url, std::size_t connections) {
  const std::string sqlite = "sqlite://";
  if (url.rfind(sqlite, 0) == 0) {
    std::string path = url.substr(sqlite.size());
    bool fullSync = true;
    if (auto q = path.find('?'); q != std::string::npos) {
      std::string opt = path.substr(q + 1);
      path.resize(q);
      if (opt == "synchronous=normal")
        fullSync = false;
      else if (opt != "synchronous=full")
        throw StorageError("unknown SQLite option '" + opt + "' (synchronous=full or synchronous=normal)");
    }
    if (path.empty() || path[0] != '/')
      throw StorageError("a SQLite URL names an absolute path: sqlite:///absolute/path.db");
    return openSqlite(path, fullSync, connections);
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return openPostgres(url, connections);
  throw StorageError("unknown database URL (sqlite:///absolute/path.db or postgresql://...)");
}

}  // namespace gq::server
