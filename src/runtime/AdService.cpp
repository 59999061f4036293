/*
 * Plays an ad network on the scheduler's clock, or picks the service that does nothing, as the
 * settings say. show() schedules an answer, which either reports that there is no ad or puts a
 * banner on the stage. pending_ holds the waiting answer's id, zero when there is none; banner_
 * points to a shape the stage owns.
 */
#include "runtime/AdService.h"

#include "runtime/Scheduler.h"
#include "runtime/Settings.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {

SandboxAdService::SandboxAdService(Scheduler& s, Stage& stage, bool fill) : s_(s), stage_(stage), fill_(fill) {}

SandboxAdService::~SandboxAdService() {
  // The scheduled answer captures `this`, so it must not run after the object is gone.
  if (pending_) s_.cancel(pending_);
  hide();
}

void SandboxAdService::show(double width, double height) {
  ++shows;
  // A new request replaces a waiting one: two calls 100 ms apart give one answer, 400 ms after the
  // second.
  if (pending_) s_.cancel(pending_);
  pending_ = s_.after(kAnswerMs, [this, width, height] {
    // Cleared before any report, since a listener may call show() or hide(), which would cancel
    // this id.
    pending_ = 0;
    if (!fill_) {
      if (onReport) onReport(Report::NoAd);
      return;
    }
    if (!banner_) {
      auto b = std::make_unique<Shape>("sandboxBanner");
      // Drawn around its own origin, so placing it at the stage's middle centres it: 300 x 250
      // starts at (-150, -125).
      b->rect(-width / 2, -height / 2, width, height, Color{40, 40, 48})
          .rect(-width / 2 + 4, -height / 2 + 4, width - 8, height - 8, Color{236, 236, 240});
      b->x = stage_.stageWidth() / 2;
      b->y = stage_.stageHeight() / 2;
      auto label = std::make_unique<TextField>("label");
      label->engine = stage_.textEngine();
      label->format.size = 22;
      label->format.bold = true;
      label->format.align = TextAlign::Center;
      label->format.color = Color{60, 60, 70};
      label->multiline = true;
      label->wordWrap = true;
      label->setBox(width - 24, 90);
      label->x = -width / 2 + 12;
      label->y = -45;
      label->setText("TEST AD\nsandbox banner\n" + std::to_string(static_cast<int>(width)) + " x " +
                     std::to_string(static_cast<int>(height)));
      b->addChild(std::move(label));
      // Touching the banner leaves the game through the ad, as a real one would.
      b->on(TouchType::Tap, [this](TouchEvent&) {
        if (onReport) onReport(Report::LeftApplication);
      });
      banner_ = stage_.addChild(std::move(b));
    }
    if (onReport) onReport(Report::AdReceived);
  });
}

void SandboxAdService::hide() {
  ++hides;
  if (pending_) {
    s_.cancel(pending_);
    pending_ = 0;
  }
  if (!banner_) return;
  // Taken off the stage now but deleted later, as hide() can be reached from the banner's own tap
  // handler.
  s_.deleteLater(stage_.removeChild(banner_));
  banner_ = nullptr;
}

std::unique_ptr<AdService> makeAdService(const Settings& settings, Scheduler& s, Stage& stage) {
  const auto& sb = settings.sandbox;
  if (sb.contains("ads") && sb["ads"].is_string()) {
    const std::string mode = sb["ads"].get<std::string>();
    if (mode == "fill" || mode == "nofill") return std::make_unique<SandboxAdService>(s, stage, mode == "fill");
  }
  return std::make_unique<NoAdService>();
}

}  // namespace gq
