// Signals: registration order, one registration per listener, removal while sending.

#include <gtest/gtest.h>

#include <string>

#include "events/GameEvents.h"

namespace gq {
namespace {

// Runs GameEvents with handlers that write to a local log or counter, read as soon as send
// returns, so delivery must be synchronous. Addresses of local ints identify the listeners; the
// tests never read their values. Later tests change registrations, or destroy the source, from
// inside a running send.
TEST(GameEvents, HandlersRunAtOnceInRegistrationOrderAndOnlyForTheirSource) {
  GameEvents a, b;
  std::string log;
  int l1, l2;
  a.listen(GameEvents::BLOCK_CLEARED, &l1, [&](const std::string& s, GameEvents& from) {
    log += "1";
    EXPECT_EQ(s, "blockCleared");
    EXPECT_EQ(&from, &a);
  });
  a.listen(GameEvents::BLOCK_CLEARED, &l2, [&](const std::string&, GameEvents&) { log += "2"; });
  b.listen(GameEvents::BLOCK_CLEARED, &l1, [&](const std::string&, GameEvents&) { log += "b"; });
  // Reuses l1 under another signal, so a registration is told apart by signal as well as listener.
  a.listen(GameEvents::NEW_LIVES, &l1, [&](const std::string&, GameEvents&) { log += "L"; });
  a.send(GameEvents::BLOCK_CLEARED);
  EXPECT_EQ(log, "12");
  b.send("nobodyListens");
  EXPECT_EQ(log, "12");
}

TEST(GameEvents, ListeningTwiceIsListeningOnce) {
  GameEvents a;
  int n = 0, me;
  a.listen("x", &me, [&](const std::string&, GameEvents&) { ++n; });
  // The first handler stays: replacing it would give 100, keeping both 101.
  a.listen("x", &me, [&](const std::string&, GameEvents&) { n += 100; });
  a.send("x");
  EXPECT_EQ(n, 1);
  a.stopListening("x", &me);
  a.send("x");
  EXPECT_EQ(n, 1);
}

TEST(GameEvents, AHandlerThatStopsListeningIsNotCalledAgain) {
  GameEvents a;
  int n = 0, other = 0, me, them;
  a.listen("x", &me, [&](const std::string&, GameEvents& src) {
    ++n;
    src.stopListening("x", &me);
    src.stopListening("x", &them);  // also drops a later handler of this very send
  });
  a.listen("x", &them, [&](const std::string&, GameEvents&) { ++other; });
  a.send("x");
  // Shows that both removals outlast the send that made them; otherwise n would reach 2.
  a.send("x");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(other, 0);
}

TEST(GameEvents, ASourceDestroyedByItsOwnHandlerEndsTheSend) {
  auto a = std::make_unique<GameEvents>();
  int later = 0, me, them;
  // Captures the pointer by reference, so reset destroys the source while its send is still on the
  // stack.
  a->listen("x", &me, [&](const std::string&, GameEvents&) { a.reset(); });
  a->listen("x", &them, [&](const std::string&, GameEvents&) { ++later; });
  a->send("x");
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace gq
