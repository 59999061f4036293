// Ogg Vorbis in and out, and a plain WAV writer for listening and measuring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Synth.h"

namespace soundsynth {

// Encodes with libvorbisenc (VBR, `quality` -0.1..1). The stream's serial number comes from the
// title, so the same audio and title always give the same bytes. A loop carries the
// LOOPSTART/LOOPLENGTH comments that SDL2_mixer reads to loop sample-exactly.
std::vector<unsigned char> encodeOgg(const Audio& audio, const std::string& title, double quality);

// Decodes an Ogg Vorbis file from memory (libvorbisfile); throws on a bad stream.
Audio decodeOgg(const std::vector<unsigned char>& bytes);

// 16-bit PCM WAV.
std::vector<unsigned char> encodeWav(const Audio& audio);

}  // namespace soundsynth
