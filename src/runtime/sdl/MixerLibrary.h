#pragma once
// SDL2_mixer, loaded when the sound is started (after the first frame) rather than when the
// program starts: it and the decoders it brings (some sixty libraries) cost start-up time
// before the window could show. Without the library on the machine the game plays silently
// and says why.

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace gq {

struct MixerApi {
  int (*init)(int flags);
  void (*quit)();
  int (*openAudio)(int frequency, Uint16 format, int channels, int chunksize);
  void (*closeAudio)();
  int (*querySpec)(int* frequency, Uint16* format, int* channels);
  int (*allocateChannels)(int numchans);
  Mix_Chunk* (*loadWavRw)(SDL_RWops* src, int freesrc);
  Mix_Chunk* (*quickLoadRaw)(Uint8* mem, Uint32 len);
  void (*freeChunk)(Mix_Chunk* chunk);
  Mix_Music* (*loadMusRw)(SDL_RWops* src, int freesrc);
  void (*freeMusic)(Mix_Music* music);
  int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  int (*playMusic)(Mix_Music* music, int loops);
  int (*setMusicPosition)(double position);
  int (*volume)(int channel, int volume);
  int (*volumeMusic)(int volume);
  int (*haltChannel)(int channel);
  int (*haltMusic)();
  int (*playing)(int channel);
  Mix_Chunk* (*getChunk)(int channel);
};

// The library, loaded at the first call; null when it cannot be (then `mixerMissing` says why).
const MixerApi* mixerApi();
std::string mixerMissing();

}  // namespace gq
