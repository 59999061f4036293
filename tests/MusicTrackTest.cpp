// One music track on its own, on the silent backend and a manual clock.

#include <gtest/gtest.h>

#include "MusicTrack.h"
#include "runtime/Scheduler.h"
#include "runtime/Tween.h"
#include "runtime/headless/NullSound.h"

namespace gq {
namespace {

// Each test drives one MusicTrack over silent sound and a scheduler that moves only when it is
// advanced, so fades and loop ends fall at times the test picks. The members are declared in the
// order they depend on each other: tweens and sound are built on the scheduler, the track on both,
// and they are destroyed in reverse. The tests call start, fadeIn, fadeOut, pause and stop, then
// read the channel's volume, position and playing state. "Song" lasts 10000 ms here, and the
// looping case counts from that length.
struct Track {
  Scheduler scheduler;
  Tweens tweens{scheduler};
  NullSound sound{scheduler};
  MusicTrack track{sound, tweens, "Song"};
  Track() { sound.setLength("Song", 10000); }
  void wait(double ms) { scheduler.advance(ms); }
};

TEST(MusicTrack, HasNoChannelUntilItFirstStarts) {
  Track t;
  EXPECT_EQ(t.track.channel(), nullptr);
  EXPECT_FALSE(t.track.playing());
  EXPECT_DOUBLE_EQ(t.track.pausePos(), 0);
  t.track.stop();
  t.track.pause();
  t.track.fadeIn();
  EXPECT_EQ(t.track.channel(), nullptr);
}

TEST(MusicTrack, AStartedSilentTrackIsHeardFromItsSecondRound) {
  Track t;
  t.track.start(4000, false);
  ASSERT_TRUE(t.track.playing());
  EXPECT_DOUBLE_EQ(t.track.channel()->volume(), 0);
  EXPECT_DOUBLE_EQ(t.track.channel()->position(), 4000);
  t.wait(6000 + 10);  // past its end: round again, from where it started
  EXPECT_TRUE(t.track.playing());
  // The start at 4000 leaves 6000 ms to the end at 10000; the other 10 ms run from 4000 again,
  // which gives 4010 and not 10.
  EXPECT_NEAR(t.track.channel()->position(), 4010, 1);
  EXPECT_DOUBLE_EQ(t.track.channel()->volume(), MusicTrack::kVolume);
}

TEST(MusicTrack, AStartWhilePlayingStopsTheOldChannelAndItsFade) {
  Track t;
  t.track.start(0, false);
  // Held here so that the old channel can still be read once the track has moved on to a new one.
  ChannelPtr first = t.track.channel();
  t.track.fadeIn();
  t.wait(100);
  t.track.start(0, true);
  EXPECT_FALSE(first->playing());
  double left = first->volume();
  // Longer than the half second a fade takes, so a fade still running on the old channel would
  // show in its volume.
  t.wait(600);
  EXPECT_DOUBLE_EQ(first->volume(), left);  // the fade went with it
  EXPECT_TRUE(t.track.playing());
  EXPECT_DOUBLE_EQ(t.track.channel()->volume(), MusicTrack::kVolume);
}

TEST(MusicTrack, FadesInOverHalfASecond) {
  Track t;
  t.track.start(0, false);
  t.track.fadeIn();
  t.wait(250);
  EXPECT_GT(t.track.channel()->volume(), 0.1);
  EXPECT_LT(t.track.channel()->volume(), MusicTrack::kVolume);
  t.wait(300);
  EXPECT_DOUBLE_EQ(t.track.channel()->volume(), MusicTrack::kVolume);
}

TEST(MusicTrack, APauseKeepsItsPositionAndAStopDoesNot) {
  Track t;
  t.track.start(1000, true);
  t.wait(2500);
  t.track.pause();
  EXPECT_FALSE(t.track.playing());
  EXPECT_NEAR(t.track.pausePos(), 3500, 1);
  t.track.start(t.track.pausePos(), true);
  t.wait(500);
  t.track.stop();
  EXPECT_FALSE(t.track.playing());
  // The second run went from 3500 to 4000 before the stop, yet the position of the last pause
  // stays.
  EXPECT_NEAR(t.track.pausePos(), 3500, 1);
}

TEST(MusicTrack, FadesOutToSilenceThenStopsAndCallsOn) {
  Track t;
  t.track.start(0, true);
  int called = 0;
  t.track.fadeOut([&] { ++called; });
  t.wait(250);
  EXPECT_TRUE(t.track.playing());
  EXPECT_LT(t.track.channel()->volume(), MusicTrack::kVolume);
  EXPECT_EQ(called, 0);
  t.wait(300);
  EXPECT_FALSE(t.track.playing());
  EXPECT_DOUBLE_EQ(t.track.channel()->volume(), 0);
  EXPECT_EQ(called, 1);
}

TEST(MusicTrack, AFadeOutEndsUnfinishedWhenTheTrackStopsOrStartsAgain) {
  Track t;
  t.track.start(0, true);
  int called = 0;
  t.track.fadeOut([&] { ++called; });
  t.wait(100);
  t.track.stop();
  t.track.start(0, true);
  t.track.fadeOut([&] { ++called; });
  t.wait(100);
  t.track.start(0, true);
  // Well past the end of both fades, which were cut off after 100 ms each: neither may call back
  // or touch the new channel.
  t.wait(1000);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(t.track.playing());
  EXPECT_DOUBLE_EQ(t.track.channel()->volume(), MusicTrack::kVolume);
}

TEST(MusicTrack, ATrackNeverStartedHasNothingToFadeOut) {
  Track t;
  int called = 0;
  t.track.fadeOut([&] { ++called; });
  // With no channel to fade, the callback runs within the call itself; the clock has not moved.
  EXPECT_EQ(called, 1);
}

TEST(MusicTrack, ItsFadesDieWithIt) {
  Scheduler scheduler;
  Tweens tweens{scheduler};
  NullSound sound{scheduler};
  sound.setLength("Song", 10000);
  int called = 0;
  ChannelPtr ch;
  {
    MusicTrack track{sound, tweens, "Song"};
    track.start(0, true);
    ch = track.channel();
    track.fadeOut([&] { ++called; });
  }
  scheduler.advance(1000);
  EXPECT_EQ(called, 0);
  // The track went before the clock moved at all, so full volume means that its fade never took a
  // step.
  EXPECT_DOUBLE_EQ(ch->volume(), MusicTrack::kVolume);
}

}  // namespace
}  // namespace gq
