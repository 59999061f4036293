// The program's place in front: each change told once, whatever brings it; a run without a
// window is in front from its start, as a window once shown; and a script's `background` and
// `foreground` lines bring the changes the window brings.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "automation/Script.h"
#include "display/BarraTiempo.h"
#include "runtime/AppLoop.h"
#include "runtime/headless/HeadlessLoop.h"

namespace gq {
namespace {

struct Told {
  std::vector<std::string> seen;
  LoopEvents events() {
    return {[this] { seen.push_back("activated"); }, [this] { seen.push_back("deactivated"); },
            [this] { seen.push_back("back"); }};
  }
};

TEST(Front, EachChangeIsToldOnce) {
  Told t;
  Front f(t.events());
  EXPECT_FALSE(f.inFront());
  f.lost();
  f.gained();
  f.gained();
  EXPECT_TRUE(f.inFront());
  f.lost();
  f.lost();
  f.gained();
  EXPECT_EQ(t.seen, (std::vector<std::string>{"activated", "deactivated", "activated"}));
}

struct Steps : Driver {
  Front& front;
  std::vector<bool> seen;
  int left = 2;
  explicit Steps(Front& f) : front(f) {}
  std::optional<double> step() override {
    seen.push_back(front.inFront());
    if (left-- == 0) return std::nullopt;
    return 100;
  }
  int exitCode() const override { return 0; }
};

TEST(Front, ARunWithoutAWindowIsInFrontFromItsStart) {
  Scheduler s;
  ScriptedHttp http(s);
  Told t;
  Front f(t.events());
  Steps d(f);
  EXPECT_EQ((HeadlessLoop{s, http}.run(d, &f)), 0);
  EXPECT_EQ(d.seen, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(t.seen, (std::vector<std::string>{"activated"}));
}

// A script on a whole game whose front is the root's, as the program composes it.
struct Scripted : test::Game {
  Front front{{[this] { root->handleActivate(); }, [this] { root->handleDeactivate(); },
               [this] { root->handleKeys(); }}};
  Script::Status run(const std::vector<std::string>& lines, Front* f, std::string* message = nullptr) {
    Script s({stage, *root, [](const std::string&) { return false; }, f}, lines, "front.gqs");
    for (;;) {
      Script::Status st = s.step();
      if (message) *message = s.message();
      if (st != Script::Status::Waiting) return st;
      wait(s.waitMs());
    }
  }
};

TEST(Front, BackgroundAndForegroundLinesPauseAndResumeTheGameAsTheWindowDoes) {
  Scripted g;
  g.root->playerData->experience(1);
  g.root->start();
  g.front.gained();  // the start-up activation
  g.wait(3000);
  g.root->goGameArcade();
  Panel* p = g.root->panel;
  ASSERT_EQ(g.run({"background", "background"}, &g.front), Script::Status::Done);
  EXPECT_FALSE(g.front.inFront());
  EXPECT_TRUE(p->gameInPause);
  std::int32_t t = p->barraTiempo->tiempo;
  g.wait(5000);
  EXPECT_EQ(p->barraTiempo->tiempo, t);
  ASSERT_EQ(g.run({"foreground", "foreground", "wait 1000"}, &g.front), Script::Status::Done);
  EXPECT_TRUE(g.front.inFront());
  EXPECT_FALSE(p->gameInPause);
  EXPECT_EQ(p->barraTiempo->tiempo, t - 1000);
}

TEST(Front, TheLinesWantNoArgumentsAndARunThatHasAFront) {
  Scripted g;
  g.root->start();
  std::string message;
  EXPECT_EQ(g.run({"background now"}, &g.front, &message), Script::Status::Error);
  EXPECT_EQ(message, "front.gqs:1: usage: background");
  EXPECT_EQ(g.run({"foreground"}, nullptr, &message), Script::Status::Error);
  EXPECT_EQ(message, "front.gqs:1: this run has no front to leave or come back to");
}

}  // namespace
}  // namespace gq
