// ScriptCall played against a whole game on a manual clock: a `call` line runs another file's
// lines in place, as if they were written there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "automation/Script.h"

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

}  // namespace
}  // namespace gq
