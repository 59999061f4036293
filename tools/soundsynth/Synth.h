// Renders a parsed score to floating-point samples: voices, then echo, reverb, DC blocker,
// master low-pass, gain and a limiter. Loops are rendered so their end flows into their start.
#pragma once

#include <cstdint>
#include <vector>

#include "Score.h"

namespace soundsynth {

struct Audio {
  int rate = 44100;
  int channels = 2;
  bool loop = false;
  std::vector<float> samples;  // interleaved, channels per frame

  std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
  float at(std::int64_t frame, int channel) const {
    return samples[static_cast<std::size_t>(frame * channels + channel)];
  }
};

// Renders the score. The same score always gives the same samples.
Audio render(const Score& score);

// The samples one note adds on its own, mono, before pan, effects and the limiter: for tests.
std::vector<float> renderVoice(const Score& score, const NoteEvent& note, std::uint32_t seed);

// When a note's sound has ended, in samples from the note's start.
std::int64_t voiceLength(const Score& score, const NoteEvent& note);

}  // namespace soundsynth
