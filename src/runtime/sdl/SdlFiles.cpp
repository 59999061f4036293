/*
 * Reads files by path through SDL streams: look() asks the local file system before it tries a
 * stream, and open() wraps a stream in a reader that owns it.
 */
#include "runtime/sdl/SdlFiles.h"

namespace gq {

namespace {

class StreamReader : public FileSource::Reader {
 public:
  explicit StreamReader(SDL_RWops* rw) : rw_(rw) {}
  ~StreamReader() override { SDL_RWclose(rw_); }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  std::size_t read(char* buf, std::size_t n) override {
    // An error is final: later calls give 0 without touching the stream.
    if (failed_) return 0;
    // SDL says 0 both at the end and on an error; only an error leaves a message.
    SDL_ClearError();
    const std::size_t got = SDL_RWread(rw_, buf, 1, n);
    // 40 bytes of 100 asked for pass as success; an error is looked for only once a call gets
    // none.
    if (got == 0) {
      const char* e = SDL_GetError();
      failed_ = e && *e;
    }
    return got;
  }
  bool failed() const override { return failed_; }

 private:
  SDL_RWops* rw_;
  bool failed_ = false;
};

}  // namespace

SDL_RWops* SdlFiles::stream(const std::string& path) { return SDL_RWFromFile(path.c_str(), "rb"); }

FileSource::Entry SdlFiles::look(const std::string& path) {
  Entry e = lookLocal(path);
  if (e.kind != Kind::Missing) return e;
  SDL_RWops* rw = stream(path);
  if (!rw) return e;
  e.kind = Kind::File;
  // A negative size means unknown: the file still counts as found.
  if (const Sint64 size = SDL_RWsize(rw); size >= 0) e.size = static_cast<std::uint64_t>(size);
  SDL_RWclose(rw);
  return e;
}

std::unique_ptr<FileSource::Reader> SdlFiles::open(const std::string& path) {
  SDL_RWops* rw = stream(path);
  // StreamReader never checks its stream for null, so a failed opening stops here.
  if (!rw) return nullptr;
  return std::make_unique<StreamReader>(rw);
}

std::vector<std::string> SdlFiles::list(const std::string& dir) { return listLocal(dir); }

}  // namespace gq
