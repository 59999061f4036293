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
}

void BarraTiempo::show() {
  if (fillMask_ && tiempoMaximo > 0)
    fillMask_->scaleX = fullScale_ * std::clamp(static_cast<double>(tiempo) / tiempoMaximo, 0.0, 1.0);
  if (text_) text_->setText(formateaTiempo(tiempo));
}

}  // namespace gq
