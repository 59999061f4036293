// The time of sounds on the game clock, which both sound backends keep: positions, volumes,
// loops, ends, and the lengths read from the sound files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/Scheduler.h"
#include "runtime/SoundClock.h"
#include "PackageFiles.h"

namespace gq {
namespace {

// The tests give a SoundClock its sound lengths, start channels on it and move a Scheduler forward
// by hand, so no real time passes and nothing has to be heard. A length is either set directly or
// read from small Ogg files built here, in a folder or in a package. A sound needs a known length
// before it can start, and its channel then reports position, rounds and end as the scheduler
// advances.
TEST(SoundClock, AnUnknownSoundHasNoLengthAndStartsNoChannel) {
  Scheduler s;
  SoundClock clock(s);
  EXPECT_FALSE(clock.has("Boom"));
  EXPECT_EQ(clock.lengthMs("Boom"), 0);
  EXPECT_EQ(clock.start("Boom", 0, 1, false), nullptr);
}

TEST(SoundClock, AChannelMovesWithTheGameClockAndEndsOnceAtItsLength) {
  Scheduler s;
  SoundClock clock(s);
  clock.setLength("Ding", 600);
  ChannelPtr c = clock.start("Ding", 100, 0.5, false);
  ASSERT_NE(c, nullptr);
  int ends = 0;
  c->onComplete = [&] { ++ends; };
  EXPECT_TRUE(c->playing());
  EXPECT_DOUBLE_EQ(c->position(), 100);
  EXPECT_DOUBLE_EQ(c->volume(), 0.5);
  s.advance(200);
  EXPECT_DOUBLE_EQ(c->position(), 300);
  s.advance(299);
  EXPECT_EQ(ends, 0);
  // Started at 100 of 600, the channel has 500 ms left: 200 + 299 stops one short, and this last
  // one ends it.
  s.advance(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(c->playing());
  EXPECT_DOUBLE_EQ(c->position(), 600);
  s.advance(5000);
  EXPECT_EQ(ends, 1);
}

TEST(SoundClock, AStoppedChannelKeepsItsPositionAndNeverEnds) {
  Scheduler s;
  SoundClock clock(s);
  clock.setLength("Alert", 600);
  ChannelPtr c = clock.start("Alert", 0, 1, false);
  bool ended = false;
  c->onComplete = [&] { ended = true; };
  s.advance(250);
  c->stop();
  // Far past the 350 ms that were left, so an end still scheduled would have shown.
  s.advance(1000);
  EXPECT_FALSE(c->playing());
  EXPECT_DOUBLE_EQ(c->position(), 250);
  EXPECT_FALSE(ended);
}

TEST(SoundClock, ALoopStartsAgainWhereItBeganAndTellsEachRound) {
  Scheduler s;
  SoundClock clock(s);
  clock.setLength("Track00", 1000);
  ChannelPtr c = clock.start("Track00", 400, 1, true);
  int rounds = 0;
  bool ended = false;
  c->onLoop = [&] { ++rounds; };
  c->onComplete = [&] { ended = true; };
  s.advance(600);
  EXPECT_EQ(rounds, 1);
  EXPECT_DOUBLE_EQ(c->position(), 400);
  s.advance(150);
  EXPECT_DOUBLE_EQ(c->position(), 550);
  // A round lasts 1000 - 400 = 600 ms. In total 1950 ms have gone by, three rounds and 150 ms, so
  // this single step has to report two of them.
  s.advance(1200);
  EXPECT_EQ(rounds, 3);
  EXPECT_TRUE(c->playing());
  EXPECT_FALSE(ended);
}

TEST(SoundClock, StartAndVolumeAreKeptInsideTheSound) {
  Scheduler s;
  SoundClock clock(s);
  clock.setLength("Boom", 500);
  // A start past the end is drawn back to the length, and one before the beginning to 0; volumes
  // are held between 0 and 1, here and in setVolume.
  ChannelPtr late = clock.start("Boom", 900, 3, false);
  EXPECT_DOUBLE_EQ(late->position(), 500);
  EXPECT_DOUBLE_EQ(late->volume(), 1);
  ChannelPtr early = clock.start("Boom", -20, -1, false);
  EXPECT_DOUBLE_EQ(early->position(), 0);
  EXPECT_DOUBLE_EQ(early->volume(), 0);
  early->setVolume(0.25);
  EXPECT_DOUBLE_EQ(early->volume(), 0.25);
  early->setVolume(7);
  EXPECT_DOUBLE_EQ(early->volume(), 1);
}

TEST(SoundClock, ADroppedChannelCallsNothingMore) {
  Scheduler s;
  SoundClock clock(s);
  clock.setLength("Ding", 100);
  bool ended = false;
  {
    // The test's one pointer to the channel goes at the closing brace, well before the 100 ms are
    // over.
    ChannelPtr c = clock.start("Ding", 0, 1, false);
    c->onComplete = [&] { ended = true; };
  }
  s.advance(1000);
  EXPECT_FALSE(ended);
}

// The smallest Ogg Vorbis its length is read from: the identification header with its rate,
// and a last page whose granule position counts the samples.
std::string oggOf(std::uint32_t rate, std::uint64_t samples) {
  std::string b = "OggS";
  b += std::string(24, '\0');
  b += "\x01vorbis";
  b += std::string(5, '\0');  // version and channels
  // Low byte first, as Ogg Vorbis stores its numbers: 44100 is 0xAC44 and goes out as 44 AC 00 00.
  for (int i = 0; i < 4; ++i) b += static_cast<char>((rate >> (8 * i)) & 0xff);
  b += std::string(16, '\0');
  b += "OggS";
  b += std::string(2, '\0');  // version and header type
  // The granule position takes eight bytes, also low byte first; 66150 samples begin 66 02 01.
  for (int i = 0; i < 8; ++i) b += static_cast<char>((samples >> (8 * i)) & 0xff);
  b += std::string(8, '\0');
  return b;
}

TEST(SoundClock, ReadsTheLengthsOfTheOggFilesInAFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "gemquad-soundclock";
  // Clears what an interrupted run may have left, as a stray file would be read too.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // 66150 samples at 44100 a second are 1.5 seconds. The temporary stream closes at the end of the
  // statement, so the file is complete before it is read.
  std::ofstream(dir / "Ding.ogg", std::ios::binary) << oggOf(44100, 44100 * 3 / 2);
  std::ofstream(dir / "Notes.txt") << "not a sound";
  std::ofstream(dir / "Broken.ogg", std::ios::binary) << "OggS but nothing else";
  Scheduler s;
  SoundClock clock(s);
  clock.loadLengths(dir.string());
  EXPECT_DOUBLE_EQ(clock.lengthMs("Ding"), 1500);
  EXPECT_FALSE(clock.has("Notes"));
  EXPECT_FALSE(clock.has("Broken"));
  clock.loadLengths((dir / "missing").string());  // no folder: nothing changes
  EXPECT_TRUE(clock.has("Ding"));
  fs::remove_all(dir);
}

TEST(SoundClock, ReadsALengthWhenFirstAskedWhereTheFolderCannotBeListed) {
  test::PackageFiles pkg;
  pkg.files["assets/sounds/Ding.ogg"] = oggOf(44100, 44100 * 3 / 2);
  Scheduler s;
  SoundClock clock(s);
  clock.loadLengths("assets/sounds", pkg);
  // Naming the folder opens nothing yet; the first question about a sound does.
  EXPECT_EQ(pkg.opened, 0);
  EXPECT_DOUBLE_EQ(clock.lengthMs("Ding"), 1500);
  EXPECT_TRUE(clock.start("Ding", 0, 1, false));
  // A name that is not there is looked for once; a path is never a sound's name.
  EXPECT_FALSE(clock.has("Gone"));
  EXPECT_FALSE(clock.has("Gone"));
  EXPECT_FALSE(clock.start("Gone", 0, 1, false));
  EXPECT_FALSE(clock.has("../settings"));
  // Still the one opening for Ding: starting it used the length already read, and the names that
  // were refused added none.
  EXPECT_EQ(pkg.opened, 1);
}

}  // namespace
}  // namespace gq
