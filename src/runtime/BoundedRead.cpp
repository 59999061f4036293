/*
 * Holds outside data to its limits before the program uses it. File bytes are counted as they
 * arrive, and JSON text is checked for size, then nesting, before it is parsed. Failures come back
 * as values: a discarded JSON value or a FileRead.
 */
#include "runtime/BoundedRead.h"

#include <memory>

#include "runtime/FileSource.h"

namespace gq {

std::size_t jsonNesting(std::string_view text, std::size_t stopAbove) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // In "a\"[" the skipped quote does not end the string, so the bracket after it is not
      // counted.
      if (c == '\\')
        ++i;  // the escaped character, a quote among them, is part of the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > stopAbove) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is passed over, since the unsigned count would wrap.
      --depth;
    }
  }
  return deepest;
}

bool withinJsonBounds(std::string_view text, std::size_t maxBytes, std::size_t maxDepth) {
  return text.size() <= maxBytes && jsonNesting(text, maxDepth) <= maxDepth;
}

nlohmann::json readJson(std::string_view text, std::size_t maxBytes, std::string* why, std::size_t maxDepth) {
  using nlohmann::json;
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return json(json::value_t::discarded);
  };
  if (text.size() > maxBytes) return refuse("larger than " + std::to_string(maxBytes) + " bytes");
  if (jsonNesting(text, maxDepth) > maxDepth)
    return refuse("nested deeper than " + std::to_string(maxDepth) + " levels");
  // The false turns exceptions off, so bad text comes back as a discarded value.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return refuse("not valid JSON");
  return j;
}

FileRead readFile(FileSource& files, const std::string& path, std::size_t maxBytes, std::string& out) {
  // Cleared first, so that every early return leaves it empty.
  out.clear();
  const FileSource::Entry e = files.look(path);
  if (e.kind == FileSource::Kind::Missing) return FileRead::Missing;
  if (e.kind == FileSource::Kind::Folder) return FileRead::Folder;
  // What says its size is refused at once when too large; a device or a pipe is read until it
  // ends or passes the cap.
  if (e.size && *e.size > maxBytes) return FileRead::TooLarge;
  std::unique_ptr<FileSource::Reader> in = files.open(path);
  if (!in) return FileRead::Missing;
  std::string text;
  char buf[64 * 1024];
  for (;;) {
    const std::size_t n = in->read(buf, sizeof buf);
    if (n == 0) break;
    // The text never exceeds the cap, so the subtraction cannot wrap. With a cap of 100000 and
    // 65536 bytes held, 34464 more fit and 34465 do not.
    if (n > maxBytes - text.size()) return FileRead::TooLarge;
    text.append(buf, n);
  }
  // A read of 0 ends the loop on failure as well as at the end, so a part of a file must not pass
  // for the whole.
  if (in->failed()) return FileRead::Missing;
  out = std::move(text);
  return FileRead::Read;
}

FileRead readFile(const std::string& path, std::size_t maxBytes, std::string& out) {
  return readFile(localFiles(), path, maxBytes, out);
}

std::string describe(FileRead r, std::size_t maxBytes) {
  switch (r) {
    case FileRead::Read: return "read";
    case FileRead::Missing: return "no such file, or it cannot be read";
    case FileRead::Folder: return "a folder, not a file";
    case FileRead::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
  }
  return "cannot be read";
}

}  // namespace gq
