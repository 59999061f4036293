// Fuzzing the profile's readers: a stored profile text and a server reply, as anyone could
// have written them. Input: the stored text, a NUL byte, the reply; the first byte's low bit
// picks the reply's mode. Nothing may crash, and every accessor must answer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "runtime/headless/NullSound.h"
#include "runtime/headless/ScriptedHttp.h"

using namespace gq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  bool replace = size > 0 && (data[0] & 1);
  std::string stored = in, reply;
  if (auto nul = in.find('\0'); nul != std::string::npos) {
    stored = in.substr(0, nul);
    reply = in.substr(nul + 1);
  }

  Scheduler scheduler;
  Tweens tweens(scheduler);
  ClipLibrary clips;
  MemoryStore store;
  ScriptedHttp http(scheduler);
  FixedInterfaces interfaces({{"eth0", true}});
  Settings settings;
  Stage stage(scheduler, tweens);
  NullSound sound(scheduler);
  Platform platform{scheduler, tweens, stage, clips, store, sound, http, interfaces, settings, "Linux", 1};

  store.set("userPref", stored);
  Gemquad root(platform);
  PlayerData& p = *root.playerData;
  p.replaceMode = replace;
  p.setServerData(reply);
  for (const auto& r : http.pending()) http.reply(r.id, reply);
  scheduler.advance(1);

  // Every reader answers, whatever the record holds.
  volatile std::uint64_t sink = p.experience() + p.lives() + p.level() + p.kestoCoins() + p.bonus() + p.bombas() +
                                p.perlas() + p.maxTimeAdder() + p.cursedSkulls() + p.maxMultiplier() +
                                p.maxPoints() + p.lastPoints() + static_cast<std::uint64_t>(p.nextLiveTime() & 0xff) +
                                p.localScore().size() + p.language().size() + p.FBId().size() + p.email().size() +
                                p.KestoId().size() + p.validationCode().size() + p.music() + p.validated() +
                                p.petardoActive() + p.bolsaActiva() + p.bombaActive() + p.perlaActive() +
                                p.timeAdderActive() + p.cursedActive() + static_cast<std::uint64_t>(p.lastLiveTime() > 0);
  (void)sink;
  p.saveData(false);
  return 0;
}
