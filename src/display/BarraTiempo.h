#pragma once
// The round's time bar: milliseconds left, counted down every 100 ms, shown as a fill and as
// minutes and seconds; it tells the board once when the time is out.

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"

namespace gq {

class Panel;

class BarraTiempo : public Clip {
 public:
  static constexpr double kTickMs = 100;
  // Below this the fill turns towards red; below the second, each second pulses and ticks.
  static constexpr std::int32_t kWarnMs = 10000, kPulseMs = 5000;

  BarraTiempo(Panel* board, unsigned gameTime);
  const char* className() const override { return "BarraTiempo"; }

  std::int32_t tiempo;
  const std::int32_t tiempoMaximo;
  // Called once, when the time reaches 0.
  std::function<void()> completion;

  // Builds the view and starts the countdown (once per board).
  void init();
  // Starts the countdown afresh; on a paused board it waits for resumeTime.
  void launchTime();
  // Adds seconds, never beyond the full time; the display follows at the next tick.
  void pushTime(unsigned seconds);
  void pauseTime();
  void resumeTime();
  bool ticking() const { return tick_.running(); }

  static std::string formateaTiempo(std::int64_t ms);

 private:
  void onTick();
  void show();
  void pulse();

  Panel* board_;
  Timer tick_;
  bool started_ = false;
  bool over_ = false;
  DisplayObject* fillMask_ = nullptr;
  TextField* text_ = nullptr;
  DisplayObject* red_ = nullptr;    // over the fill: how near the end is
  DisplayObject* flare_ = nullptr;  // over the whole bar: a second going
  double fullScale_ = 1;
};

}  // namespace gq
