#include "runtime/sdl/SdlSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/sdl/QuietStderr.h"

namespace gq {

// A game-clock channel that also drives the mixer: stop and volume go to both. One asked for
// before the mixer is started keeps its time on the clock alone, and is heard from where it has
// got to once the mixer starts.
class HeardChannel : public SoundChannel {
 public:
  HeardChannel(SdlSound& sys, ChannelPtr clock, std::string name, bool loop)
      : sys_(sys), clock_(std::move(clock)), name_(std::move(name)), loop_(loop) {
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
      if (mine()) sys_.mix_->haltChannel(ch_);
      sys_.mix_->freeChunk(temp_);
    }
  }
  // Heard on mixer channel `mixChannel` (-1: the music stream) under generation `gen`.
  void bind(int mixChannel, unsigned gen, Mix_Chunk* temp) {
    ch_ = mixChannel;
    gen_ = gen;
    temp_ = temp;
  }
  const std::string& name() const { return name_; }
  bool loops() const { return loop_; }
  double position() const override { return clock_->position(); }
  bool playing() const override { return clock_->playing(); }
  double volume() const override { return clock_->volume(); }
  void setVolume(double v) override {
    clock_->setVolume(v);
    if (!mine()) return;
    int level = static_cast<int>(std::lround(clock_->volume() * MIX_MAX_VOLUME));
    if (ch_ < 0)
      sys_.mix_->volumeMusic(level);
    else
      sys_.mix_->volume(ch_, level);
  }
  void stop() override {
    if (mine()) {
      if (ch_ < 0)
        sys_.mix_->haltMusic();
      else
        sys_.mix_->haltChannel(ch_);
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
  std::string name_;
  bool loop_;
  int ch_ = 0;  // -1: the music stream
  unsigned gen_ = 0;
  Mix_Chunk* temp_ = nullptr;
};

SdlSound::SdlSound(Scheduler& s, std::string dir, bool verbose)
    : clock_(s), dir_(std::move(dir)), verbose_(verbose) {
  clock_.loadLengths(dir_, files_);
}

void SdlSound::start() {
  if (started_) return;
  started_ = true;
  std::string why;
  {
    QuietStderr quiet;
    mix_ = mixerApi();
    if (!mix_) {
      why = mixerMissing();
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      mix_->init(MIX_INIT_OGG);
      if (mix_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  std::vector<std::weak_ptr<HeardChannel>> waiting;
  waiting.swap(waiting_);
  if (!why.empty()) {
    // No sound device: silent, and nothing else changes.
    std::fprintf(stderr, "gemquad: no sound device (%s): the game plays silently\n", why.c_str());
    return;
  }
  if (verbose_) {
    const char* driver = SDL_GetCurrentAudioDriver();
    std::fprintf(stderr, "gemquad: sound through %s\n", driver ? driver : "?");
  }
  mix_->allocateChannels(32);
  open_ = true;
  for (auto& w : waiting) {
    std::shared_ptr<HeardChannel> h = w.lock();
    if (h && h->playing()) attach(*h, h->name(), h->position(), h->volume(), h->loops());
  }
}

SdlSound::~SdlSound() {
  if (!open_) return;
  mix_->haltChannel(-1);
  mix_->haltMusic();
  for (auto& [n, c] : chunks_) mix_->freeChunk(c);
  if (music_) mix_->freeMusic(music_);
  mix_->closeAudio();
  mix_->quit();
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
        if (!mix_->playing(ch)) continue;
        // A chunk started part-way plays over this one's samples.
        Mix_Chunk* on = mix_->getChunk(ch);
        inUse = on && on->abuf >= c->abuf && on->abuf < c->abuf + c->alen;
      }
      if (!inUse) {
        mix_->freeChunk(c);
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
  if (SDL_RWops* rw = SdlFiles::stream(dir_ + "/" + name + ".ogg")) c = mix_->loadWavRw(rw, 1);
  chunks_[name] = c;
  return c;
}

ChannelPtr SdlSound::play(const std::string& name, double startMs, double volume, bool loop) {
  ChannelPtr clock = clock_.start(name, startMs, volume, loop);
  if (!clock) return nullptr;
  auto heard = std::make_shared<HeardChannel>(*this, clock, name, loop);
  if (!started_)
    waiting_.push_back(heard);
  else if (open_)
    attach(*heard, name, startMs, volume, loop);
  return heard;
}

void SdlSound::attach(HeardChannel& heard, const std::string& name, double startMs, double volume, bool loop) {
  int level = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
  if (streamed_.count(name)) {
    if (!music_) {
      // The mixer reads the stream as it plays, and closes it with the music.
      if (SDL_RWops* rw = SdlFiles::stream(dir_ + "/" + name + ".ogg")) music_ = mix_->loadMusRw(rw, 1);
    }
    if (!music_) return;
    mix_->volumeMusic(level);
    // The mixer loops the stream itself, without a gap.
    mix_->playMusic(music_, loop ? -1 : 0);
    if (startMs > 0) mix_->setMusicPosition(startMs / 1000.0);
    heard.bind(-1, ++musicGeneration_, nullptr);
    return;
  }
  Mix_Chunk* c = chunk(name);
  if (!c) return;
  Mix_Chunk* temp = nullptr;
  Mix_Chunk* use = c;
  if (startMs > 0) {
    // Start part-way: a chunk over the same samples, from the right frame on.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    mix_->querySpec(&freq, &format, &channels);
    Uint32 frame = static_cast<Uint32>(channels * (SDL_AUDIO_BITSIZE(format) / 8));
    Uint32 offset = static_cast<Uint32>(startMs / 1000.0 * freq) * frame;
    if (offset >= c->alen) return;
    temp = mix_->quickLoadRaw(c->abuf + offset, c->alen - offset);
    use = temp ? temp : c;
  }
  int ch = mix_->playChannelTimed(-1, use, loop ? -1 : 0, -1);
  if (ch < 0 || ch >= 32) {
    if (temp) mix_->freeChunk(temp);
    return;
  }
  mix_->volume(ch, level);
  heard.bind(ch, ++channelGeneration_[ch], temp);
}

}  // namespace gq
