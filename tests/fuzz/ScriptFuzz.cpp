// Fuzzing the script reader: any text as a script, read as a file and run against a whole
// game. Nothing may crash or hang; every run ends done, failed or with a mistake reported.
// Lines that write files (dump, shot) are left out: the fuzzer must not write where it likes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Gemquad.h"
#include "automation/Script.h"
#include "runtime/headless/NullSound.h"
#include "runtime/headless/ScriptedHttp.h"

using namespace gq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = "/tmp/gemquad-script-fuzz-" + std::to_string(::getpid()) + ".gqs";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  if (!Script::load(file, lines)) return 0;
  for (auto& l : lines)
    if (l.find("dump") != std::string::npos || l.find("shot") != std::string::npos) l = "# left out";

  Scheduler scheduler;
  Tweens tweens(scheduler);
  static ClipLibrary clips;
  MemoryStore store;
  ScriptedHttp http(scheduler);
  FixedInterfaces interfaces;
  Settings settings;
  Stage stage(scheduler, tweens);
  NullSound sound(scheduler);
  Platform platform{scheduler, tweens, stage, clips, store, sound, http, interfaces, settings, "Linux", 1};
  Gemquad* root = stage.addChild(std::make_unique<Gemquad>(platform));
  {
    Script script({stage, *root, [](const std::string&) { return false; }}, lines, file);
    // Waits are cut short: the fuzzer looks at the reading, not at hours of play.
    for (int steps = 0; steps < 200; ++steps) {
      Script::Status st = script.step();
      if (st != Script::Status::Waiting) {
        if (st == Script::Status::Running) std::abort();
        break;
      }
      if (!(script.waitMs() >= 0 && script.waitMs() <= Script::kMaxWaitMs)) std::abort();
      scheduler.advance(std::min(script.waitMs(), 50.0));
    }
  }
  stage.removeChildren();
  return 0;
}
