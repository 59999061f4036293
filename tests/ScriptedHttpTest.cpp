// The HTTP double of tests and headless runs: what it records, how answers reach the caller
// (through the scheduler, like the real client's), its rules, and cancelling.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Scheduler.h"
#include "runtime/headless/ScriptedHttp.h"

namespace gq {
namespace {

// Every report, in the order it came: "reply:<body>" or "error:<why>", tagged.
struct Log {
  // The callbacks made below keep a pointer to this Log and a copy of the tag, so the Log must
  // stay in place until the last advance that can deliver something.
  std::vector<std::string> lines;
  HttpClient::OnReply reply(std::string tag) {
    return [this, tag](const std::string& b) { lines.push_back(tag + " reply:" + b); };
  }
  HttpClient::OnError error(std::string tag) {
    return [this, tag](const std::string& w) { lines.push_back(tag + " error:" + w); };
  }
};

TEST(ScriptedHttp, RecordsRequestsAndDeliversAnswersThroughTheScheduler) {
  Scheduler s;
  ScriptedHttp http(s);
  Log log;
  auto a = http.get("http://h/score", {{"top", "10"}}, log.reply("a"), log.error("a"));
  // A field with an empty name and value is recorded as given, not dropped.
  auto b = http.post("http://h/save", {{"name", "x y"}, {"", ""}}, log.reply("b"), log.error("b"));
  auto c = http.loadPicture("http://h/face.png", log.reply("c"), log.error("c"));

  ASSERT_EQ(http.requests().size(), 3u);
  const auto& r = http.requests();
  EXPECT_EQ(r[0].id, a);
  EXPECT_EQ(r[0].method, "GET");
  EXPECT_EQ(r[0].url, "http://h/score");
  EXPECT_EQ(r[0].fields, (Fields{{"top", "10"}}));
  EXPECT_FALSE(r[0].picture);
  EXPECT_EQ(r[1].method, "POST");
  EXPECT_EQ(r[1].fields, (Fields{{"name", "x y"}, {"", ""}}));
  // A picture request is recorded as a GET too; only the picture flag tells it from an ordinary
  // one.
  EXPECT_EQ(r[2].method, "GET");
  EXPECT_TRUE(r[2].picture);
  EXPECT_EQ(http.pending().size(), 3u);
  EXPECT_EQ(http.inFlight(), 3u);

  // With no rule and no answer, nothing ever comes.
  s.advance(60000);
  EXPECT_TRUE(log.lines.empty());

  // Answering takes a request out of pending() at once, but it stays in inFlight() until the
  // scheduler delivers the report. After these two answers one request is pending and three are in
  // flight; after the advance below, one is in flight.
  EXPECT_TRUE(http.reply(b, "saved"));
  EXPECT_TRUE(http.fail(a, "HTTP status 500"));
  EXPECT_FALSE(http.reply(a, "again")) << "answered already";
  EXPECT_FALSE(http.reply(77, "?")) << "unknown";
  EXPECT_TRUE(log.lines.empty()) << "answers are posted, not called";
  EXPECT_EQ(http.inFlight(), 3u);
  ASSERT_EQ(http.pending().size(), 1u);
  EXPECT_EQ(http.pending()[0].id, c);

  // A zero advance is enough, since posted answers are due immediately. They arrive in the order
  // they were given, b before a, not in the order of the requests.
  s.advance(0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"b reply:saved", "a error:HTTP status 500"}));
  EXPECT_EQ(http.inFlight(), 1u);
  EXPECT_TRUE(http.isPending(c));
  EXPECT_EQ(http.requests().size(), 3u) << "answered requests stay recorded";
}

TEST(ScriptedHttp, RulesAnswerInTheOrderTheyWereAddedOrLeaveTheRequestPending) {
  Scheduler s;
  ScriptedHttp http(s);
  // A rule returns true with a body for a reply, false with a reason for an error, or nullopt to
  // pass the request on to the next rule.
  http.onRequest([](const ScriptedHttp::Request& r) -> ScriptedHttp::Answer {
    if (r.url.ends_with("/profile")) return std::pair{true, "{\"level\":3}"};
    return std::nullopt;
  });
  http.onRequest([](const ScriptedHttp::Request& r) -> ScriptedHttp::Answer {
    // The POST to /profile never gets this answer, because the first rule has already replied to
    // it; the POST to /score does.
    if (r.method == "POST") return std::pair{false, "offline"};
    if (r.url.ends_with("/profile")) return std::pair{true, "never: the first rule decides"};
    return std::nullopt;
  });
  Log log;
  http.get("http://h/profile", {}, log.reply("p"), log.error("p"));
  http.post("http://h/profile", {}, log.reply("q"), log.error("q"));
  auto other = http.get("http://h/other", {}, log.reply("o"), log.error("o"));
  http.post("http://h/score", {{"s", "1"}}, log.reply("s"), log.error("s"));
  EXPECT_TRUE(log.lines.empty());
  // Rules decide while the request is being made, so the three matched ones have already left
  // pending() although nothing is reported before the advance.
  ASSERT_EQ(http.pending().size(), 1u);
  EXPECT_EQ(http.pending()[0].id, other);

  s.advance(0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"p reply:{\"level\":3}", "q reply:{\"level\":3}", "s error:offline"}));
  // Clearing the rules affects later requests: the same /profile address now stays pending, next
  // to the unanswered "other".
  http.clearRules();
  http.get("http://h/profile", {}, log.reply("late"), log.error("late"));
  s.advance(100);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(http.pending().size(), 2u);
}

// As with the real client: cancelled before or after the answer, an owner gone, or the double
// itself gone, and the report never comes.
TEST(ScriptedHttp, NoReportAfterCancelOwnerDeathOrTheDoublesEnd) {
  enum class Act { Cancel, OwnerDies, DoubleEnds };
  struct Case {
    const char* name;
    Act act;
    bool afterAnswer;
  } cases[] = {
      {"cancel pending", Act::Cancel, false},       {"cancel answered", Act::Cancel, true},
      {"owner dies pending", Act::OwnerDies, false}, {"owner dies answered", Act::OwnerDies, true},
      {"double ends", Act::DoubleEnds, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler s;
    auto http = std::make_unique<ScriptedHttp>(s);
    auto owner = std::make_unique<Lifetime>();
    Log log;
    auto id = http->get("http://h/x", {}, log.reply("x"), log.error("x"), owner->token());
    // The witness has no owner and is not cancelled. Its reply shows that stopping one request
    // leaves the others alone, and that an empty log is not just a double that delivers nothing.
    auto witness = http->get("http://h/w", {}, log.reply("w"), log.error("w"));
    // Here the answer is already posted when the act happens, so the report has to be stopped on
    // its way through the scheduler, not merely refused by reply().
    if (c.afterAnswer) http->reply(id, "late");
    switch (c.act) {
      case Act::Cancel: http->cancel(id); break;
      case Act::OwnerDies: owner.reset(); break;
      case Act::DoubleEnds: http.reset(); break;
    }
    if (http) {
      // The result of this call is left unchecked; what counts is that "x" adds no line to the
      // log.
      if (!c.afterAnswer) http->reply(id, "late");
      http->reply(witness, "here");
    }
    s.advance(100);
    if (http) {
      EXPECT_EQ(log.lines, std::vector<std::string>{"w reply:here"});
      // A cancelled or ownerless request must not linger in the count, even though its report was
      // never delivered.
      EXPECT_EQ(http->inFlight(), 0u);
    } else {
      // In this case "x" was answered before the double was destroyed, so the answer still queued
      // in the scheduler has to be dropped with it.
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

}  // namespace
}  // namespace gq
