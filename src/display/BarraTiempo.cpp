#include "display/BarraTiempo.h"

#include <algorithm>
#include <cstdio>

#include "Gemquad.h"
#include "display/Panel.h"

namespace gq {

BarraTiempo::BarraTiempo(Panel* board, unsigned gameTime)
    : tiempo(static_cast<std::int32_t>(gameTime)),
      tiempoMaximo(static_cast<std::int32_t>(gameTime)),
      board_(board),
      tick_(board->padre->platform.scheduler, kTickMs) {
  name = "barraTiempo";
  tick_.onTimer = [this] { onTick(); };
}

std::string BarraTiempo::formateaTiempo(std::int64_t ms) {
  // Part seconds are dropped, so 59,999 ms reads 00:59; a negative time reads 00:00, and an hour
  // reads 60:00.
  std::int64_t s = std::max<std::int64_t>(0, ms / 1000);
  std::int64_t m = s / 60;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(m), static_cast<long long>(s - 60 * m));
  return buf;
}

void BarraTiempo::init() {
  if (started_) return;
  started_ = true;
  auto view = board_->padre->platform.clips.create("TimeBar");
  view->name = "timeBar";
  fillMask_ = view->findByName("mascara");
  text_ = dynamic_cast<TextField*>(view->findByName("tiempo"));
  if (fillMask_) fullScale_ = fillMask_->scaleX;
  if (fillMask_) {
    // Drawn in the fill's own units, so it shrinks with it.
    Rect fill = fillMask_->getBounds(fillMask_);
    auto red = std::make_unique<Shape>("timeRed");
    red->rect(fill.x, fill.y, fill.w, fill.h, Color{255, 176, 40}).rect(fill.x, fill.y + fill.h * 0.1, fill.w, fill.h * 0.22, Color{255, 200, 170}, 0.5);
    red->alpha = 0;
    red_ = fillMask_->addChild(std::move(red));
    if (DisplayObject* track = fillMask_->parent()) {
      Rect all = track->getBounds(track);
      auto flare = std::make_unique<Shape>("timeFlare");
      flare->rect(all.x, all.y, all.w, all.h, Color{255, 70, 50}, 0.55);
      flare->alpha = 0;
      flare->mouseEnabled = false;
      flare_ = track->addChild(std::move(flare));
    }
  }
  addChild(std::move(view));
  show();
  launchTime();
}

void BarraTiempo::launchTime() {
  if (tiempoMaximo <= 0) return;
  over_ = false;
  tick_.stop();
  tick_.reset();
  // On a paused board the countdown starts when the board resumes (resumeTime).
  if (!board_->gameInPause) tick_.start();
}

void BarraTiempo::pushTime(unsigned seconds) {
  // Summed in 64 bits so that a big bonus cannot wrap before the cap: 55,000 plus 10 s is 65,000,
  // stored as 60,000 on a one-minute bar.
  std::int64_t t = static_cast<std::int64_t>(tiempo) + 1000ll * seconds;
  tiempo = static_cast<std::int32_t>(std::min<std::int64_t>(t, tiempoMaximo));
}

void BarraTiempo::pauseTime() { tick_.stop(); }

void BarraTiempo::resumeTime() {
  // A bar never started, or one whose time is out, stays as it is.
  if (tiempoMaximo > 0 && started_ && !over_) tick_.start();
}

void BarraTiempo::onTick() {
  tiempo -= static_cast<std::int32_t>(kTickMs);
  bool done = tiempo <= 0;
  if (done) {
    tick_.stop();
    over_ = true;
    tiempo = 0;
  }
  if (done && completion) {
    auto c = completion;
    c();
  }
  show();
  if (!done && tiempo <= kPulseMs && tiempo % 1000 == 0) pulse();
}

// One of the last seconds: a tick, and the bar flares red and settles.
void BarraTiempo::pulse() {
  if (board_->round.comboMode) return;  // the bonus board lives in its last seconds; its music ticks
  board_->padre->playFX(Gemquad::kFxTick);
  if (!flare_) return;
  Tweens& tw = board_->padre->platform.tweens;
  tw.killTweensOf(*flare_);
  flare_->alpha = 1;
  TweenOptions o;
  o.ease = Ease::quadOut();
  tw.to(*flare_, {{Prop::Alpha, 0.0}}, 0.45, o);
}

void BarraTiempo::show() {
  if (fillMask_ && tiempoMaximo > 0)
    fillMask_->scaleX = fullScale_ * std::clamp(static_cast<double>(tiempo) / tiempoMaximo, 0.0, 1.0);
  if (text_) text_->setText(formateaTiempo(tiempo));
  // Redder as the end nears; a clock that adds time brings the colour back.
  if (auto* red = dynamic_cast<Shape*>(red_); red && !red->fills.empty()) {
    double near = tiempo < kWarnMs ? static_cast<double>(kWarnMs - std::max(tiempo, 0)) / kWarnMs : -1;
    red->alpha = near < 0 ? 0.0 : 0.85 + 0.15 * near;
    // From amber at ten seconds to a deep red at the end.
    auto mix = [near](double a, double b) { return static_cast<unsigned char>(a + (b - a) * std::max(near, 0.0)); };
    red->fills[0].color = Color{mix(255, 230), mix(176, 24), mix(40, 24)};
  }
}

}  // namespace gq
