// The root's music and effects: two tracks, each on a channel of its own, with fades; and
// one-shot effects that overlap freely.

#include "Gemquad.h"

namespace gq {

void Gemquad::stopMusicGhost() {
  gameMusic[1].stop();
  ghostMusic = false;
}

void Gemquad::fadeInMusicGhost() {
  ghostMusic = true;
  gameMusic[1].fadeIn();
}

void Gemquad::fadeOutMusicGhost() {
  // A bonus track that is not playing has nothing to fade: it is done with at once.
  if (!gameMusic[1].playing())
    stopMusicGhost();
  else
    gameMusic[1].fadeOut([this] { stopMusicGhost(); });
}

void Gemquad::silenceMusic() {
  if (ghostMusic && gameMusic[1].fadingOut()) stopMusicGhost();
  if (ghostMusic)
    pauseMusicGhost();
  else
    gameMusic[1].stop();
  pauseMusic();
}

void Gemquad::playMusicInUse() {
  if (ghostMusic)
    resumeMusicGhost();
  else
    resumeMusic();
}

void Gemquad::playFX(const std::string& name) {
  for (const Effect& e : kEffects)
    if (name == e.name) {
      if (ChannelPtr ch = platform.sound.play(e.asset)) fxChannel = ch;
      return;
    }
}

void Gemquad::playLanding() { platform.sound.play(kLandingSound); }

}  // namespace gq
