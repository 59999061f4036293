/*
 * Works out a sound's length from the raw bytes of its Ogg file, without decoding any audio.
 */
#include "runtime/SoundSystem.h"

#include <cstdint>
#include <cstring>

namespace gq {

double oggLengthMs(const std::string& b) {
  // The identification header: "OggS" page, then packet 1 "\x01vorbis", version, channels, rate.
  std::size_t id = b.find("\x01vorbis");
  if (b.compare(0, 4, "OggS") != 0 || id == std::string::npos || id + 16 > b.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  // Little-endian, 12 bytes in: 7 of marker, 4 of version, 1 of channels.
  std::uint32_t rate = p[id + 12] | (p[id + 13] << 8) | (p[id + 14] << 16) | (static_cast<std::uint32_t>(p[id + 15]) << 24);
  std::size_t last = b.rfind("OggS");
  if (!rate || last == std::string::npos || last + 14 > b.size()) return 0;
  std::uint64_t granule = 0;
  for (int i = 7; i >= 0; --i) granule = (granule << 8) | p[last + 6 + i];
  // 88200 samples at a rate of 44100 give 2000 ms.
  return 1000.0 * static_cast<double>(granule) / rate;
}

}  // namespace gq
