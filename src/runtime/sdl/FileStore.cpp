#include "runtime/sdl/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "runtime/BoundedRead.h"

namespace gq {

namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// The entries of a store file; false when it is missing, larger than a store can be, nested
// deeper than one, or not a JSON object.
bool readStore(const std::string& p, std::map<std::string, std::string>& out) {
  std::string text;
  if (readFile(p, kMaxStoreFileBytes, text) != FileRead::Read) return false;
  auto j = readJson(text, kMaxStoreFileBytes);
  if (j.is_discarded() || !j.is_object()) return false;
  out.clear();
  for (auto& [k, v] : j.items())
    if (v.is_string()) out[k] = v.get<std::string>();
  return true;
}

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void makeFolders(const std::string& folder) {
  for (std::size_t i = 1; i <= folder.size(); ++i)
    if (i == folder.size() || folder[i] == '/') ::mkdir(folder.substr(0, i).c_str(), 0700);
}

}  // namespace

FileStore::FileStore(std::string folder, const std::string& name) : folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  makeFolders(folder_);
  path_ = folder_ + "/" + name + ".json";
  bak_ = path_ + ".bak";
  if (readStore(path_, entries_)) {
    onDisk_ = entries_;
  } else {
    entries_.clear();
    unreadable_ = exists(path_);
  }
  readStore(bak_, backup_);
}

std::optional<std::string> FileStore::get(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FileStore::backup(const std::string& key) const {
  auto it = backup_.find(key);
  if (it == backup_.end()) return std::nullopt;
  return it->second;
}

bool FileStore::flush() {
  if (write()) return true;
  // The folder may have gone (a cleaner, the player): made again, the save is tried once more.
  if (exists(folder_)) return false;
  makeFolders(folder_);
  backup_.clear();  // the copies went with it
  onDisk_.clear();
  unreadable_ = false;
  return write();
}

bool FileStore::write() {
  // An unreadable main file is kept aside, never made the backup of a good one.
  if (unreadable_) setAside();
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : entries_) j[k] = v;
  const std::string data = j.dump(2) + "\n";

  // 1. The new store, whole and on the disk, under a temporary name.
  const std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // 2. The current file becomes the backup without ever leaving its own name: a second link
  //    renamed over the old backup. Where links are not allowed, a plain rename (the loader
  //    falls back to the backup when the main file is missing).
  bool hadMain = exists(path_);
  if (hadMain) {
    const std::string bakTmp = bak_ + ".tmp";
    ::unlink(bakTmp.c_str());
    if (::link(path_.c_str(), bakTmp.c_str()) == 0) {
      if (::rename(bakTmp.c_str(), bak_.c_str()) != 0) ::unlink(bakTmp.c_str());
    } else if (::rename(path_.c_str(), bak_.c_str()) != 0) {
      ::unlink(tmp.c_str());
      return false;
    }
  }
  // 3. The new file takes the main name in one step.
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolder(folder_);
  if (hadMain) backup_ = std::move(onDisk_);
  onDisk_ = entries_;
  unreadable_ = false;
  return true;
}

void FileStore::setAside() {
  if (!exists(path_)) return;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string aside = path_ + ".unreadable-" + std::to_string(secs);
  for (int n = 1; exists(aside); ++n) aside = path_ + ".unreadable-" + std::to_string(secs) + "-" + std::to_string(n);
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    syncFolder(folder_);
    onDisk_.clear();
    unreadable_ = false;
  }
}

}  // namespace gq
