#include "runtime/sdl/SdlSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/sdl/QuietStderr.h"

namespace gq {

// A game-clock channel that also drives the mixer: stop and volume go to both.
class HeardChannel : public SoundChannel {
 public:
  HeardChannel(SdlSound& sys, ChannelPtr clock, int mixChannel, unsigned gen, Mix_Chunk* temp)
      : sys_(sys), clock_(std::move(clock)), ch_(mixChannel), gen_(gen), temp_(temp) {
    clock_->onComplete = [this] {
      release();
      if (onComplete) {
        auto cb = onComplete;
        cb();
      }
    };
    clock_->onLoop = [this] {
      if (onLoop) {
        auto cb = onLoop;
        cb();
      }
    };
  }
  ~HeardChannel() override {
    clock_->onComplete = nullptr;
    clock_->onLoop = nullptr;
    // A chunk made to start part-way must not be freed while it plays.
    if (temp_) {
      if (mine()) Mix_HaltChannel(ch_);
      Mix_FreeChunk(temp_);
    }
  }
  double position() const override { return clock_->position(); }
  bool playing() const override { return clock_->playing(); }
  double volume() const override { return clock_->volume(); }
  void setVolume(double v) override {
    clock_->setVolume(v);
    if (!mine()) return;
    int level = static_cast<int>(std::lround(clock_->volume() * MIX_MAX_VOLUME));
    if (ch_ < 0)
      Mix_VolumeMusic(level);
    else
      Mix_Volume(ch_, level);
  }
  void stop() override {
    if (mine()) {
      if (ch_ < 0)
        Mix_HaltMusic();
      else
        Mix_HaltChannel(ch_);
    }
    clock_->stop();
    release();
  }

 private:
  bool mine() const {
    if (!sys_.open_ || gen_ == 0) return false;
    return ch_ < 0 ? sys_.musicGeneration_ == gen_ : sys_.channelGeneration_[ch_] == gen_;
  }
  void release() { gen_ = 0; }
  SdlSound& sys_;
  ChannelPtr clock_;
  int ch_;  // -1: the music stream
  unsigned gen_;
  Mix_Chunk* temp_;
};

SdlSound::SdlSound(Scheduler& s, std::string dir, bool verbose) : clock_(s), dir_(std::move(dir)) {
  clock_.loadLengths(dir_, files_);
  std::string why;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      Mix_Init(MIX_INIT_OGG);
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (!why.empty()) {
    // No sound device: silent, and nothing else changes.
    std::fprintf(stderr, "gemquad: no sound device (%s): the game plays silently\n", why.c_str());
    return;
  }
  if (verbose) {
    const char* driver = SDL_GetCurrentAudioDriver();
    std::fprintf(stderr, "gemquad: sound through %s\n", driver ? driver : "?");
  }
  Mix_AllocateChannels(32);
  open_ = true;
}

SdlSound::~SdlSound() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [n, c] : chunks_) Mix_FreeChunk(c);
  if (music_) Mix_FreeMusic(music_);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Effects stay decoded once heard; a long piece (the bonus round's music, a few megabytes
// decoded) is let go once nothing plays it, and decoded again next time.
void SdlSound::releaseIdleLongChunks() {
  constexpr Uint32 kLongBytes = 1u << 20;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    Mix_Chunk* c = it->second;
    bool inUse = false;
    if (c && c->alen >= kLongBytes) {
      for (int ch = 0; ch < 32 && !inUse; ++ch) {
        if (!Mix_Playing(ch)) continue;
        // A chunk started part-way plays over this one's samples.
        Mix_Chunk* on = Mix_GetChunk(ch);
        inUse = on && on->abuf >= c->abuf && on->abuf < c->abuf + c->alen;
      }
      if (!inUse) {
        Mix_FreeChunk(c);
        it = chunks_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

Mix_Chunk* SdlSound::chunk(const std::string& name) {
  releaseIdleLongChunks();
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (SDL_RWops* rw = SdlFiles::stream(dir_ + "/" + name + ".ogg")) c = Mix_LoadWAV_RW(rw, 1);
  chunks_[name] = c;
  return c;
}

ChannelPtr SdlSound::play(const std::string& name, double startMs, double volume, bool loop) {
  ChannelPtr clock = clock_.start(name, startMs, volume, loop);
  if (!clock) return nullptr;
  int level = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
  if (!open_) return std::make_shared<HeardChannel>(*this, clock, 0, 0, nullptr);
  if (streamed_.count(name)) {
    if (!music_) {
      // The mixer reads the stream as it plays, and closes it with the music.
      if (SDL_RWops* rw = SdlFiles::stream(dir_ + "/" + name + ".ogg")) music_ = Mix_LoadMUS_RW(rw, 1);
    }
    if (!music_) return std::make_shared<HeardChannel>(*this, clock, -1, 0, nullptr);
    Mix_VolumeMusic(level);
    // The mixer loops the stream itself, without a gap.
    Mix_PlayMusic(music_, loop ? -1 : 0);
    if (startMs > 0) Mix_SetMusicPosition(startMs / 1000.0);
    return std::make_shared<HeardChannel>(*this, clock, -1, ++musicGeneration_, nullptr);
  }
  Mix_Chunk* c = chunk(name);
  if (!c) return std::make_shared<HeardChannel>(*this, clock, 0, 0, nullptr);
  Mix_Chunk* temp = nullptr;
  Mix_Chunk* use = c;
  if (startMs > 0) {
    // Start part-way: a chunk over the same samples, from the right frame on.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Uint32 frame = static_cast<Uint32>(channels * (SDL_AUDIO_BITSIZE(format) / 8));
    Uint32 offset = static_cast<Uint32>(startMs / 1000.0 * freq) * frame;
    if (offset >= c->alen) return clock;
    temp = Mix_QuickLoad_RAW(c->abuf + offset, c->alen - offset);
    use = temp ? temp : c;
  }
  int ch = Mix_PlayChannel(-1, use, loop ? -1 : 0);
  if (ch < 0 || ch >= 32) {
    if (temp) Mix_FreeChunk(temp);
    return std::make_shared<HeardChannel>(*this, clock, 0, 0, nullptr);
  }
  Mix_Volume(ch, level);
  return std::make_shared<HeardChannel>(*this, clock, ch, ++channelGeneration_[ch], temp);
}

}  // namespace gq
