// Dialogs on their veils.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "display/FadeAway.h"
#include "display/GenericRequest.h"
#include "display/Veil.h"
#include "runtime/Stage.h"

namespace gq {
namespace {

int veils(Gemquad& root) {
  int n = 0;
  for (std::size_t i = 0; i < root.numChildren(); ++i) {
    const std::string& name = root.childAt(i)->name;
    if (name == "velo" || name == "veloKesto") ++n;
  }
  return n;
}

TEST(Dialogs, EachVeilGoesWithItsOwnDialogHoweverTheyAreStacked) {
  test::Game g;
  g.root->openRequest("first");
  GenericRequest* first = g.root->genericRequest;
  g.root->openRequest("second");
  GenericRequest* second = g.root->genericRequest;
  EXPECT_EQ(veils(*g.root), 2);
  // The veil lies right under its dialog, and both on top of everything.
  EXPECT_EQ(g.root->childAt(g.root->numChildren() - 1), second);
  EXPECT_EQ(g.root->childAt(g.root->numChildren() - 2)->name, "velo");
  g.root->kill(first);
  g.wait(20);
  EXPECT_EQ(veils(*g.root), 1);
  g.root->kill(second);
  g.root->kill(second);  // twice: nothing more happens
  g.wait(20);
  EXPECT_EQ(veils(*g.root), 0);
  EXPECT_EQ(g.root->genericRequest, nullptr);
}

TEST(Dialogs, AMessagePlaysTheAlertAndItsVeilCatchesTouches) {
  test::Game g;
  Panel* p = g.board();
  g.root->openRequest("hello");
  EXPECT_EQ(g.sound.played.back(), "Alert");
  g.touch(p, 0, 0);
  EXPECT_EQ(p->activo, nullptr);  // the veil took it
}

const Shape* veilShape(const DisplayObject* o) { return dynamic_cast<const Shape*>(o); }

TEST(Dialogs, EveryDialogLiesOnTheSameWarmVeilAndOneOverAnotherDarkensLess) {
  test::Game g;
  g.root->openRequest("first");
  const Shape* under = veilShape(g.root->childAt(g.root->numChildren() - 2));
  g.root->openDialog(std::make_unique<Clip>("store"), true);
  const Shape* over = veilShape(g.root->childAt(g.root->numChildren() - 2));
  ASSERT_TRUE(under && over);
  ASSERT_EQ(under->fills.size(), 1u);
  ASSERT_EQ(over->fills.size(), 1u);
  for (const Shape* v : {under, over}) {
    EXPECT_EQ(v->fills[0].color.r, kVeilColor.r);
    EXPECT_EQ(v->fills[0].color.g, kVeilColor.g);
    EXPECT_EQ(v->fills[0].color.b, kVeilColor.b);
    EXPECT_GT(v->fills[0].color.r, v->fills[0].color.b) << "warm, not blue";
  }
  EXPECT_DOUBLE_EQ(under->fills[0].alpha, kVeilAlpha);
  EXPECT_DOUBLE_EQ(over->fills[0].alpha, kVeilOverVeilAlpha);
  // The dialog below closes first (a store that leaves its message behind): the veil left
  // darkens fully again.
  g.root->kill(g.root->genericRequest);
  EXPECT_DOUBLE_EQ(over->fills[0].alpha, kVeilAlpha);
}

// A closed dialog is gone at once for every rule; what fades out on the stage answers to no name
// and no touch, and is gone once the fade is over.
TEST(Dialogs, AClosedDialogFadesOutWithoutANameOrATouch) {
  test::Game g;
  Panel* p = g.board();
  const std::size_t onStage = g.stage.numChildren();
  g.root->openRequest("hello");
  g.wait(600);
  g.root->kill(g.root->genericRequest);
  EXPECT_EQ(g.root->genericRequest, nullptr);
  EXPECT_EQ(veils(*g.root), 0);
  ASSERT_EQ(g.stage.numChildren(), onStage + 2);  // the veil, and the dialog above it
  const DisplayObject* fading = g.stage.childAt(onStage + 1);
  EXPECT_GT(fading->alpha, 0.9);
  EXPECT_EQ(g.stage.findByName("bt_ok"), nullptr);
  EXPECT_EQ(g.stage.findByName("labelTienes"), nullptr);
  g.wait(kFadeAwaySeconds * 500);
  EXPECT_GT(fading->alpha, 0.2);
  EXPECT_LT(fading->alpha, 0.8);
  g.touch(p, 0, 0);
  EXPECT_NE(p->activo, nullptr) << "the touch went through to the board";
  g.wait(kFadeAwaySeconds * 1000);
  EXPECT_EQ(g.stage.numChildren(), onStage);
}

}  // namespace
}  // namespace gq
