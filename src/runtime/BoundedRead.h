#pragma once
// Reading what comes from outside the program (the stored profile, the settings, server
// replies, scripts) with bounds: a file is read up to a size and no further, and JSON is
// parsed only when it is small enough and nested shallowly enough to be handled safely.
// nlohmann-json walks values recursively when it copies, compares or writes them, so a value
// nested a hundred thousand deep would overflow the stack; its depth is measured on the text,
// without recursion, before anything is parsed.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gq {

class FileSource;

// How deeply any JSON the game reads may nest: objects and arrays inside one another. The
// profile needs 2 (a record holding the score list), a server reply 3 (the friends' rows in
// their list); every value the game builds around what it read adds at most a few levels.
constexpr std::size_t kMaxJsonDepth = 64;

// How much of each outside input is read. A profile is under 1 KB, but a record may carry keys
// the game does not know (it keeps them), so there is ample room; whatever the game takes in
// must also fit where it goes next, so each cap holds the one before it:
//   a profile's JSON text, stored or received as a server's record;
constexpr std::size_t kMaxProfileBytes = 256 * 1024;
//   a server reply's body: a whole profile and the reply around it, or a long list of friends;
constexpr std::size_t kMaxReplyBytes = 1024 * 1024;
//   a store file: the profile as a text entry, where every quote and backslash is escaped once
//   more, so up to twice the profile, and some room;
constexpr std::size_t kMaxStoreFileBytes = 1024 * 1024;
static_assert(kMaxStoreFileBytes >= 2 * kMaxProfileBytes + 64 * 1024);
static_assert(kMaxReplyBytes >= kMaxProfileBytes + 64 * 1024);
//   the settings file (a few addresses and ids, and the sandbox's answers);
constexpr std::size_t kMaxSettingsBytes = 256 * 1024;
//   a script file.
constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

// The deepest nesting of objects and arrays in a JSON text (0 for a plain value), counted
// outside strings; counting stops once it passes `stopAbove`. Exact for valid JSON; on broken
// text, never less than a parser reaches before it gives up.
std::size_t jsonNesting(std::string_view text, std::size_t stopAbove = kMaxJsonDepth);

// Whether the text is one the bounded reader takes: at most `maxBytes` long and nested at most
// `maxDepth` deep (it need not be valid JSON).
bool withinJsonBounds(std::string_view text, std::size_t maxBytes, std::size_t maxDepth = kMaxJsonDepth);

// Parses a JSON text. Text over `maxBytes`, nested deeper than `maxDepth` or not valid JSON
// gives a discarded value (is_discarded()); `why`, when given, then says which.
nlohmann::json readJson(std::string_view text, std::size_t maxBytes, std::string* why = nullptr,
                        std::size_t maxDepth = kMaxJsonDepth);

enum class FileRead {
  Read,      // the whole file is in `out`
  Missing,   // no such file, or it cannot be opened
  Folder,    // a folder, not a file
  TooLarge,  // more than the cap (a device that never ends, such as /dev/zero, too)
};
// Reads a whole file, or a device or pipe until its end, but never more than `maxBytes`:
// reading stops as soon as there is more, and `out` is then left empty. The file comes from
// `files` (an app package's, say), or from the machine's own files.
FileRead readFile(FileSource& files, const std::string& path, std::size_t maxBytes, std::string& out);
FileRead readFile(const std::string& path, std::size_t maxBytes, std::string& out);
// A short text for a failed read: "no such file", "a folder", "larger than N bytes".
std::string describe(FileRead r, std::size_t maxBytes);

}  // namespace gq
