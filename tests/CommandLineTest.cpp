// The program run as a process: options and scripts that do not fit end at once with a
// message and status 2, never a hang, an abort or a run on a value that was not meant.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace gq {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string output;
};

// Runs the headless program with `args` (a shell's words), its output and errors together.
// `timeout` ends a run that would hang, which then shows as status 124.
Ran runProgram(const std::string& args) {
  std::string command = "timeout 60 " + std::string(GEMQUAD_PROGRAM) + " --headless " + args + " 2>&1";
  Ran r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

TEST(CommandLine, OptionsAndScriptsThatDoNotFitEndWithStatusTwoAndAMessage) {
  fs::path dir = fs::temp_directory_path() / ("gemquad-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  const std::string quit = script("quit.gqs", "quit\n");
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--seed -1 --script " + quit, "bad value for --seed: '-1' (wants a whole number from 0 to 18446744073709551615)"},
      {"--seed 18446744073709551616 --script " + quit, "bad value for --seed"},
      {"--seed 1e3 --script " + quit, "bad value for --seed"},
      {"--seed ' 5' --script " + quit, "bad value for --seed"},
      {"--seed 5x --script " + quit, "bad value for --seed"},
      {"--size 99999999999x100 --script " + quit, "bad value for --size: '99999999999x100' (wants WIDTHxHEIGHT, each from 64 to 16384)"},
      {"--size 100x-100 --script " + quit, "bad value for --size"},
      {"--size 100x100junk --script " + quit, "bad value for --size"},
      {"--script " + dir.string(), "cannot read script " + dir.string() + " (a folder, not a file)"},
      {"--script /dev/zero", "cannot read script /dev/zero (larger than"},
      {"--script " + script("inf.gqs", "wait inf\n"), "inf.gqs:1: usage: wait MS (0 to 3600000)"},
      {"--script " + script("long.gqs", "wait 1e12\n"), "long.gqs:1: usage: wait MS"},
      {"--script " + script("index.gqs", "expect /screens/99999999999999999999999 1\n"),
       "index.gqs:1: not a usable JSON pointer"},
      {"--script " + script("frame.gqs", "expect-frame bt_music 1e20\n"), "frame.gqs:1: usage: expect-frame PATH N"},
      {"--script " + script("minus.gqs", "expect-frame bt_music -1\n"), "minus.gqs:1: usage: expect-frame PATH N"},
  };
  for (const Case& c : cases) {
    Ran r = runProgram(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  // The largest seed there is, and settings that never end, still make a run.
  Ran ok = runProgram("--seed 18446744073709551615 --settings /dev/zero --script " + quit);
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("/dev/zero: cannot be read (larger than 262144 bytes); using the default settings"),
            std::string::npos)
      << ok.output;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gq
