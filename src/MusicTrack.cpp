#include "MusicTrack.h"

#include <utility>

namespace gq {

MusicTrack::MusicTrack(SoundSystem& sound, Tweens& tweens, std::string asset)
    : sound_(sound), tweens_(tweens), asset_(std::move(asset)) {}

void MusicTrack::start(double fromMs, bool audible) {
  haltChannel();
  if (fade_) fade_->stop();
  channel_ = sound_.play(asset_, fromMs, audible ? kVolume : 0, true);
  if (!channel_) return;
  // A track started silent and never faded in is still heard from its second round on.
  std::weak_ptr<SoundChannel> weak = channel_;
  channel_->onLoop = [weak] {
    if (auto c = weak.lock()) c->setVolume(kVolume);
  };
}

void MusicTrack::stop() {
  if (fade_) fade_->stop();
  haltChannel();
}

void MusicTrack::pause() {
  if (channel_) pausePos_ = channel_->position();
  stop();
}

void MusicTrack::fadeIn() { fade(kVolume, {}); }

void MusicTrack::fadeOut(std::function<void()> then) {
  ChannelPtr ch = channel_;
  if (!ch) {
    if (then) then();
    return;
  }
  // Every start and stop ends the fade first, so the channel it ends on is the one it faded.
  fade(0, [ch, then = std::move(then)] {
    ch->onLoop = nullptr;
    ch->stop();
    if (then) then();
  });
}

void MusicTrack::fade(double to, std::function<void()> then) {
  if (!channel_) return;
  if (fade_) fade_->stop();
  TweenOptions o;
  o.ease = Ease::quadOut();
  o.onComplete = std::move(then);
  std::weak_ptr<SoundChannel> weak = channel_;
  fadeTo_ = to;
  fade_ = tweens_.value(
      channel_->volume(), to, kFadeSeconds,
      [weak](double v) {
        if (auto c = weak.lock()) c->setVolume(v);
      },
      o, life_.token());
}

void MusicTrack::haltChannel() {
  if (!channel_) return;
  channel_->onLoop = nullptr;
  channel_->stop();
}

}  // namespace gq
