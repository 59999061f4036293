/*
 * Converts interleaved float audio to Ogg Vorbis or WAV bytes and reads Ogg Vorbis back, working
 * wholly in memory. Encoding sets up libvorbis, writes three header packets, then feeds the
 * samples in chunks whose finished packets pass through an Ogg stream into pages appended to one
 * byte vector. Decoding lets libvorbisfile read a byte vector through small file-like callbacks
 * sharing a cursor. The library structs are plain C, so each must be cleared by hand, and the
 * encoder's set-up and end-of-input calls must keep their order.
 */
#include "Ogg.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace soundsynth {
namespace {

// libogg owns the page memory and may reuse it on its next call, so both pieces are copied out at
// once.
void appendPage(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

std::uint32_t serialOf(const std::string& title) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : title) {
    h ^= c;
    h *= 16777619u;
  }
  // Dropping the top bit keeps the value non-negative when encodeOgg casts it to int.
  return h & 0x7fffffffu;
}

struct MemoryFile {
  const std::vector<unsigned char>* bytes;
  std::size_t pos = 0;
};

std::size_t memRead(void* ptr, std::size_t size, std::size_t n, void* src) {
  auto* m = static_cast<MemoryFile*>(src);
  const std::size_t want = size * n;
  // Cannot wrap below zero: memRead advances by at most this amount and memSeek refuses positions
  // past the end.
  const std::size_t left = m->bytes->size() - m->pos;
  const std::size_t got = std::min(want, left);
  std::memcpy(ptr, m->bytes->data() + m->pos, got);
  m->pos += got;
  return size ? got / size : 0;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryFile*>(src);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(m->pos);
  else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(m->bytes->size());
  const ogg_int64_t p = base + offset;
  // The position just past the last byte is allowed, since libvorbisfile seeks to the end and asks
  // memTell for the size.
  if (p < 0 || p > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<std::size_t>(p);
  return 0;
}

long memTell(void* src) { return static_cast<long>(static_cast<MemoryFile*>(src)->pos); }

void put16(std::vector<unsigned char>& o, std::uint32_t v) {
  o.push_back(static_cast<unsigned char>(v & 0xff));
  o.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& o, std::uint32_t v) {
  put16(o, v & 0xffff);
  put16(o, v >> 16);
}

}  // namespace

std::vector<unsigned char> encodeOgg(const Audio& audio, const std::string& title, double quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, audio.channels, audio.rate, static_cast<float>(quality)) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("libvorbisenc refused the settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&vc, "ENCODER", "gemquad soundsynth");
  if (audio.loop) {
    vorbis_comment_add_tag(&vc, "LOOPSTART", "0");
    vorbis_comment_add_tag(&vc, "LOOPLENGTH", std::to_string(audio.frames()).c_str());
  }

  vorbis_dsp_state vd;
  vorbis_block vb;
  // The analysis state keeps using `vi`, and the block is tied to `vd`, hence this order.
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serialOf(title)));

  std::vector<unsigned char> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing, rather than waiting for a full page, ends the header pages here, because Vorbis
  // audio must begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

  // Empties the encoder after each write: one write may complete no block or several. Analysis
  // gets no packet of its own because the bitrate manager hands the packets out. Pages are taken
  // only once full; the remainder waits for the final flush.
  auto drain = [&] {
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page) != 0) appendPage(out, page);
      }
    }
  };

  const std::int64_t frames = audio.frames();
  constexpr std::int64_t kChunk = 4096;
  for (std::int64_t at = 0; at < frames; at += kChunk) {
    // The last chunk is shorter: 10000 frames go in as 4096, 4096 and 1808.
    const int n = static_cast<int>(std::min(kChunk, frames - at));
    float** buf = vorbis_analysis_buffer(&vd, n);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < audio.channels; ++c) buf[c][i] = audio.at(at + i, c);
    }
    vorbis_analysis_wrote(&vd, n);
    drain();
  }
  // Writing zero frames tells libvorbis that the input is over, so it releases the blocks it still
  // holds and marks the last packet as the end of the stream.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

Audio decodeOgg(const std::vector<unsigned char>& bytes) {
  MemoryFile mem{&bytes, 0};
  // No close callback: the bytes belong to the caller.
  ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) throw std::runtime_error("not an Ogg Vorbis stream");
  const vorbis_info* vi = ov_info(&vf, -1);
  Audio a;
  a.rate = static_cast<int>(vi->rate);
  a.channels = vi->channels;
  vorbis_comment* vc = ov_comment(&vf, -1);
  // Only the presence of the tag counts; its value is not read.
  a.loop = vc && vorbis_comment_query(vc, "LOOPLENGTH", 0) != nullptr;
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) {
      // A throw would not release the decoder's memory, as `vf` has no destructor.
      ov_clear(&vf);
      throw std::runtime_error("damaged Ogg Vorbis stream");
    }
    for (long i = 0; i < n; ++i) {
      for (int c = 0; c < a.channels; ++c) a.samples.push_back(pcm[c][i]);
    }
  }
  ov_clear(&vf);
  return a;
}

std::vector<unsigned char> encodeWav(const Audio& audio) {
  std::vector<unsigned char> o;
  const auto data = static_cast<std::uint32_t>(audio.samples.size() * 2);
  const auto ch = static_cast<std::uint32_t>(audio.channels);
  const auto rate = static_cast<std::uint32_t>(audio.rate);
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 leading bytes. 100 stereo frames make 400 data bytes, a
  // size field of 436 and a file of 444.
  put32(o, 36 + data);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(o, 16);
  put16(o, 1);
  put16(o, ch);
  put32(o, rate);
  put32(o, rate * ch * 2);
  put16(o, ch * 2);
  put16(o, 16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  put32(o, data);
  for (float s : audio.samples) {
    // Clamping first keeps the product within 16 bits. 0.5 becomes 16384, and -1 becomes -32767,
    // so -32768 never occurs.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    put16(o, static_cast<std::uint16_t>(v));
  }
  return o;
}

}  // namespace soundsynth
