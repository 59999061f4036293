// Account registration: the panel's modes, the e-mail test and the send buttons, the e-mail
// and social ways against a scripted game server, an existing account taken back, and the
// lives each way grants.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/GenericRequest.h"
#include "display/PanelRegistro.h"
#include "engine/Social.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using nlohmann::json;

json text(const char* name, double y = 0) {
  return {{"type", "text"}, {"name", name}, {"text", ""}, {"x", 100}, {"y", y}, {"box", {0, 0, 300, 40}}};
}
// The text child gives the clip its bounds, and tap() aims at the centre of those bounds.
json button(const char* name, double y) {
  return {{"type", "clip"}, {"name", name}, {"x", 100}, {"y", y}, {"children", json::array({text("hit")})}};
}

// One frame for each state of the panel: modes 0 to 2 show frames 1 to 3, and frame 4 shows while
// a reply is awaited. Parts are looked up by these exact names, odd spellings included, so a
// renamed part breaks the lookup.
json kestoArt() {
  json f1 = json::array({text("labelElige", 10), button("bt_fb", 60), text("labelFB", 60), text("labeKesto", 110),
                         text("labelNombre", 160), text("nombre", 200), text("labelPais", 250), text("pais", 290),
                         text("labelEmail", 340), text("email", 380), button("botonVerde", 900), button("bt_send", 900),
                         text("label_send", 900), button("bt_exit", 1000), text("label_exit", 1000)});
  json f2 = json::array({text("labelCode", 100), text("code", 300), button("bt_send2", 800), text("label_send2", 800),
                         button("bt_back", 900), text("label_back", 900), button("bt_exit2", 1000), text("label_exit2", 1000)});
  json f3 = json::array({text("labelConectado", 200), button("bt_ok", 900), text("label_send3", 900)});
  json f4 = json::array({text("labeWait", 400)});
  return {{"type", "clip"}, {"name", ""}, {"children", json::array()}, {"frames", json::array({f1, f2, f3, f4})}};
}

struct Reg : test::Game {
  explicit Reg(bool online = true, json social = nullptr) {
    clips.define("PanelKesto", kestoArt());
    // The sandbox settings go in before remakeSocial() runs. With no social argument they are left
    // as the fixture has them.
    if (!social.is_null()) settings.sandbox = {{"social", social}};
    remakeSocial();
    root->hasNet = online;
  }
  PlayerData& profile() { return *root->playerData; }
  // Waits 600 ms after asking for the panel, so tests start on a panel that has had time to come
  // up. The pointer is the root's own and is null if no panel is open.
  PanelRegistro* open() {
    root->openRegister();
    wait(600);
    return root->panelRegistro;
  }
  // Read from the root at each call, so it stays right when a test closes the panel and opens it
  // again.
  PanelRegistro* panel() { return root->panelRegistro; }
  DisplayObject* part(const char* n) { return panel()->clip->findByName(n); }
  // The bounds are taken in stage coordinates because the touch is given to the stage, not to the
  // part.
  void tap(const char* n) { stage.tap(part(n)->getBounds(&stage).center()); }
  // Types as a player would: a touch on the field, then the characters.
  void type(const char* n, const std::string& t) {
    tap(n);
    // The old text goes one backspace at a time, so type() replaces what was there, and typing ""
    // just clears the field. The loop ends only if the tap before it gave this field the focus.
    auto* f = dynamic_cast<TextField*>(part(n));
    while (!f->text().empty()) stage.backspace();
    stage.textInput(t);
  }
  // An empty string stands for no notice, which lets a test check that nothing was shown.
  std::string notice() { return root->genericRequest ? root->genericRequest->mensaje : ""; }
  void closeNotice() {
    if (root->genericRequest) root->kill(root->genericRequest);
    wait(20);
  }
  int frame() { return static_cast<int>(panel()->clip->currentFrame()); }
  // The form filled in as a player would, and sent.
  void signUp() {
    type("nombre", "Anne Bonny");
    type("pais", "Ireland");
    type("email", "anne@sea.ie");
    // The panel needs a moment to see the full form and show bt_send; until then the button is
    // hidden.
    wait(20);
    tap("bt_send");
  }
  // Answers the first pending request with "/register" in its URL and leaves the loop at once,
  // since the reply may change what is pending. If there is none, the test is marked as failed but
  // runs on.
  void replyRegister(const json& body) {
    for (const auto& q : http.pending())
      if (q.url.find("/register") != std::string::npos) {
        http.reply(q.id, body.dump());
        wait(10);
        return;
      }
    ADD_FAILURE() << "no registration was asked for";
  }
};

TEST(Registration, TheModeFollowsTheProfile) {
  struct Case {
    const char* fbid;
    const char* email;
    bool validated;
    unsigned mode;
  };
  // A social id alone gives mode 2, even beside an unvalidated address. Without one, an address
  // gives mode 1 until it is validated, and an empty profile gives mode 0.
  for (Case c : {Case{"", "", false, 0}, Case{"", "a@b.c", false, 1}, Case{"", "a@b.c", true, 2}, Case{"55", "", false, 2},
                 Case{"55", "a@b.c", false, 2}}) {
    Reg g;
    g.profile().FBId(c.fbid);
    g.profile().email(c.email);
    g.profile().validated(c.validated);
    PanelRegistro* p = g.open();
    EXPECT_EQ(p->mode, c.mode) << c.fbid << " " << c.email;
    EXPECT_EQ(g.frame(), static_cast<int>(c.mode) + 1);
  }
}

TEST(Registration, TheEmailTest) {
  // There must be something before the @, between the @ and the dot, and after the dot. A dot in
  // the name part does no harm but does not count either: only one after the @ will do.
  for (auto [email, ok] : {std::pair{"ann@sea.com", true}, std::pair{"ann.bonny@sea.com", true}, std::pair{"@sea.com", false},
                           std::pair{"ann@seacom", false}, std::pair{"annsea.com", false}, std::pair{"ann@.com", false},
                           std::pair{"ann@sea.", false}, std::pair{"", false}})
    EXPECT_EQ(PanelRegistro::emailLooksValid(email), ok) << email;
}

TEST(Registration, SendShowsOnlyForAFullFormAndASixCharacterCode) {
  Reg g;
  g.open();
  g.wait(20);
  EXPECT_FALSE(g.part("bt_send")->visible);
  EXPECT_DOUBLE_EQ(g.part("botonVerde")->alpha, 0.3);
  g.type("nombre", "Anne");
  g.type("pais", "Ireland");
  g.type("email", "anne@sea");
  g.wait(20);
  EXPECT_FALSE(g.part("bt_send")->visible) << "no dot after the @";
  g.type("email", "anne@sea.ie");
  g.wait(20);
  EXPECT_TRUE(g.part("bt_send")->visible);
  EXPECT_DOUBLE_EQ(g.part("label_send")->alpha, 1.0);
  // Clearing one field of a form that could be sent hides the button again, so the check has to
  // run on each change and not just once.
  g.type("pais", "");
  g.wait(20);
  EXPECT_FALSE(g.part("bt_send")->visible);
}

TEST(Registration, TheEmailWayWithAWrongThenALowerCaseCode) {
  Reg g;
  std::uint32_t lives = g.profile().lives();
  g.open();
  g.signUp();
  ASSERT_EQ(g.http.pending().size(), 1u);
  // Held as a copy, so it does not depend on the pending list once the request is answered.
  const auto q = g.http.pending()[0];
  EXPECT_EQ(q.method, "POST");
  EXPECT_EQ(g.profile().email(), "anne@sea.ie") << "stored as it is sent";
  EXPECT_TRUE(g.panel()->waiting());
  EXPECT_EQ(g.frame(), 4);
  // The flag is spelt "sucess" here and "success" in the other tests; the panel has to accept
  // both.
  g.replyRegister({{"sucess", true}, {"code", "AB12CD"}, {"user", "u-1"}});
  EXPECT_EQ(g.panel()->mode, 1u);
  EXPECT_EQ(g.profile().KestoId(), "u-1");
  g.type("code", "ab12cx7");  // the field takes six
  EXPECT_EQ(dynamic_cast<TextField*>(g.part("code"))->text(), "ab12cx");
  g.wait(20);
  g.tap("bt_send2");
  // "ab12cx" differs from "AB12CD" in its last character whatever the case, so it is refused, and
  // mode 1 stays for another try.
  EXPECT_EQ(g.notice(), g.root->text(TextId::kWrongCode));
  EXPECT_EQ(g.panel()->mode, 1u);
  // With this notice gone, the text read at the end can only come from the accepted code.
  g.closeNotice();
  g.type("code", "ab12cd");
  g.wait(20);
  g.tap("bt_send2");
  EXPECT_EQ(g.panel()->mode, 2u);
  EXPECT_TRUE(g.profile().validated());
  // The ten lives come with the accepted code, counted from the lives held before the panel
  // opened.
  EXPECT_EQ(g.profile().lives(), lives + 10);
  EXPECT_EQ(g.notice(), "\n\nWe added 10 lives to your account.");
}

// A reply nested 100000 deep or over the reply cap is no reply: the panel keeps waiting and
// nothing of it is stored, on both ways.
TEST(Registration, AReplyTooDeepOrTooLargeIsNoReply) {
  // Well formed apart from its depth, with a true success flag and a code, so only the nesting can
  // be the reason to refuse it.
  const std::string deep = R"({"success": true, "code": "AB12CD", "user": )" + std::string(100000, '[') +
                           std::string(100000, ']') + "}";
  // The padding alone is 1,048,576 characters, and the other fields push the body past 1 MiB.
  const std::string large = R"({"success": true, "code": "AB12CD", "user": "u-1", "pad": ")" +
                            std::string(1024 * 1024, 'p') + "\"}";
  for (const std::string* reply : {&deep, &large}) {
    for (bool social : {false, true}) {
      SCOPED_TRACE(social ? "social" : "e-mail");
      Reg g(true, json{{"login", "succeed"}, {"id", "4242"}});
      std::uint32_t lives = g.profile().lives();
      g.open();
      if (social) {
        g.tap("bt_fb");
        g.wait(2000);  // the log-in and the player's own record
      } else {
        g.signUp();
      }
      // Gathered by hand because these replies are raw strings, while replyRegister() takes parsed
      // JSON. It also shows that exactly one registration was sent, whatever else is pending.
      std::vector<ScriptedHttp::Request> asked;
      for (const auto& q : g.http.pending())
        if (q.url.find("/register") != std::string::npos) asked.push_back(q);
      ASSERT_EQ(asked.size(), 1u);
      g.http.reply(asked[0].id, *reply);
      g.wait(10);
      EXPECT_TRUE(g.panel()->waiting());
      EXPECT_EQ(g.frame(), 4);
      EXPECT_EQ(g.profile().KestoId(), "");
      EXPECT_EQ(g.profile().validationCode(), "");
      EXPECT_EQ(g.profile().lives(), lives);
    }
  }
}

// An e-mail registration that meets an existing account: the account's profile is fetched by
// that address and held aside; the player's profile stays as it was until the code is typed.
struct Held : Reg {
  json theirs = PlayerData::defaults();
  json before;
  // The account's values are chosen to differ from the player's, such as 5000 coins against 30, so
  // a leak shows. The snapshot is taken after the 30 coins are set and before the sign-up, so even
  // the typed address must not show up in the record. The reply's code, "000000", is not the one
  // that counts: the tests pass with "QQ11QQ" from the fetched profile.
  explicit Held(bool validated) {
    theirs["email"] = "anne@sea.ie";
    theirs["validated"] = validated;
    theirs["validationCode"] = "QQ11QQ";
    theirs["KestoId"] = "u-1";
    theirs["lives"] = 2;
    theirs["kestoCoins"] = 5000;
    theirs["bombas"] = 40;
    theirs["experience"] = 99000;
    profile().kestoCoins(30);
    before = profile().record();
    open();
    signUp();
    replyRegister({{"success", true}, {"code", "000000"}, {"user", "u-1"}});
  }
  // The fetch of the account's profile, answered.
  bool answerFetch() {
    for (const auto& q : http.pending())
      if (q.method == "GET" && q.url.find("/game/gemquadcd") != std::string::npos) {
        EXPECT_EQ(q.fields, (Fields{{"email", "anne@sea.ie"}}));
        http.reply(q.id, json{{"success", true}, {"data", theirs}}.dump());
        wait(10);
        return true;
      }
    // No fetch was pending. Callers assert on this, so a test stops before it types a code for a
    // profile that never came.
    return false;
  }
  void sendCode(const char* code) {
    type("code", code);
    wait(20);
    tap("bt_send2");
  }
};

TEST(Registration, AnExistingEmailAccountWaitsForItsCode) {
  // Whether the account was validated changes only the greeting and the lives: 2 stay 2 for a
  // validated one, and 2 + 10 = 12 for the other.
  for (bool validated : {true, false}) {
    Held g(validated);
    ASSERT_TRUE(g.answerFetch());
    EXPECT_EQ(g.panel()->mode, 1u) << "the code entry shows, whatever the account";
    EXPECT_FALSE(g.panel()->waiting());
    EXPECT_EQ(g.notice(), "");
    EXPECT_EQ(g.profile().record(), g.before) << "nothing of the account before its code";
    EXPECT_EQ(g.profile().kestoCoins(), 30u);

    g.sendCode("qq11qq");
    EXPECT_EQ(g.panel()->mode, 2u);
    EXPECT_EQ(g.profile().experience(), 99000u);
    EXPECT_EQ(g.profile().kestoCoins(), 5000u);
    EXPECT_EQ(g.profile().bombas(), 40u);
    EXPECT_EQ(g.profile().KestoId(), "u-1");
    EXPECT_EQ(g.profile().email(), "anne@sea.ie");
    EXPECT_TRUE(g.profile().validated());
    EXPECT_FALSE(g.profile().hasHeld());
    if (validated) {
      EXPECT_EQ(g.notice(), g.root->text(TextId::kWelcomeBack));
      EXPECT_EQ(g.profile().lives(), 2u) << "no lives for an account that comes back";
    } else {
      EXPECT_EQ(g.notice(), "\n\nWe added 10 lives to your account.");
      EXPECT_EQ(g.profile().lives(), 12u);
    }
    EXPECT_EQ(json::parse(g.store.flushed.at("userPref"))["experience"], 99000) << "kept on the device at once";
  }
}

TEST(Registration, AWrongCodeForAHeldAccountChangesNothing) {
  // One wrong last character, a wholly different code, and a space in place of the last character,
  // which must not be trimmed into a match.
  for (const char* code : {"QQ11QX", "AB12CD", "qq11q "}) {
    Held g(true);
    ASSERT_TRUE(g.answerFetch());
    g.sendCode(code);
    EXPECT_EQ(g.notice(), g.root->text(TextId::kWrongCode)) << code;
    EXPECT_EQ(g.panel()->mode, 1u);
    EXPECT_EQ(g.profile().record(), g.before) << code;
    EXPECT_TRUE(g.profile().hasHeld());
    g.closeNotice();
    // Closed and opened again, the panel still asks for the code, and the right one works.
    g.tap("bt_exit2");
    g.wait(20);
    ASSERT_NE(g.open(), nullptr);
    EXPECT_EQ(g.panel()->mode, 1u);
    g.sendCode("QQ11QQ");
    EXPECT_EQ(g.profile().experience(), 99000u) << code;
  }
}

TEST(Registration, NothingOfAHeldAccountLeavesBeforeItsCode) {
  Held g(true);
  // Before and after the account's profile arrives: saves carry the player's own profile, and
  // not under the account's address.
  for (bool fetched : {false, true}) {
    if (fetched) ASSERT_TRUE(g.answerFetch());
    // Counted after the fetch is answered, so the one extra request below is the save's own.
    const std::size_t sent = g.http.requests().size();
    g.profile().save(SaveMoment::LivesChanged);
    EXPECT_EQ(json::parse(g.store.flushed.at("userPref")), g.before) << fetched;
    ASSERT_EQ(g.http.requests().size(), sent + 1);
    for (auto& [k, v] : g.http.requests().back().fields) {
      if (k == "email") EXPECT_EQ(v, "") << fetched;
      if (k == "data") EXPECT_EQ(json::parse(v), g.before) << fetched;
    }
  }
  // A new sign-up lets the held account go.
  g.tap("bt_back");
  g.wait(20);
  // Sending the form is enough to drop the held account; no reply is given here.
  g.signUp();
  EXPECT_FALSE(g.profile().hasHeld());
}

TEST(Registration, TheSocialWayAddsFifteenLivesForANewAccount) {
  Reg g(true, json{{"login", "succeed"}, {"id", "4242"}});
  std::uint32_t lives = g.profile().lives();
  g.open();
  g.tap("bt_fb");
  g.wait(2000);  // the log-in and the player's own record
  EXPECT_EQ(g.profile().FBId(), "4242");
  ASSERT_TRUE(g.panel()->waiting());
  // There is no code to type on this way: the reply alone moves the panel to mode 2 and grants the
  // lives.
  g.replyRegister({{"success", true}, {"code", "XY99ZZ"}, {"user", "u-7"}});
  EXPECT_EQ(g.panel()->mode, 2u);
  EXPECT_EQ(g.profile().lives(), lives + 15);
  EXPECT_EQ(g.notice(), "\n\nWe added 15 lives to your account.");
}

TEST(Registration, SignUpLivesAreInTheSavedProfileAndStopAtTheCap) {
  struct Case {
    bool social;
    std::uint32_t before, after;
  };
  // Lives stop at 99: 90 + 15 and 95 + 10 would both be 105. From 5, the full grants show as 20
  // and 15.
  for (Case c : {Case{true, 5, 20}, Case{true, 90, 99}, Case{false, 5, 15}, Case{false, 95, 99}}) {
    Reg g(true, json{{"login", "succeed"}, {"id", "4242"}});
    g.profile().lives(c.before);
    g.open();
    if (c.social) {
      g.tap("bt_fb");
      g.wait(2000);
      g.replyRegister({{"success", true}, {"code", "XY99ZZ"}, {"user", "u-7"}});
    } else {
      g.signUp();
      g.replyRegister({{"success", true}, {"code", "AB12CD"}, {"user", "u-1"}});
      g.type("code", "AB12CD");
      g.wait(20);
      g.tap("bt_send2");
    }
    ASSERT_EQ(g.panel()->mode, 2u);
    EXPECT_EQ(g.profile().lives(), c.after) << c.social << " " << c.before;
    // The save of the sign-up itself holds them: nothing is left for a later save.
    EXPECT_EQ(json::parse(g.store.flushed.at("userPref"))["lives"], c.after) << c.social << " " << c.before;
  }
}

TEST(Registration, OfflineNothingIsSentAndTheWaitingFrameHasAWayOut) {
  Reg off(false);
  off.open();
  // The form is complete, so the tap does reach the send step; being offline is what stops it,
  // with a notice and no request.
  off.signUp();
  EXPECT_EQ(off.notice(), off.root->text(TextId::kNoInternet));
  EXPECT_TRUE(off.http.requests().empty());

  Reg g;
  g.open();
  g.signUp();
  // The server never answers: after a while a close button shows on the waiting frame.
  DisplayObject* close = g.panel()->findByName("bt_closeWait");
  // Looked up on the panel and not in its clip, since kestoArt() has no such part. It exists from
  // the start of the wait but stays hidden until kWaitCloseMs has passed.
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->visible);
  g.wait(PanelRegistro::kWaitCloseMs);
  EXPECT_TRUE(close->visible);
  g.stage.tap(close->getBounds(&g.stage).center());
  EXPECT_EQ(g.root->panelRegistro, nullptr);
}

}  // namespace
}  // namespace gq
