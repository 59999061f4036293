// The loop of a run without a window: a driver's waits pass as game time at once, or frame by
// frame when the HTTP client talks to real servers.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/AppLoop.h"
#include "runtime/Scheduler.h"
#include "runtime/headless/HeadlessLoop.h"
#include "runtime/headless/ScriptedHttp.h"

namespace gq {
namespace {

// Asks for the given waits in turn, noting the game time of each step, then ends with `code`.
struct WaitingDriver : Driver {
  Scheduler& s;
  std::vector<double> waits;
  int code;
  std::vector<double> seen;
  std::size_t next = 0;
  WaitingDriver(Scheduler& sc, std::vector<double> w, int c) : s(sc), waits(std::move(w)), code(c) {}
  std::optional<double> step() override {
    seen.push_back(s.now());
    if (next == waits.size()) return std::nullopt;
    return waits[next++];
  }
  int exitCode() const override { return code; }
};

// HTTP with nothing ever in flight, counting how often the loop asks.
struct IdleHttp : HttpClient {
  mutable int asked = 0;
  Id get(const std::string&, const Fields&, OnReply, OnError, Binding) override { return 0; }
  Id post(const std::string&, const Fields&, OnReply, OnError, Binding) override { return 0; }
  Id loadPicture(const std::string&, OnReply, OnError, Binding) override { return 0; }
  void cancel(Id) override {}
  std::size_t inFlight() const override {
    ++asked;
    return 0;
  }
};

TEST(HeadlessLoop, EachWaitPassesAsGameTimeAndTheDriverSaysHowItEnded) {
  Scheduler s;
  ScriptedHttp http(s);
  WaitingDriver d(s, {3000, 0, 60000}, 1);
  int frames = 0;
  s.onFrame([&] { ++frames; });
  EXPECT_EQ((HeadlessLoop{s, http}.run(d)), 1);
  EXPECT_EQ(d.seen, (std::vector<double>{0, 3000, 3000, 63000}));
  EXPECT_NEAR(frames, 63000 * 60 / 1000, 2);
}

TEST(HeadlessLoop, AgainstRealServersTimePassesFrameByFrame) {
  Scheduler s;
  IdleHttp http;
  WaitingDriver d(s, {100, 50}, 0);
  EXPECT_EQ((HeadlessLoop{s, http, true}.run(d)), 0);
  EXPECT_EQ(d.seen, (std::vector<double>{0, 100, 150}));
  // 100 ms in 6 frames' steps (the last one short), 50 ms in 3.
  EXPECT_EQ(http.asked, 6 + 3);
}

TEST(HeadlessLoop, ADriverDoneAtOnceLetsNoTimePass) {
  Scheduler s;
  ScriptedHttp http(s);
  WaitingDriver d(s, {}, 2);
  EXPECT_EQ((HeadlessLoop{s, http}.run(d)), 2);
  EXPECT_EQ(s.now(), 0);
}

}  // namespace
}  // namespace gq
