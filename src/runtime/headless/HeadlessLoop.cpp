/*
 * Steps a driver until it gives no further wait, letting each wait pass as game time, then returns
 * its exit code.
 */
#include "runtime/headless/HeadlessLoop.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace gq {

int HeadlessLoop::run(Driver& driver, Front* front) {
  constexpr double kFrameMs = 1000.0 / 60;
  if (front) front->gained();
  for (;;) {
    std::optional<double> wait = driver.step();
    if (!wait) return driver.exitCode();
    if (!realPeers) {
      scheduler.advance(*wait);
      continue;
    }
    for (double t = 0; t < *wait; t += kFrameMs) {
      // The last slice is only what remains: 20 ms passes as about 16.67 and 3.33.
      scheduler.advance(std::min(kFrameMs, *wait - t));
      if (http.inFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

}  // namespace gq
