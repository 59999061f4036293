// ScriptCall played against a whole game on a manual clock: a `call` line runs another file's
// lines in place, as if they were written there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "automation/Script.h"
#include "runtime/BoundedRead.h"

namespace gq {
namespace {

namespace fs = std::filesystem;

struct ScriptCall : ::testing::Test {
  test::Game g;
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gemquad-script-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  Script script(const std::string& file) {
    std::vector<std::string> lines;
    EXPECT_TRUE(Script::load(file, lines)) << file;
    return Script({g.stage, *g.root, [](const std::string&) { return false; }}, lines, file);
  }
  // Runs a script to its end, letting each wait's time pass.
  static Script::Status run(Script& s, test::Game& g) {
    for (;;) {
      Script::Status st = s.step();
      if (st != Script::Status::Waiting) return st;
      g.wait(s.waitMs());
    }
  }
};

TEST_F(ScriptCall, ACalledFilesWaitsComeInTheirPlace) {
  write("pause.gqs", "wait 200\n\n# its end\n");
  Script s = script(write("top.gqs", "wait 100\ncall pause.gqs\nwait 300\n"));
  ASSERT_EQ(s.step(), Script::Status::Waiting);
  EXPECT_DOUBLE_EQ(s.waitMs(), 100);
  ASSERT_EQ(s.step(), Script::Status::Waiting);
  EXPECT_DOUBLE_EQ(s.waitMs(), 200);
  ASSERT_EQ(s.step(), Script::Status::Waiting);
  EXPECT_DOUBLE_EQ(s.waitMs(), 300);
  EXPECT_EQ(s.step(), Script::Status::Done);
  EXPECT_EQ(s.exitCode(), 0);
}

TEST_F(ScriptCall, AFileIsFoundFromTheFolderOfTheFileThatCallsIt) {
  write("inner.gqs", "jump\n");  // not this one
  write("sub/inner.gqs", "wait 1\n");
  write("sub/outer.gqs", "call inner.gqs\n");
  Script s = script(write("top.gqs", "call sub/outer.gqs\n"));
  EXPECT_EQ(run(s, g), Script::Status::Done) << s.message();
}

TEST_F(ScriptCall, AnErrorAfterACallNamesTheCallingFileAgain) {
  write("piece.gqs", "wait 1\n");
  std::string top = write("top.gqs", "call piece.gqs\n\njump\n");
  Script s = script(top);
  EXPECT_EQ(run(s, g), Script::Status::Error);
  EXPECT_EQ(s.message(), top + ":3: unknown command: jump");
  EXPECT_EQ(s.exitCode(), 2);
}

TEST_F(ScriptCall, AFileCalledTwiceInARowIsNoCycle) {
  write("piece.gqs", "wait 1\n");
  Script s = script(write("top.gqs", "call piece.gqs\ncall piece.gqs\n"));
  EXPECT_EQ(run(s, g), Script::Status::Done) << s.message();
}

TEST_F(ScriptCall, AFileReachedAgainByAnotherPathIsACycle) {
  std::string top = write("top.gqs", "wait 1\ncall sub/../top.gqs\n");
  fs::create_directories(dir / "sub");
  Script s = script(top);
  EXPECT_EQ(run(s, g), Script::Status::Error);
  EXPECT_EQ(s.message(), top + ":2: call cycle: " + top + " -> " + (dir / "top.gqs").string());
  EXPECT_EQ(s.exitCode(), 2);
}

TEST_F(ScriptCall, CallsNestAsDeepAsTheLimitAndNoDeeper) {
  // f0 calls f1, which calls f2, ...; the last one waits.
  auto chain = [&](std::size_t calls) {
    for (std::size_t i = 0; i < calls; ++i)
      write("f" + std::to_string(i) + ".gqs", "call f" + std::to_string(i + 1) + ".gqs\n");
    write("f" + std::to_string(calls) + ".gqs", "wait 1\n");
    return dir / "f0.gqs";
  };
  Script deepest = script(chain(Script::kMaxCallDepth).string());
  EXPECT_EQ(run(deepest, g), Script::Status::Done) << deepest.message();

  Script tooDeep = script(chain(Script::kMaxCallDepth + 1).string());
  EXPECT_EQ(run(tooDeep, g), Script::Status::Error);
  const std::string last = std::to_string(Script::kMaxCallDepth);
  EXPECT_EQ(tooDeep.message(), (dir / ("f" + last + ".gqs")).string() + ":1: calls nest deeper than " + last + ": " +
                                   (dir / ("f" + std::to_string(Script::kMaxCallDepth + 1) + ".gqs")).string());
  EXPECT_EQ(tooDeep.exitCode(), 2);
}

TEST_F(ScriptCall, AFolderIsNoScriptToCall) {
  fs::create_directories(dir / "sub");
  std::string top = write("top.gqs", "call sub\n");
  Script s = script(top);
  EXPECT_EQ(run(s, g), Script::Status::Error);
  EXPECT_EQ(s.message(), top + ":1: cannot read script " + (dir / "sub").string() + " (a folder, not a file)");
}

// Every numeric argument is a finite number within its command's range, every JSON argument is
// bounded as all outside JSON is, and a pointer that cannot name anything is a mistake: each
// ends the run with a message and status 2, never a hang or a crash.
TEST_F(ScriptCall, ArgumentsOutOfRangeAreMistakesOfTheScript) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::string board = "board";
  for (int i = 0; i < 63; ++i) board += " 1";
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {"wait inf", "usage: wait MS (0 to 3600000)"},
      {"wait nan", "usage: wait MS"},
      {"wait 1e12", "usage: wait MS"},
      {"wait 3600001", "usage: wait MS"},
      {"wait -1", "usage: wait MS"},
      {"wait 0x10", "usage: wait MS"},
      {"wait 10ms", "usage: wait MS"},
      {"tap inf 3", "usage: tap X Y"},
      {"tap 1e20 3", "usage: tap X Y"},
      {"cell 1e20 0", "usage: cell ROW COL"},
      {"cell -1 0", "usage: cell ROW COL"},
      {"cell nan 0", "usage: cell ROW COL"},
      {"cell 0.5 1", "usage: cell ROW COL"},
      {board + " nan", "bad kind nan"},
      {board + " 1e20", "bad kind 1e20"},
      {board + " 2.5", "bad kind 2.5"},
      {"expect-frame bt_music 1e20", "usage: expect-frame PATH N"},
      {"expect-frame bt_music -1", "usage: expect-frame PATH N"},
      {"expect-frame bt_music 0", "usage: expect-frame PATH N"},
      {"expect-frame bt_music 4294967296", "usage: expect-frame PATH N"},
      {"expect /screens/99999999999999999999999 1", "not a usable JSON pointer: /screens/99999999999999999999999"},
      {"expect /tree/children/18446744073709551616/name 1", "not a usable JSON pointer"},
      {"expect /hasNet " + deep, "nested deeper than 64 levels"},
      {"expect-text a " + deep, "nested deeper than 64 levels"},
      {"profile {\"x\": " + deep + "}", "profile: nested deeper than 64 levels"},
      {"type a " + deep, "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    Script s({g.stage, *g.root, [](const std::string&) { return false; }}, {"wait 10", c.line}, "limits.gqs");
    EXPECT_EQ(run(s, g), Script::Status::Error);
    EXPECT_EQ(s.exitCode(), 2);
    EXPECT_TRUE(s.message().starts_with("limits.gqs:2: ")) << s.message().substr(0, 300);
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message().substr(0, 300);
    EXPECT_LT(s.message().size(), 400u) << "a message quotes the start of a long argument only";
  }
  // At the limits, the same commands run.
  Script s({g.stage, *g.root, [](const std::string&) { return false; }},
           {"wait 3600000", "wait 0", "wait 2.5e3", "tap -1e6 1e6", "expect /screens/99 1"}, "limits.gqs");
  EXPECT_EQ(run(s, g), Script::Status::Failed) << s.message();
  EXPECT_EQ(s.message(), "limits.gqs:5: /screens/99: expected 1, found nothing");
}

TEST_F(ScriptCall, AFileThatNeverEndsOrIsTooLargeIsNoScript) {
  std::string big = write("big.gqs", std::string(kMaxScriptBytes + 1, '\n'));
  std::vector<std::string> lines;
  std::string why;
  for (const std::string& file : {std::string("/dev/zero"), big}) {
    EXPECT_FALSE(Script::load(file, lines, &why)) << file;
    EXPECT_EQ(why, "larger than " + std::to_string(kMaxScriptBytes) + " bytes");
  }
  EXPECT_FALSE(Script::load(dir.string(), lines, &why));
  EXPECT_EQ(why, "a folder, not a file");
  Script s = script(write("top.gqs", "call /dev/zero\n"));
  EXPECT_EQ(run(s, g), Script::Status::Error);
  EXPECT_NE(s.message().find("cannot read script /dev/zero (larger than"), std::string::npos) << s.message();
  EXPECT_TRUE(Script::load(write("crlf.gqs", "wait 5\r\nquit"), lines));
  EXPECT_EQ(lines.back(), "quit");
}

}  // namespace
}  // namespace gq
