#pragma once
// What a loop on real time does between the events it handles, the same in every backend: the
// game's clock moved on by the time that passed (a stall — a suspended laptop, a page left in
// the background, a debugger — is not replayed frame by frame), the driver stepped when its
// wait is over, and how long the loop may sleep before something is due.

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "runtime/AppLoop.h"
#include "runtime/Scheduler.h"

namespace gq {

class LoopPace {
 public:
  // `realMs` is the backend's real clock, in milliseconds.
  LoopPace(Scheduler& scheduler, Driver* driver, std::function<double()> realMs)
      : scheduler_(scheduler), driver_(driver), realMs_(std::move(realMs)), last_(realMs_()), driverResume_(last_) {}

  // Moves the game's clock on to now and steps the driver when due. The driver's exit status
  // once it has finished, else nothing.
  std::optional<int> advance() {
    const double now = realMs_();
    scheduler_.advance(std::min(now - last_, kLongestStepMs));
    last_ = now;
    if (!driver_ || realMs_() < driverResume_) return std::nullopt;
    if (std::optional<double> wait = driver_->step()) {
      driverResume_ = realMs_() + *wait;
      return std::nullopt;
    }
    return driver_->exitCode();
  }

  // How long the loop may sleep, in milliseconds: until the next frame while anything moves,
  // else until the next timer or the driver's next step; -1 when only an event brings work.
  // `releasing`: art or fonts are still to be let go of, which wants a look a second on.
  double sleepFor(bool releasing) const {
    const double t = scheduler_.now();
    double wait;
    if (scheduler_.framesBusy()) {
      wait = scheduler_.nextFrameDue() - t;
    } else {
      const double due = scheduler_.nextTimerDue();
      wait = due < 0 ? -1 : due - t;
    }
    if (releasing) wait = wait < 0 ? kReleaseLookMs : std::min(wait, kReleaseLookMs);
    if (driver_) {
      const double untilDriver = std::max(0.0, driverResume_ - realMs_());
      wait = wait < 0 ? untilDriver : std::min(wait, untilDriver);
    }
    return wait;
  }

 private:
  static constexpr double kLongestStepMs = 250;
  static constexpr double kReleaseLookMs = 1000;
  Scheduler& scheduler_;
  Driver* driver_;
  std::function<double()> realMs_;
  double last_;
  double driverResume_;  // real time at which the driver's wait is over
};

}  // namespace gq
