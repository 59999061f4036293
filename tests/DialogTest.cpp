// Dialogs on their veils.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "display/GenericRequest.h"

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

}  // namespace
}  // namespace gq
