#pragma once
// Files held in memory and found only by their whole path, as the assets inside an app package
// are: no folder to list, no size told.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/FileSource.h"

namespace gq::test {

class PackageFiles : public FileSource {
 public:
  std::map<std::string, std::string> files;
  int opened = 0;

  Entry look(const std::string& path) override {
    Entry e;
    if (files.count(path)) e.kind = Kind::File;
    return e;
  }
  std::unique_ptr<Reader> open(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    ++opened;
    return std::make_unique<Bytes>(it->second);
  }
  std::vector<std::string> list(const std::string&) override { return {}; }

 private:
  class Bytes : public Reader {
   public:
    explicit Bytes(std::string b) : b_(std::move(b)) {}
    std::size_t read(char* buf, std::size_t n) override {
      n = std::min(n, b_.size() - at_);
      b_.copy(buf, n, at_);
      at_ += n;
      return n;
    }
    bool failed() const override { return false; }

   private:
    std::string b_;
    std::size_t at_ = 0;
  };
};

}  // namespace gq::test
