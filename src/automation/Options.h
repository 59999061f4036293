#pragma once
// The program's command line: one table of options, each with its value's name, its help line
// and how it sets the run's options. `--opt value` and `--opt=value` are the same.

#include <cstdint>
#include <optional>
#include <string>

namespace gq {

struct Options {
  bool headless = false;
  std::optional<std::uint64_t> seed;
  std::string dataDir, settings, script, assets;  // assets: empty to look in the usual places
  std::optional<std::string> interfaces;
  bool realHttp = false;  // headless runs talk to real servers too (a local test server)
  int width = 540, height = 900;
  bool fullscreen = false;  // start full screen (F11 and Alt+Enter switch it)
  bool verbose = false;     // say on stderr what was chosen (renderer, sound, art folder)
  bool help = false, version = false;
};

// What the command line asks for.
enum class Parsed { Run, Help, Version, Bad };

// Reads argv into `o`. On Bad, `error` names the option or the value at fault.
Parsed parseOptions(int argc, char** argv, Options& o, std::string& error);

// Every option with its help line, as --help prints it.
std::string helpText();

// "gemquad VERSION".
std::string versionText();

}  // namespace gq
