// The root's music and effects: two tracks, each on a channel of its own, with fades; and
// one-shot effects that overlap freely.

#include "Gemquad.h"

namespace gq {

void Gemquad::startTrack(int track, double from, bool audible) {
  // A track never plays twice at once.
  if (auto& old = gameMusicChannel[track]) {
    old->onLoop = nullptr;
    old->stop();
  }
  if (fades_[track]) fades_[track]->stop();
  // Looping, without a gap: the main track from its beginning, the bonus track from where it
  // was last paused (where it started); each round again is audible.
  ChannelPtr ch = platform.sound.play(gameMusic[track], from, audible ? kMusicVolume : 0, true);
  gameMusicChannel[track] = ch;
  if (!ch) return;
  std::weak_ptr<SoundChannel> weak = ch;
  ch->onLoop = [weak] {
    if (auto c = weak.lock()) c->setVolume(kMusicVolume);
  };
}

void Gemquad::fade(int track, double to, std::function<void()> then) {
  ChannelPtr ch = gameMusicChannel[track];
  if (!ch) {
    if (then) then();
    return;
  }
  if (fades_[track]) fades_[track]->stop();
  TweenOptions o;
  o.ease = Ease::quadOut();
  o.onComplete = std::move(then);
  std::weak_ptr<SoundChannel> weak = ch;
  fades_[track] = platform.tweens.value(
      ch->volume(), to, kFadeSeconds,
      [weak](double v) {
        if (auto c = weak.lock()) c->setVolume(v);
      },
      o, life());
}

void Gemquad::setUpMusic(bool audible) { startTrack(0, 0, audible); }

void Gemquad::pauseMusic() {
  if (fades_[0]) fades_[0]->stop();
  if (auto& ch = gameMusicChannel[0]) {
    ch->onLoop = nullptr;
    ch->stop();
  }
}

void Gemquad::resumeMusic() { startTrack(0, 0, true); }

void Gemquad::fadeInMusic() { fade(0, kMusicVolume); }

void Gemquad::fadeOutMusic() {
  ChannelPtr ch = gameMusicChannel[0];
  fade(0, 0, [ch] {
    if (ch) {
      ch->onLoop = nullptr;
      ch->stop();
    }
  });
}

void Gemquad::setUpMusicGhost(bool audible) { startTrack(1, pausePosGhost, audible); }

void Gemquad::pauseMusicGhost() {
  if (fades_[1]) fades_[1]->stop();
  if (auto& ch = gameMusicChannel[1]) {
    pausePosGhost = ch->position();
    ch->onLoop = nullptr;
    ch->stop();
  }
}

void Gemquad::resumeMusicGhost() { startTrack(1, pausePosGhost, true); }

void Gemquad::stopMusicGhost() {
  if (fades_[1]) fades_[1]->stop();
  if (auto& ch = gameMusicChannel[1]) {
    ch->onLoop = nullptr;
    ch->stop();
  }
  ghostMusic = false;
}

void Gemquad::fadeInMusicGhost() {
  ghostMusic = true;
  fade(1, kMusicVolume);
}

void Gemquad::fadeOutMusicGhost() {
  if (!gameMusicChannel[1] || !gameMusicChannel[1]->playing()) {
    stopMusicGhost();
    return;
  }
  fade(1, 0, [this] { stopMusicGhost(); });
}

void Gemquad::playFX(const std::string& name) {
  static const std::pair<const char*, const char*> effects[] = {
      {"alert", "Alert"}, {"ok", "ClearOK"}, {"error", "ClearError"}, {"boom", "Boom"}, {"ding", "Ding"}, {"levelUp", "LevelUp"}};
  for (auto& [n, asset] : effects)
    if (name == n) {
      if (ChannelPtr ch = platform.sound.play(asset)) fxChannel = ch;
      return;
    }
}

void Gemquad::playFichaCae() { platform.sound.play("FichaCae"); }

}  // namespace gq
