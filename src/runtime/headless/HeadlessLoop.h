#pragma once
// The loop of a run without a window: a driver (a script) plays the game, and each of its waits
// passes as game time at once, so a minute of play takes milliseconds. Against real servers the
// game's time passes frame by frame instead, giving their answers (on real time) a moment to
// come in.

#include "runtime/AppLoop.h"
#include "runtime/HttpClient.h"
#include "runtime/Scheduler.h"

namespace gq {

struct HeadlessLoop {
  Scheduler& scheduler;
  HttpClient& http;
  bool realPeers = false;  // the HTTP client talks to real servers

  // Runs the driver to its end; its exit status. A run without a window is in front from its
  // start, as a window is once shown: `front`, if given, arrives there before the first step.
  int run(Driver& driver, Front* front = nullptr);
};

}  // namespace gq
