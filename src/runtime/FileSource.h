#pragma once
// Where the game's read-only files come from: the art's manifest and pages, the sounds, the
// shipped face and the settings. On a desktop they are files; on a phone they sit inside the
// app's package, where there is no folder to list and no file to stat, only a stream to open.
// The game reads them through this interface (the bounded reader in BoundedRead.h on top of it);
// what the game writes (the profile's store) stays on plain files in its own folder.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gq {

class FileSource {
 public:
  enum class Kind {
    Missing,  // nothing there, or it cannot be opened
    Folder,
    File,  // something to read: a file, a device, a pipe, a packaged asset
  };
  struct Entry {
    Kind kind = Kind::Missing;
    std::optional<std::uint64_t> size;  // when it says its size (a plain file does)
  };
  // An open stream, read until `read` gives 0.
  class Reader {
   public:
    virtual ~Reader() = default;
    // Up to `n` bytes into `buf`; 0 at the end or on an error, which `failed` then tells.
    virtual std::size_t read(char* buf, std::size_t n) = 0;
    virtual bool failed() const = 0;
  };

  virtual ~FileSource() = default;
  virtual Entry look(const std::string& path) = 0;
  // Null when it cannot be opened.
  virtual std::unique_ptr<Reader> open(const std::string& path) = 0;
  // The names of the files in a folder, where folders can be listed; none inside a package.
  virtual std::vector<std::string> list(const std::string& dir) = 0;
};

// The machine's own files, through the C++ library: the headless backend's, the tests', and
// what is written by the game and read back (the profile, a script).
FileSource& localFiles();

// What a look at a path of the local file system finds.
FileSource::Entry lookLocal(const std::string& path);
// The plain files of a local folder, by name, in order; none when it is not a folder.
std::vector<std::string> listLocal(const std::string& dir);

}  // namespace gq
