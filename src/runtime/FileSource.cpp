/*
 * Reads local files and folders through C++ streams and std::filesystem. LocalFiles hands look and
 * list on to the free functions lookLocal and listLocal, and opens a file as a LocalReader that
 * owns its stream. A path that cannot be opened is told by the result: a missing entry, a null
 * reader or an empty list.
 */
#include "runtime/FileSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace gq {

namespace {

class LocalReader : public FileSource::Reader {
 public:
  explicit LocalReader(const std::string& path) : in_(path, std::ios::binary) {}
  bool opened() const { return static_cast<bool>(in_); }
  std::size_t read(char* buf, std::size_t n) override {
    if (!in_) return 0;
    in_.read(buf, static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in_.gcount());
  }
  // A read that stops at the end also sets failbit, so only badbit tells a real error from the
  // end.
  bool failed() const override { return in_.bad(); }

 private:
  std::ifstream in_;
};

class LocalFiles : public FileSource {
 public:
  Entry look(const std::string& path) override { return lookLocal(path); }
  std::unique_ptr<Reader> open(const std::string& path) override {
    auto r = std::make_unique<LocalReader>(path);
    if (!r->opened()) return nullptr;
    return r;
  }
  std::vector<std::string> list(const std::string& dir) override { return listLocal(dir); }
};

}  // namespace

FileSource& localFiles() {
  static LocalFiles files;
  return files;
}

FileSource::Entry lookLocal(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  FileSource::Entry e;
  if (ec || !fs::exists(st)) return e;
  if (fs::is_directory(st)) {
    e.kind = FileSource::Kind::Folder;
    return e;
  }
  e.kind = FileSource::Kind::File;
  // A plain file says its size; a device or a pipe does not.
  if (fs::is_regular_file(st)) {
    const auto size = fs::file_size(path, ec);
    // A size that cannot be had leaves the entry a File without one.
    if (!ec) e.size = size;
  }
  return e;
}

std::vector<std::string> listLocal(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty walk instead of an
  // exception.
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace gq
