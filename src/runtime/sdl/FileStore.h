#pragma once
// The local store as a file: <folder>/<name>.json, a JSON object of text entries, with the
// previous good copy beside it as <name>.json.bak. Every write goes to a temporary file that is
// flushed to the disk and then renamed over the old one, so a crash or a full disk never leaves
// a half-written store: the file is the old one or the new one, whole. A folder that has gone
// is made again at the next write.

#include <map>
#include <string>

#include "runtime/KeyValueStore.h"

namespace gq {

class FileStore : public KeyValueStore {
 public:
  // Opens (and creates, when missing) the folder and reads what is stored there.
  FileStore(std::string folder, const std::string& name);

  std::optional<std::string> get(const std::string& key) const override;
  std::optional<std::string> backup(const std::string& key) const override;
  void set(const std::string& key, const std::string& value) override { entries_[key] = value; }
  bool flush() override;
  void setAside() override;

  const std::string& path() const { return path_; }
  // Whether the main file was there but could not be read as a store (broken, or too large or
  // too deeply nested to be one); it is set aside at the next flush, never made the backup.
  bool unreadable() const { return unreadable_; }

 private:
  bool write();

  std::string folder_, path_, bak_;
  std::map<std::string, std::string> entries_, backup_, onDisk_;  // onDisk_: what the main file holds
  bool unreadable_ = false;
};

}  // namespace gq
