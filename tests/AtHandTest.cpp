// The art kept at hand: the pictures of what comes in parts, named for a renderer to ready
// with the others of their pages.

#include <gtest/gtest.h>

#include <vector>

#include "Fixture.h"
#include "nlohmann/json.hpp"
#include "runtime/ClipLibrary.h"

namespace gq {
namespace {

using nlohmann::json;

TEST(AtHand, TheImagesOfTheAssetsAskedForInTheirChildrenAndFramesOnceEach) {
  ClipLibrary clips;
  clips.define("Burst", json{{"type", "clip"},
                             {"children", json::array({json{{"type", "image"}, {"image", 4}},
                                                       json{{"type", "clip"},
                                                            {"visible", false},
                                                            {"children", json::array({json{{"type", "image"}, {"image", 2}}})}}})},
                             {"frames", json::array({json::array({json{{"type", "image"}, {"image", 7}}}),
                                                     json::array({json{{"type", "image"}, {"image", 4}}})})}});
  clips.define("Spark", json{{"type", "clip"}, {"children", json::array({json{{"type", "image"}, {"image", 9}}})}});
  EXPECT_TRUE(clips.atHand().empty());
  clips.keepAtHand({"Burst", "NoSuchAsset"});
  EXPECT_EQ(clips.atHand(), (std::vector<int>{2, 4, 7}));
  clips.keepAtHand({"Spark"});  // replaces what was asked before
  EXPECT_EQ(clips.atHand(), (std::vector<int>{9}));
  clips.keepAtHand({});
  EXPECT_TRUE(clips.atHand().empty());
}

TEST(AtHand, ARoundKeepsItsEffectsAtHandWhileItLasts) {
  test::Game g;
  EXPECT_TRUE(g.clips.atHand().empty());
  Panel* p = g.board();
  ClipLibrary same;
  ASSERT_TRUE(same.load(GEMQUAD_ASSET_DIR));
  same.keepAtHand({"BoomAnim", "ExplosionBomba", "Llama", "ShowPuntos", "FondoFichas"});
  EXPECT_FALSE(same.atHand().empty());
  EXPECT_EQ(g.clips.atHand(), same.atHand());
  g.root->panel = nullptr;
  g.root->removeChild(p).reset();  // the round is over and gone
  EXPECT_TRUE(g.clips.atHand().empty());
}

}  // namespace
}  // namespace gq
