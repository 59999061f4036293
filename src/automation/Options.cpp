/*
 * Turns argv into an Options value through one static table, whose rows hold an option's name, the
 * name of its value, its help line and a setter. parseOptions finds the row for a word and calls
 * its setter, while helpText prints the same rows, so a new row is both accepted and documented.
 * Rules that join several options are checked after the loop, because options may come in whatever
 * order. A failure stops at once, leaves the options set so far as they are and puts a message in
 * the caller's string.
 */
#include "automation/Options.h"

#include "automation/Numbers.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#ifndef GEMQUAD_VERSION
// Used when the build defines no version; --version then prints "gemquad 0".
#define GEMQUAD_VERSION "0"
#endif

namespace gq {

namespace {

// One option: its name, the name of its value (null for a switch), its help line, and how it
// sets the options from its value; false when the value will not do, with what it wants.
struct Option {
  std::string_view name;
  const char* value;
  const char* help;
  // A plain function pointer, so the table's lambdas cannot capture and work through their
  // arguments. A switch gets an empty value, and its `return o.x = true` both sets the flag and
  // reports success.
  bool (*set)(Options&, const std::string& v, std::string& wants);
};

// An empty path is refused because the rest of the program reads an empty string as "not named":
// `--script=` would otherwise pass for no script.
bool nonEmpty(std::string& field, const std::string& v, std::string& wants) {
  wants = "a path";
  if (v.empty()) return false;
  field = v;
  return true;
}

// A window's side, in pixels.
constexpr int kMinSide = 64, kMaxSide = 16384;

const Option kOptions[] = {
    {"--help", nullptr, "print this help and exit",
     [](Options& o, const std::string&, std::string&) { return o.help = true; }},
    {"--version", nullptr, "print the version and exit",
     [](Options& o, const std::string&, std::string&) { return o.version = true; }},
    {"--headless", nullptr, "run without a window on virtual time (needs --script)",
     [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
    {"--script", "FILE", "play the commands of FILE (see the README)",
     [](Options& o, const std::string& v, std::string& w) { return nonEmpty(o.script, v, w); }},
    {"--seed", "N", "seed the random numbers with N, to replay a game",
     [](Options& o, const std::string& v, std::string& w) {
       w = "a whole number from 0 to 18446744073709551615";
       // Not readWhole, which goes through a double and would round seeds above 2^53.
       auto n = readUnsigned(v);
       if (!n) return false;
       o.seed = *n;
       return true;
     }},
    {"--data-dir", "DIR", "keep the profile in DIR instead of the preference folder",
     [](Options& o, const std::string& v, std::string& w) { return nonEmpty(o.dataDir, v, w); }},
    {"--settings", "FILE", "read the settings from FILE instead of ~/.config/gemquad/settings.json",
     [](Options& o, const std::string& v, std::string& w) { return nonEmpty(o.settings, v, w); }},
    {"--assets", "DIR", "read the cooked art and sounds from DIR",
     [](Options& o, const std::string& v, std::string& w) { return nonEmpty(o.assets, v, w); }},
    {"--size", "WxH", "open the window W x H pixels large (at least 64 x 64; default 540x900)",
     [](Options& o, const std::string& v, std::string& w) {
       w = "WIDTHxHEIGHT, each from 64 to 16384";
       // Splits at the first x: 540x900 gives 540 and 900, while 540x900x2 leaves "900x2", which
       // readWhole refuses.
       const auto x = v.find('x');
       if (x == std::string::npos) return false;
       auto width = readWhole(std::string_view(v).substr(0, x), kMinSide, kMaxSide);
       auto height = readWhole(std::string_view(v).substr(x + 1), kMinSide, kMaxSide);
       // Both sides are checked before either is stored, so a bad height does not leave a new
       // width behind.
       if (!width || !height) return false;
       o.width = static_cast<int>(*width);
       o.height = static_cast<int>(*height);
       return true;
     }},
    {"--fullscreen", nullptr, "start full screen (F11 or Alt+Enter switch; the choice is remembered)",
     [](Options& o, const std::string&, std::string&) { return o.fullscreen = true; }},
    {"--interfaces", "LIST", "use NAME:up|down,... as the network interfaces",
     [](Options& o, const std::string& v, std::string&) {
       // Stored unparsed, even when empty, since being set at all is what counts; prepare() parses
       // it and ends the run with status 2 if it will not do.
       o.interfaces = v;
       return true;
     }},
    {"--real-http", nullptr, "let a headless run make real HTTP requests",
     [](Options& o, const std::string&, std::string&) { return o.realHttp = true; }},
    {"--verbose", nullptr, "say on stderr which renderer, sound and art folder are used",
     [](Options& o, const std::string&, std::string&) { return o.verbose = true; }},
};

}  // namespace

Parsed parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name = arg, value;
    bool inlineValue = false;
    // Cuts at the first =, so a path may hold more of them: --assets=a=b names "a=b".
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const Option* opt = nullptr;
    for (const Option& candidate : kOptions)
      if (candidate.name == name) opt = &candidate;
    if (!opt) {
      error = "unknown option " + name;
      return Parsed::Bad;
    }
    if (!opt->value) {
      if (inlineValue) {
        error = name + " takes no value";
        return Parsed::Bad;
      }
    } else if (!inlineValue) {
      if (i + 1 >= argc) {
        error = name + " needs a value (" + opt->value + ")";
        return Parsed::Bad;
      }
      // The next word is taken as it stands, even one that begins with --.
      value = argv[++i];
    }
    std::string wants;
    if (!opt->set(o, value, wants)) {
      error = "bad value for " + name + ": '" + value + "'" + (wants.empty() ? "" : " (wants " + wants + ")");
      return Parsed::Bad;
    }
  }
  // Reached once the whole line has parsed, so a bad option beats --help. Help and version come
  // before the check on --headless, which would refuse `--headless --help`.
  if (o.help) return Parsed::Help;
  if (o.version) return Parsed::Version;
  if (o.headless && o.script.empty()) {
    error = "--headless needs --script FILE";
    return Parsed::Bad;
  }
  return Parsed::Run;
}

std::string helpText() {
  std::string out =
      "usage: gemquad [OPTION]...\n"
      "A jewel puzzle: touch two opposite corners of a rectangle whose corners hold one colour.\n\n"
      "Options (--opt VALUE and --opt=VALUE are the same):\n";
  for (const Option& opt : kOptions) {
    std::string left = "  " + std::string(opt.name) + (opt.value ? std::string(" ") + opt.value : "");
    // Pads to a 22-character column: "  --seed N" is 10 long and gains 12 spaces. A longer left
    // side keeps two spaces before its help.
    if (left.size() < 22) left.resize(22, ' ');
    else left += "  ";
    out += left + opt.help + "\n";
  }
  out += "\nIn the window: F11 or Alt+Enter switches full screen, Escape pauses.\n";
  return out;
}

std::string versionText() { return std::string("gemquad ") + GEMQUAD_VERSION + "\n"; }

}  // namespace gq
