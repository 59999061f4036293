#pragma once
// One piece of music on a channel of its own: started from a position, looping without a gap,
// faded in and out, and paused where it was. The root plays two of them, the main track and
// the bonus track, and crosses from one to the other.

#include <functional>
#include <string>

#include "runtime/Lifetime.h"
#include "runtime/SoundSystem.h"
#include "runtime/Tween.h"

namespace gq {

class MusicTrack {
 public:
  // The volume of music that is heard (0 silent to 1 full), and how long a fade lasts.
  static constexpr double kVolume = 0.35;
  static constexpr double kFadeSeconds = 0.5;

  MusicTrack(SoundSystem& sound, Tweens& tweens, std::string asset);
  MusicTrack(const MusicTrack&) = delete;
  MusicTrack& operator=(const MusicTrack&) = delete;

  // The sound it plays.
  const std::string& asset() const { return asset_; }
  // The channel of its last start; null until it first starts.
  const ChannelPtr& channel() const { return channel_; }
  bool playing() const { return channel_ && channel_->playing(); }
  // Whether it is on its way to silence (fadeOut), to stop at the end of the fade.
  bool fadingOut() const { return fade_ && !fade_->finished() && fadeTo_ == 0; }
  // Where its last pause left it, in ms; 0 until it is first paused.
  double pausePos() const { return pausePos_; }

  // Starts it at `fromMs`, heard at once when `audible`, else silent until faded in. A track
  // never plays twice at once: one that is playing is stopped first, its fade with it. It loops
  // back to `fromMs` without a gap, and every round after the first is heard.
  void start(double fromMs, bool audible);
  // Stops it where it is, and its fade.
  void stop();
  // Keeps its position for a later start, then stops it.
  void pause();
  // Fades its volume up to kVolume.
  void fadeIn();
  // Fades its volume down to silence, then stops it and calls `then`. A track never started
  // has nothing to fade: `then` is called at once.
  void fadeOut(std::function<void()> then = {});

 private:
  void fade(double to, std::function<void()> then);
  void haltChannel();

  SoundSystem& sound_;
  Tweens& tweens_;
  std::string asset_;
  ChannelPtr channel_;
  double pausePos_ = 0;
  TweenPtr fade_;
  double fadeTo_ = 0;  // the volume the last fade went to
  Lifetime life_;  // the fades die with the track
};

}  // namespace gq
