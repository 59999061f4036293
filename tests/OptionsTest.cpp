// The command line: one table of options, `--opt value` and `--opt=value` alike, and messages
// that name the option or value at fault.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/Options.h"

namespace gq {
namespace {

// Command lines are run through parseOptions, and the outcome, the options filled in and the error
// text are checked together. Parse holds those three results of one call, and parse() builds the
// argument array from plain strings, with the program's name put first. Tables of cases then cover
// both spellings of a value, the defaults, help and version, and the messages for wrong arguments.
// The last test looks for each option in the help text.
struct Parse {
  Parsed result;
  Options options;
  std::string error;
};

// The pointers in argv point into the strings of args, so they are taken only after the insert,
// which shifts the strings along. No null entry follows the last argument: the count alone marks
// the end.
Parse parse(std::vector<std::string> args) {
  args.insert(args.begin(), "gemquad");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Parse p;
  p.result = parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
  return p;
}

TEST(Options, BothSpellingsOfAValueSetTheSameOption) {
  struct Case {
    std::vector<std::string> args;
  };
  for (const Case& c : {Case{{"--seed", "42", "--size", "800x600", "--data-dir", "/tmp/d", "--assets", "/a"}},
                        Case{{"--seed=42", "--size=800x600", "--data-dir=/tmp/d", "--assets=/a"}}}) {
    Parse p = parse(c.args);
    ASSERT_EQ(p.result, Parsed::Run) << p.error;
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);
    EXPECT_EQ(p.options.dataDir, "/tmp/d");
    EXPECT_EQ(p.options.assets, "/a");
  }
}

TEST(Options, SwitchesAndTheirDefaults) {
  Parse none = parse({});
  ASSERT_EQ(none.result, Parsed::Run);
  EXPECT_FALSE(none.options.fullscreen);
  EXPECT_FALSE(none.options.verbose);
  // An absent seed is told apart from a seed of 0, because the option holds no value at all until
  // one is given.
  EXPECT_FALSE(none.options.seed.has_value());
  EXPECT_EQ(none.options.width, 540);
  EXPECT_EQ(none.options.height, 900);
  EXPECT_TRUE(none.options.assets.empty());

  Parse all = parse({"--fullscreen", "--verbose", "--real-http", "--headless", "--script", "s.gqs", "--interfaces",
                     "wifi0:up"});
  ASSERT_EQ(all.result, Parsed::Run) << all.error;
  EXPECT_TRUE(all.options.fullscreen);
  EXPECT_TRUE(all.options.verbose);
  EXPECT_TRUE(all.options.realHttp);
  EXPECT_TRUE(all.options.headless);
  EXPECT_EQ(all.options.script, "s.gqs");
  EXPECT_EQ(all.options.interfaces, "wifi0:up");
}

TEST(Options, HelpAndVersionWinOverEverythingElseThatParses) {
  EXPECT_EQ(parse({"--help"}).result, Parsed::Help);
  EXPECT_EQ(parse({"--headless", "--help"}).result, Parsed::Help);  // no script needed to ask
  EXPECT_EQ(parse({"--version"}).result, Parsed::Version);
  // A help request does not hide a wrong argument that comes after it: the unknown option still
  // makes the whole line Bad.
  EXPECT_EQ(parse({"--help", "--nonsense"}).result, Parsed::Bad);
}

TEST(Options, AWrongArgumentIsNamedInTheMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The values fail for different reasons: -3 is below zero, twenty nines do not fit in 64 bits,
  // 800x600x2 has a part too many, and 12x900 has the right form but is still refused.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--frobnicate=1"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"play"}, "unknown option play"},
      {{"--seed", "abc"}, "bad value for --seed: 'abc'"},
      {{"--seed=-3"}, "bad value for --seed: '-3'"},
      {{"--seed=99999999999999999999"}, "bad value for --seed: '99999999999999999999'"},
      {{"--seed="}, "bad value for --seed: ''"},
      {{"--size", "12x900"}, "bad value for --size: '12x900'"},
      {{"--size=800x600x2"}, "bad value for --size: '800x600x2'"},
      {{"--size=big"}, "bad value for --size: 'big'"},
      {{"--data-dir="}, "bad value for --data-dir: ''"},
      {{"--seed"}, "--seed needs a value (N)"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--headless"}, "--headless needs --script FILE"},
  };
  for (const Case& c : cases) {
    Parse p = parse(c.args);
    EXPECT_EQ(p.result, Parsed::Bad) << c.args[0];
    // rfind with position 0 looks only at the start of the text, so the error must begin with the
    // message but may go on after it.
    EXPECT_EQ(p.error.rfind(c.message, 0), 0u) << "got: " << p.error;
  }
}

TEST(Options, TheHelpListsEveryOptionWithItsValue) {
  std::string help = helpText();
  // Two spaces before and one after pin the whole entry: "--seed N" would not be found in a line
  // that said "--seed NUMBER".
  for (const char* line : {"--help", "--version", "--headless", "--script FILE", "--seed N", "--data-dir DIR",
                           "--settings FILE", "--assets DIR", "--size WxH", "--fullscreen", "--interfaces LIST",
                           "--real-http", "--verbose"})
    EXPECT_NE(help.find(std::string("  ") + line + " "), std::string::npos) << line;
  EXPECT_EQ(versionText().rfind("gemquad ", 0), 0u);
}

}  // namespace
}  // namespace gq
