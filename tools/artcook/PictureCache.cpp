/*
 * Keeps drawn pictures as one file per key in a folder, named by a 64-bit hash of the key. Storing
 * packs the bitmaps with zlib and renames a finished file into place; loading checks the whole
 * entry and treats any mismatch as a miss, so the picture is simply drawn again. The cooker's
 * identity starts every key, so entries of another build are not matched. An empty folder path is
 * the one switch that turns loading, storing and pruning off.
 */
#include "PictureCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

namespace artcook {
namespace {

constexpr char kMagic[] = "gemquad picture 1\n";

// Passing an earlier result as h continues that hash, so data read in chunks hashes the same as in
// one piece.
std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

template <typename T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads from a whole entry; any short read leaves ok false.
struct Reader {
  const std::string& data;
  std::size_t at = 0;
  bool ok = true;
  template <typename T>
  T get() {
    T v{};
    if (at + sizeof v > data.size()) {
      ok = false;
      return v;
    }
    std::memcpy(&v, data.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  const char* take(std::size_t n) {
    // Sizes come from the file, so at + n could wrap around; at never passes data.size(), so this
    // subtraction cannot.
    if (n > data.size() - at) {
      ok = false;
      return nullptr;
    }
    at += n;
    return data.data() + at - n;
  }
};

}  // namespace

// dir_ is declared before cooker_, so cooker is tested here before it is moved from. Without an
// identity, or when the folder cannot be made, the cache is off.
PictureCache::PictureCache(std::filesystem::path dir, std::string cooker)
    : dir_(cooker.empty() ? std::filesystem::path() : std::move(dir)), cooker_(std::move(cooker)) {
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) dir_.clear();
  }
}

std::string PictureCache::key(const PictureSource& source, const std::filesystem::path& baseFile,
                              const std::vector<double>& scales) const {
  // Scales as their exact bits; the folder because relative links resolve against it.
  std::string k = cooker_ + "\n";
  for (double s : scales) put(k, s);
  k += "\n" + std::filesystem::absolute(baseFile).parent_path().string() + "\n" + source.svg;
  return k;
}

std::filesystem::path PictureCache::entryFile(const std::string& key) const {
  return dir_ / (hex(fnv1a(key.data(), key.size())) + ".pic");
}

std::optional<std::optional<Picture>> PictureCache::load(const std::string& key) const {
  if (!enabled()) return std::nullopt;
  std::ifstream in(entryFile(key), std::ios::binary);
  if (!in) return std::nullopt;
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Reader r{data};
  const char* magic = r.take(sizeof kMagic - 1);
  if (!magic || std::memcmp(magic, kMagic, sizeof kMagic - 1) != 0) return std::nullopt;
  const auto keySize = r.get<std::uint64_t>();
  const char* storedKey = r.take(keySize);
  // Two keys may share a hash and so a file; the stored key decides, and the other key gets a
  // miss.
  if (!r.ok || keySize != key.size() || std::memcmp(storedKey, key.data(), keySize) != 0) return std::nullopt;
  const bool drew = r.get<std::uint8_t>() != 0;
  if (!drew) {
    if (!r.ok || r.at != data.size()) return std::nullopt;
    // The outer optional is filled and the inner one empty; a plain nullopt would mean a miss and
    // cause a redraw.
    return std::optional<std::optional<Picture>>(std::in_place);  // it drew nothing
  }
  Picture pic;
  for (double& b : pic.bounds) b = r.get<double>();
  const auto count = r.get<std::uint32_t>();
  for (std::uint32_t i = 0; r.ok && i < count; ++i) {
    Bitmap b;
    b.width = r.get<std::int32_t>();
    b.height = r.get<std::int32_t>();
    const auto packed = r.get<std::uint64_t>();
    const char* z = r.take(packed);
    if (!r.ok || b.width < 0 || b.height < 0) return std::nullopt;
    b.rgba.resize(static_cast<std::size_t>(b.width) * b.height * 4);
    uLongf size = b.rgba.size();
    // size goes in as the room available and comes back as the bytes written; an entry that
    // unpacks to fewer than width * height * 4 is refused.
    if (uncompress(b.rgba.data(), &size, reinterpret_cast<const Bytef*>(z), packed) != Z_OK || size != b.rgba.size())
      return std::nullopt;
    pic.bitmaps.push_back(std::move(b));
  }
  if (!r.ok || r.at != data.size()) return std::nullopt;
  return std::optional<Picture>(std::move(pic));
}

// The fields go out as raw bytes in the order and widths load() reads them; change both together,
// and kMagic with them.
void PictureCache::store(const std::string& key, const std::optional<Picture>& picture) const {
  if (!enabled()) return;
  std::string data(kMagic, sizeof kMagic - 1);
  put(data, static_cast<std::uint64_t>(key.size()));
  data += key;
  put(data, static_cast<std::uint8_t>(picture.has_value()));
  if (picture) {
    for (double b : picture->bounds) put(data, b);
    put(data, static_cast<std::uint32_t>(picture->bitmaps.size()));
    for (const Bitmap& b : picture->bitmaps) {
      put(data, static_cast<std::int32_t>(b.width));
      put(data, static_cast<std::int32_t>(b.height));
      // Level 1: most of a picture's box is transparent, which packs well even at the fastest.
      uLongf packed = compressBound(b.rgba.size());
      std::string z(packed, '\0');
      if (compress2(reinterpret_cast<Bytef*>(z.data()), &packed, b.rgba.data(), b.rgba.size(), 1) != Z_OK) return;
      put(data, static_cast<std::uint64_t>(packed));
      data.append(z.data(), packed);
    }
  }
  // Written aside, then renamed, so a cook that stops half way leaves no half entry.
  const auto target = entryFile(key);
  // The thread id keeps jobs storing at the same time in one process out of each other's temporary
  // file.
  std::ostringstream tid;
  tid << std::this_thread::get_id();
  auto temp = target;
  temp += "." + tid.str() + ".tmp";
  {
    // The inner block closes the stream before the rename, so buffered bytes are written out
    // first.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
}

void PictureCache::keepOnly(const std::vector<std::string>& kept) const {
  if (!enabled()) return;
  std::set<std::filesystem::path> names;
  for (const std::string& k : kept) names.insert(entryFile(k).filename());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    const auto name = entry.path().filename();
    const std::string ext = name.extension().string();
    // Temporary files go whatever their name, so call this only once no store() is running on the
    // folder.
    if ((ext == ".pic" && !names.count(name)) || ext == ".tmp") std::filesystem::remove(entry.path(), ec);
  }
}

std::string cookerIdentity() {
  // Where this path cannot be opened, the empty identity returned turns the cache off in the
  // constructor.
  std::ifstream in("/proc/self/exe", std::ios::binary);
  if (!in) return {};
  std::uint64_t h = 1469598103934665603ull;
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) h = fnv1a(buf, static_cast<std::size_t>(in.gcount()), h);
  std::ostringstream id;
  id << "artcook " << hex(h) << " librsvg " << rsvg_major_version << "." << rsvg_minor_version << "."
     << rsvg_micro_version << " cairo " << cairo_version_string();
  return id.str();
}

}  // namespace artcook
