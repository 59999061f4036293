#pragma once
// A named local store of text entries, written through to the device on demand. The desktop
// keeps it as one JSON file that a person can read and mend, with the previous copy beside it;
// tests and headless runs keep it in memory.

#include <map>
#include <optional>
#include <string>

namespace gq {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // The entry as last loaded or set.
  virtual std::optional<std::string> get(const std::string& key) const = 0;
  // The entry in the previous good copy of the store, where there is one.
  virtual std::optional<std::string> backup(const std::string& key) const = 0;
  virtual void set(const std::string& key, const std::string& value) = 0;
  // Writes the store through to the device. On failure (a full disk, a read-only folder) the
  // copy on the device is left as it was and false comes back; the entries stay in memory.
  virtual bool flush() = 0;
  // Keeps what is stored now aside (an entry that could not be read, say), so that nothing is
  // destroyed when the store is written again.
  virtual void setAside() = 0;
};

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> get(const std::string& key) const override;
  std::optional<std::string> backup(const std::string& key) const override;
  void set(const std::string& key, const std::string& value) override { entries_[key] = value; }
  bool flush() override;
  void setAside() override { ++setAsideCount; }

  // What the last flush wrote, and the copy before it: the "device".
  std::map<std::string, std::string> flushed, previous;
  int flushes = 0, setAsideCount = 0;
  bool failFlush = false;  // a device that refuses writes
  int failNextFlushes = 0;  // a device that refuses this many writes, then takes them again

 private:
  std::map<std::string, std::string> entries_;
};

}  // namespace gq
