// The music's states on the silent backend, which keeps channels on the game clock.

#include <gtest/gtest.h>

#include "Fixture.h"

namespace gq {
namespace {

struct Music : test::Game {
  SoundChannel* main() { return root->gameMusicChannel(0).get(); }
  SoundChannel* ghost() { return root->gameMusicChannel(1).get(); }
};

TEST(Music, AtStartTheMainTrackFadesInOverHalfASecond) {
  Music m;
  m.root->start();
  ASSERT_NE(m.main(), nullptr);
  EXPECT_TRUE(m.main()->playing());
  EXPECT_DOUBLE_EQ(m.main()->volume(), 0);
  m.wait(250);
  EXPECT_GT(m.main()->volume(), 0.1);
  EXPECT_LT(m.main()->volume(), 0.35);
  m.wait(300);
  EXPECT_DOUBLE_EQ(m.main()->volume(), 0.35);
}

TEST(Music, TheMainTrackLoopsAndRestartsFromItsBeginningAfterAPause) {
  Music m;
  m.root->setUpMusic(true);
  m.wait(32000 + 50);  // past its end: it started again, audible
  ASSERT_TRUE(m.main()->playing());
  EXPECT_LT(m.main()->position(), 100);
  EXPECT_DOUBLE_EQ(m.main()->volume(), 0.35);
  m.wait(5000);
  m.root->pauseMusic();
  EXPECT_FALSE(m.main()->playing());
  m.root->resumeMusic();
  EXPECT_DOUBLE_EQ(m.main()->position(), 0);
  EXPECT_DOUBLE_EQ(m.main()->volume(), 0.35);
}

TEST(Music, TheBonusTrackCarriesOnFromWhereItWasPaused) {
  Music m;
  m.root->setUpMusic(true);
  // Entering the bonus board: the main track fades out and stops, the bonus one fades in.
  m.root->fadeOutMusic();
  m.root->setUpMusicGhost(false);
  m.root->fadeInMusicGhost();
  EXPECT_TRUE(m.root->ghostMusic);
  m.wait(600);
  EXPECT_FALSE(m.main()->playing());
  EXPECT_DOUBLE_EQ(m.ghost()->volume(), 0.35);
  m.wait(3000);
  m.root->pauseMusicGhost();
  EXPECT_NEAR(m.root->pausePosGhost(), 3600, 20);
  m.root->resumeMusicGhost();
  EXPECT_NEAR(m.ghost()->position(), 3600, 20);
  EXPECT_DOUBLE_EQ(m.ghost()->volume(), 0.35);
  // Leaving: the main track again from its beginning, the bonus one faded out and stopped.
  m.root->resumeMusic();
  m.root->fadeInMusic();
  m.root->fadeOutMusicGhost();
  m.wait(600);
  EXPECT_FALSE(m.ghost()->playing());
  EXPECT_FALSE(m.root->ghostMusic);
  EXPECT_TRUE(m.main()->playing());
  // The next bonus board starts where the last pause left the track.
  m.root->setUpMusicGhost(true);
  EXPECT_NEAR(m.ghost()->position(), 3600, 20);
}

TEST(Music, AStoppedBonusTrackStillClearsItsFlagWhenFadedOut) {
  Music m;
  m.root->ghostMusic = true;
  m.root->fadeOutMusicGhost();
  EXPECT_FALSE(m.root->ghostMusic);
}

TEST(Effects, OverlapAtFullVolumeAndUnknownNamesPlayNothing) {
  Music m;
  m.root->playFX("ok");
  auto first = m.root->fxChannel;
  m.wait(100);
  m.root->playFX("boom");
  ASSERT_NE(first, m.root->fxChannel);
  EXPECT_TRUE(first->playing());
  EXPECT_TRUE(m.root->fxChannel->playing());
  EXPECT_DOUBLE_EQ(m.root->fxChannel->volume(), 1);
  std::size_t before = m.sound.played.size();
  m.root->playFX("nothing");
  m.root->playFX("ClearOK");  // names, not assets
  EXPECT_EQ(m.sound.played.size(), before);
  EXPECT_EQ(m.sound.played.front(), "ClearOK");
}

}  // namespace
}  // namespace gq
