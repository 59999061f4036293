// The game against a real HTTP server on 127.0.0.1 playing the studio's game server: account
// registration by e-mail and by social id, an existing account's profile fetched back, the
// friends' scores with a photo, and a server that fails or never answers. The game runs on its
// own clock, driven as the frame loop would; every wait is bounded by a wall-clock deadline.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Gemquad.h"
#include "automation/Script.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/GenericRequest.h"
#include "display/PanelRegistro.h"
#include "display/Ranking.h"
#include "engine/LocalScore.h"
#include "engine/Social.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Platform.h"
#include "runtime/headless/NullSound.h"
#include "runtime/sdl/CurlHttp.h"

namespace gq {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A 1 × 1 PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
                              0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
                              0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05,
                              0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42,
                              0x60, 0x82};

// The studio's server as the game expects it, with knobs for the cases.
struct Studio {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex m;
  std::condition_variable released;
  bool release = false;
  // What the next registration answers.
  std::string code = "AB12CD";
  std::string successKey = "success";
  bool fail = false, silent = false;
  bool holding = false;  // a silent server has a request and keeps it
  json account = json::object();  // the profile of an existing account
  // Requests that went through answer(), in order of arrival, so at(0) is the registration in the
  // tests that register. Pictures are not recorded.
  std::vector<httplib::Request> seen;

  Studio() {
    server.Post("/register", [this](const httplib::Request& q, httplib::Response& r) { answer(q, r, json{{successKey, true}, {"code", code}, {"user", "acc-1"}}); });
    server.Get("/game/gemquadcd", [this](const httplib::Request& q, httplib::Response& r) { answer(q, r, json{{"success", true}, {"data", account}}); });
    server.Post("/game/gemquadcd", [this](const httplib::Request& q, httplib::Response& r) { answer(q, r, json{{"success", true}}); });
    server.Get("/game/gemquadcd/scores", [this](const httplib::Request& q, httplib::Response& r) {
      json friends = json::array({{{"name", "Mary Read Of Bristol"}, {"fbid", "2"}, {"picture", url("/pic.png")}, {"score", 9000}, {"level", 9}},
                                  {{"name", "Calico"}, {"fbid", "3"}, {"picture", url("/missing.png")}, {"score", 300}, {"level", 2}}});
      answer(q, r, json{{"success", true}, {"data", friends}, {"user", {{"name", "Anne Bonny"}, {"picture", url("/pic.png")}}}});
    });
    server.Get("/pic.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(reinterpret_cast<const char*>(kPng), sizeof kPng), "image/png");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the server runs would be lost: wait for it.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
  ~Studio() {
    {
      std::lock_guard<std::mutex> l(m);
      release = true;
    }
    released.notify_all();
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  void answer(const httplib::Request& q, httplib::Response& r, const json& body) {
    std::unique_lock<std::mutex> l(m);
    seen.push_back(q);
    if (silent) {
      holding = true;
      released.wait(l, [this] { return release; });
      return;
    }
    if (fail) {
      r.status = 500;
      return;
    }
    r.set_content(body.dump(), "application/json");
  }
  std::vector<httplib::Request> requests() {
    std::lock_guard<std::mutex> l(m);
    return seen;
  }
  bool holdingOne() {
    std::lock_guard<std::mutex> l(m);
    return holding;
  }
};

// A game whose HTTP is libcurl, talking to the studio above.
struct Online {
  // Declared first, hence destroyed last: the tweens, sound, HTTP client and stage below are all
  // built on this clock.
  Scheduler scheduler;
  Tweens tweens{scheduler};
  ClipLibrary clips;
  MemoryStore store;
  NullSound sound{scheduler};
  CurlHttpClient http{scheduler};
  FixedInterfaces interfaces;
  Settings settings;
  Stage stage{scheduler, tweens};
  std::unique_ptr<Platform> platform;
  // Not owning: the stage holds the game, and addChild hands back this pointer.
  Gemquad* root = nullptr;

  explicit Online(const Studio& studio, json sandbox = json::object()) {
    clips.load(GEMQUAD_ASSET_DIR);
    interfaces.parse("wifi0:up");
    settings.serverBase = studio.url("");
    settings.sandbox = std::move(sandbox);
    platform = std::make_unique<Platform>(
        Platform{scheduler, tweens, stage, clips, store, sound, http, interfaces, settings, "Linux", 3});
    root = stage.addChild(std::make_unique<Gemquad>(*platform));
  }
  ~Online() { stage.removeChildren(); }
  PlayerData& profile() { return *root->playerData; }
  // Frames until `done`; between frames, a wait on the connections of the requests out (the
  // server is on another thread).
  template <class Done>
  bool pump(Done done, std::chrono::milliseconds limit = 5s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      scheduler.advance(16);
      http.awaitActivity(10);
    }
    return true;
  }
  PanelRegistro* reg() { return root->panelRegistro; }
  TextField* field(const char* n) { return dynamic_cast<TextField*>(reg()->clip->findByName(n)); }
  void type(const char* n, const std::string& t) {
    TextField* f = field(n);
    stage.tap(f->getBounds(&stage).center());
    while (!f->text().empty()) stage.backspace();
    stage.textInput(t);
  }
  void tap(const char* n) { stage.tap(reg()->clip->findByName(n)->getBounds(&stage).center()); }
  std::string notice() { return root->genericRequest ? root->genericRequest->mensaje : ""; }
  void closeNotice() {
    if (root->genericRequest) root->kill(root->genericRequest);
    scheduler.advance(20);
  }
  void signUp() {
    root->openRegister();
    scheduler.advance(600);
    type("nombre", "Anne Bonny");
    type("pais", "Ireland & Co");
    type("email", "anne+sea@sea.ie");
    scheduler.advance(20);
    tap("bt_send");
  }
};

TEST(StudioServer, RegisterByEmailThenConfirmWithTheCode) {
  for (const char* key : {"success", "sucess"}) {
    Studio studio;
    studio.successKey = key;
    Online g(studio);
    std::uint32_t lives = g.profile().lives();
    g.signUp();
    ASSERT_TRUE(g.pump([&] { return g.reg()->mode == 1 && !g.reg()->waiting(); })) << key;
    auto q = studio.requests().at(0);
    // What the player typed goes as form values, as it was typed.
    EXPECT_EQ(q.get_param_value("email"), "anne+sea@sea.ie");
    EXPECT_EQ(q.get_param_value("country"), "Ireland & Co");
    EXPECT_EQ(q.get_param_value("app"), "gemquadcd");
    EXPECT_EQ(g.profile().KestoId(), "acc-1");
    g.type("code", "ab12cx");
    g.scheduler.advance(20);
    g.tap("bt_send2");
    EXPECT_EQ(g.notice(), g.root->text(TextId::kWrongCode));
    g.closeNotice();
    g.type("code", "ab12cd");
    g.scheduler.advance(20);
    g.tap("bt_send2");
    EXPECT_EQ(g.reg()->mode, 2u);
    EXPECT_EQ(g.profile().lives(), lives + 10);
    // The confirmed profile is stored on the server.
    EXPECT_TRUE(g.pump([&] { return studio.requests().size() >= 2; }));
  }
}

TEST(StudioServer, AnExistingAccountIsFetchedAndWaitsForItsCode) {
  Studio studio;
  studio.code = "000000";
  json theirs = PlayerData::defaults();
  theirs["email"] = "anne+sea@sea.ie";
  theirs["validated"] = true;
  theirs["validationCode"] = "QW12ER";
  theirs["experience"] = 123456;
  theirs["level"] = 12;
  studio.account = theirs;
  Online g(studio);
  g.signUp();
  ASSERT_TRUE(g.pump([&] { return g.reg()->mode == 1 && !g.reg()->waiting(); }));
  EXPECT_EQ(g.profile().experience(), 0u) << "nothing of the account before its code";
  auto fetch = studio.requests().at(1);
  EXPECT_EQ(fetch.method, "GET");
  EXPECT_EQ(fetch.get_param_value("email"), "anne+sea@sea.ie");
  g.type("code", "qw12er");
  g.scheduler.advance(20);
  g.tap("bt_send2");
  EXPECT_EQ(g.reg()->mode, 2u);
  EXPECT_EQ(g.profile().experience(), 123456u);
  EXPECT_EQ(g.profile().level(), 12u);
  EXPECT_EQ(g.notice(), g.root->text(TextId::kWelcomeBack));
}

TEST(StudioServer, RegisterBySocialIdAddsFifteenLives) {
  Studio studio;
  // The sandbox settings make the social login succeed with id 4242, with no outside service
  // involved.
  Online g(studio, json{{"social", {{"login", "succeed"}, {"id", "4242"}}}});
  std::uint32_t lives = g.profile().lives();
  g.root->openRegister();
  g.scheduler.advance(600);
  g.tap("bt_fb");
  // No code is asked for on this path: the server's answer alone leads to mode 2, and to 15 lives
  // where e-mail gives 10.
  ASSERT_TRUE(g.pump([&] { return g.reg()->mode == 2; }));
  auto q = studio.requests().at(0);
  EXPECT_EQ(q.get_param_value("fbid"), "4242");
  EXPECT_FALSE(q.get_param_value("data").empty());
  EXPECT_EQ(g.profile().lives(), lives + 15);
  EXPECT_EQ(g.profile().KestoId(), "acc-1");
}

TEST(StudioServer, AFailingOrSilentServerLeavesTheWaitingFrameWithItsWayOut) {
  for (bool silent : {false, true}) {
    Studio studio;
    studio.fail = !silent;
    studio.silent = silent;
    Online g(studio);
    std::uint32_t lives = g.profile().lives();
    g.signUp();
    // The failure has come back and been taken in; the silent server holds the request.
    if (silent)
      ASSERT_TRUE(g.pump([&] { return studio.holdingOne(); }));
    else
      ASSERT_TRUE(g.pump([&] { return !studio.requests().empty() && g.http.inFlight() == 0; }));
    EXPECT_TRUE(g.reg()->waiting());
    EXPECT_EQ(g.profile().lives(), lives);
    EXPECT_TRUE(g.profile().KestoId().empty());
    g.scheduler.advance(PanelRegistro::kWaitCloseMs);
    DisplayObject* close = g.reg()->findByName("bt_closeWait");
    ASSERT_TRUE(close && close->visible);
    g.stage.tap(close->getBounds(&g.stage).center());
    EXPECT_EQ(g.root->panelRegistro, nullptr);
  }
}

TEST(StudioServer, FriendsScoresWithTheirPhotos) {
  Studio studio;
  Online g(studio);
  g.profile().FBId("1");
  g.profile().KestoId("acc-1");
  g.profile().maxPoints(5000);
  g.root->openRanking();
  ASSERT_TRUE(g.pump([&] { return g.root->panelRanking && g.root->panelRanking->list; }));
  DisplayObject* list = g.root->panelRanking->list;
  ASSERT_EQ(list->numChildren(), 3u);
  // By name: Anne Bonny, Calico, Mary Read; the first two words of a name, the one word alone.
  auto text = [&](std::size_t row, const char* n) { return dynamic_cast<TextField*>(list->childAt(row)->findByName(n))->text(); };
  EXPECT_EQ(text(0, "nombre"), "Anne Bonny");
  EXPECT_EQ(text(1, "nombre"), "Calico");
  EXPECT_EQ(text(2, "nombre"), "Mary Read");
  EXPECT_EQ(text(0, "puntos"), "5000 " + g.root->text(TextId::kLevel) + " 1");
  // The photos that load show; the one that fails leaves its row without one.
  auto photo = [&](std::size_t row) { return list->childAt(row)->findByName("photo")->numChildren(); };
  ASSERT_TRUE(g.pump([&] { return photo(0) == 1 && photo(2) == 1; }));
  ASSERT_TRUE(g.pump([&] { return g.http.inFlight() == 0; })) << "every photo has been answered";
  EXPECT_EQ(photo(1), 0u);
  EXPECT_NE(g.clips.picture("friend:" + studio.url("/pic.png")), nullptr);
}

// The scripted registration of the test suite, played in this process against the local studio
// (a headless run's HTTP never leaves the process).
TEST(StudioServer, TheScriptedRegistration) {
  Studio studio;
  Online g(studio);
  g.root->start();
  std::vector<std::string> lines;
  ASSERT_TRUE(Script::load(std::string(GEMQUAD_SOURCE_DIR) + "/tests/scripts/register.gqs", lines));
  Script script({g.stage, *g.root, [](const std::string&) { return false; }}, lines, "register.gqs");
  auto deadline = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the script did not finish";
    Script::Status st = script.step();
    if (st == Script::Status::Waiting) {
      // Script time passes frame by frame, with the server's answers coming in meanwhile:
      // while a request is out, each frame waits for its connection to move on, so a reply
      // takes a few frames however slowly the machine runs.
      for (double t = 0; t < script.waitMs(); t += 16) {
        g.http.awaitActivity(100);
        g.scheduler.advance(std::min(16.0, script.waitMs() - t));
      }
      continue;
    }
    ASSERT_EQ(st, Script::Status::Done) << script.message();
    break;
  }
}

}  // namespace
}  // namespace gq
