/*
 * Gives the rest of the program one table of SDL2_mixer functions, whether they are linked in or
 * looked up at run time. The first call to either public function builds the table and keeps the
 * outcome, good or bad, for the run. A null table goes with a text saying what failed.
 */
#include "runtime/sdl/MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include "runtime/sdl/SharedLibrary.h"
#endif

#include <type_traits>

namespace gq {

namespace {

struct Loaded {
  MixerApi api{};
  bool ok = false;
  std::string why;

#ifdef __EMSCRIPTEN__
  // In the browser the mixer is linked into the page: the table points at it directly.
  Loaded() {
    // Filled by position, so this list must follow the order of MixerApi's fields. The compiler
    // catches only some slips: Mix_HaltChannel and Mix_Playing, for one, share a signature and
    // could trade places unnoticed.
    api = MixerApi{&Mix_Init,           &Mix_Quit,          &Mix_OpenAudio,    &Mix_CloseAudio,   &Mix_QuerySpec,
                   &Mix_AllocateChannels, &Mix_LoadWAV_RW,  &Mix_QuickLoad_RAW, &Mix_FreeChunk,  &Mix_LoadMUS_RW,
                   &Mix_FreeMusic,      &Mix_PlayChannelTimed, &Mix_PlayMusic, &Mix_SetMusicPosition, &Mix_Volume,
                   &Mix_VolumeMusic,    &Mix_HaltChannel,   &Mix_HaltMusic,    &Mix_Playing,      &Mix_GetChunk};
    ok = true;
  }
#else
  Loaded() {
    // Static, because the pointers stored in the table are used long after this constructor
    // returns.
    static SharedLibrary lib{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};
    if (!lib.opened()) {
      why = "SDL2_mixer is not installed (" + lib.error() + ")";
      return;
    }
    auto find = [](auto& slot, const char* symbol) { lib.find(slot, symbol); };
    find(api.init, "Mix_Init");
    find(api.quit, "Mix_Quit");
    find(api.openAudio, "Mix_OpenAudio");
    find(api.closeAudio, "Mix_CloseAudio");
    find(api.querySpec, "Mix_QuerySpec");
    find(api.allocateChannels, "Mix_AllocateChannels");
    find(api.loadWavRw, "Mix_LoadWAV_RW");
    find(api.quickLoadRaw, "Mix_QuickLoad_RAW");
    find(api.freeChunk, "Mix_FreeChunk");
    find(api.loadMusRw, "Mix_LoadMUS_RW");
    find(api.freeMusic, "Mix_FreeMusic");
    find(api.playChannelTimed, "Mix_PlayChannelTimed");
    find(api.playMusic, "Mix_PlayMusic");
    find(api.setMusicPosition, "Mix_SetMusicPosition");
    find(api.volume, "Mix_Volume");
    find(api.volumeMusic, "Mix_VolumeMusic");
    find(api.haltChannel, "Mix_HaltChannel");
    find(api.haltMusic, "Mix_HaltMusic");
    find(api.playing, "Mix_Playing");
    find(api.getChunk, "Mix_GetChunk");
    // Checked once after all the lookups; a single absent function withholds the whole table.
    if (!lib.missing().empty()) {
      why = "the installed SDL2_mixer is too old (it has no " + lib.missing() + ")";
      return;
    }
    // Only the lookups are done at this point: no mixer function has been called, so starting the
    // mixer and opening the audio device are left to the caller.
    ok = true;
  }
#endif
};

const Loaded& loaded() {
  static const Loaded l;  // the library stays loaded for the rest of the run
  return l;
}

}  // namespace

const MixerApi* mixerApi() { return loaded().ok ? &loaded().api : nullptr; }

std::string mixerMissing() { return loaded().why; }

}  // namespace gq
