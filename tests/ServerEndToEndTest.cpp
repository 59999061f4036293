// The whole game against the real gemquad-server process on the loopback: the scripted e-mail
// sign-up confirmed by the code from the server's outbox, a backup, the server killed with
// SIGKILL and started again, a new device restoring the account by the mailed code, and the
// friends' ranking of a player who signed up through the social network. The game runs on its
// own clock; while a request is out, that clock follows the wall clock (as the frame loop
// would), otherwise it runs ahead; every wait is bounded by a wall-clock deadline.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "Gemquad.h"
#include "automation/Script.h"
#include "data/PlayerData.h"
#include "display/PanelRegistro.h"
#include "display/Ranking.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Platform.h"
#include "runtime/headless/NullSound.h"
#include "runtime/sdl/CurlHttp.h"
#include "server/Harness.h"

namespace gq {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::ServerProcess;

// One device: the game with libcurl HTTP and an empty store, pointed at `base`.
struct Device {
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
  Gemquad* root = nullptr;

  Device(const std::string& base, json sandbox = json::object()) {
    clips.load(GEMQUAD_ASSET_DIR);
    interfaces.parse("wifi0:up");
    settings.serverBase = base;
    settings.sandbox = std::move(sandbox);
    platform = std::make_unique<Platform>(
        Platform{scheduler, tweens, stage, clips, store, sound, http, interfaces, settings, "Linux", 3});
    root = stage.addChild(std::make_unique<Gemquad>(*platform));
    root->start();
  }
  ~Device() { stage.removeChildren(); }
  PlayerData& profile() { return *root->playerData; }

  // Lets `ms` of game time pass. While requests are out, game time follows the wall clock, so
  // the replies come in at the moment they would on a device.
  bool wait(double ms, std::chrono::steady_clock::time_point deadline) {
    auto last = std::chrono::steady_clock::now();
    while (ms > 0) {
      auto now = std::chrono::steady_clock::now();
      if (now > deadline) return false;
      double step = std::min(16.0, ms);
      if (http.inFlight() > 0) step = std::min(step, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      scheduler.advance(step);
      ms -= step;
    }
    return true;
  }
  // Frames until `done`, game time following the wall clock.
  template <class Done>
  bool until(Done done, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    auto last = std::chrono::steady_clock::now();
    while (!done()) {
      auto now = std::chrono::steady_clock::now();
      if (now > deadline) return false;
      scheduler.advance(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    }
    return true;
  }
  // Plays script lines to their end; "" or what failed.
  std::string play(const std::vector<std::string>& lines, const std::string& name) {
    Script script({stage, *root, [](const std::string&) { return false; }}, lines, name);
    auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      Script::Status st = script.step();
      if (st == Script::Status::Waiting) {
        if (!wait(script.waitMs(), deadline)) return name + ": the script did not finish in time";
        continue;
      }
      if (st == Script::Status::Done) return "";
      return script.message();
    }
  }
};

// The code in the newest mail of the outbox to `to`.
std::string mailedCode(const std::string& outbox, std::size_t mails) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (test::filesIn(outbox).size() < mails && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  auto files = test::filesIn(outbox);
  if (files.size() < mails) return "";
  std::smatch m;
  std::string text = test::readFile(files.back());
  static const std::regex code("\r\n([A-Z0-9]{6})\r\n");
  return std::regex_search(text, m, code) ? m[1].str() : "";
}

std::vector<std::string> signUpLines() {
  return {"wait 3500",
          "tap GenericBar.bt_login",
          "wait 800",
          "expect /registration/mode 0",
          "type panelRegistro.nombre \"Anne Bonny\"",
          "type panelRegistro.pais \"Ireland\"",
          "type panelRegistro.email \"anne@sea.ie\"",
          "wait 100",
          "tap panelRegistro.bt_send",
          "expect /registration/waiting true",
          "wait 1500",
          "expect /registration/mode 1"};
}

// The code typed and accepted: the account is confirmed, `notice` tells so, and the profile
// has `lives`.
std::vector<std::string> confirmLines(const std::string& code, int lives, const std::string& notice) {
  return {"type panelRegistro.code \"" + code + "\"",
          "wait 100",
          "tap panelRegistro.bt_send2",
          "expect /registration/mode 2",
          "expect /profile/validated true",
          "expect /profile/lives " + std::to_string(lives),
          "expect-text genericRequest.labelTienes " + json(notice).dump(),
          "tap genericRequest.bt_ok",
          "wait 600",
          "tap panelRegistro.bt_ok",
          "wait 600",
          "expect /registration null"};
}

TEST(ServerEndToEnd, SignUpBackupKillRestoreOnANewDeviceAndTheFriendsRanking) {
  test::TempDir dir;
  const std::string db = "sqlite://" + dir / "gq.db", outbox = dir / "outbox";
  std::filesystem::create_directory(outbox);
  auto startServer = [&] {
    auto s = std::make_unique<ServerProcess>(
        // The test polls the backup as fast as it can: no fetch limits.
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db, "--mail-outbox", outbox, "--quiet",
                                 "--fetch-rate", "0", "--fetch-email-rate", "0"},
        dir / "server.log");
    EXPECT_TRUE(s->start()) << s->log();
    return s;
  };
  auto server = startServer();
  auto backupOf = [&](const std::string& email) {
    httplib::Client c("127.0.0.1", server->port());
    auto r = c.Get("/game/gemquadcd", httplib::Params{{"email", email}}, {});
    return r && r->status == 200 ? json::parse(r->body)["data"] : json::object();
  };

  // The first device: sign-up, the code from the mail, a backup of some progress.
  std::string code;
  {
    Device a(server->base());
    ASSERT_EQ(a.play({"profile {\"experience\": 1, \"lives\": 3}"}, "profile"), "");
    ASSERT_EQ(a.play(signUpLines(), "sign-up"), "");
    code = mailedCode(outbox, 1);
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(a.profile().validationCode(), code);  // the protocol hands the code to the game
    // A wrong code first, then the mailed one in lower case.
    ASSERT_EQ(a.play({"type panelRegistro.code \"zzzzzz\"", "wait 100", "tap panelRegistro.bt_send2",
                      "expect-text genericRequest.labelTienes \"\\n\\nWrong code, try again.\"", "tap genericRequest.bt_ok",
                      "wait 600"},
                     "wrong code"),
              "");
    std::string lower = code;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_EQ(a.play(confirmLines(lower, 13, "\n\nWe added 10 lives to your account."), "confirm"), "");
    ASSERT_TRUE(a.until([&] { return backupOf("anne@sea.ie").value("validated", false); }));

    a.profile().experience(5000);
    a.profile().maxPoints(4200);
    a.profile().level(7);
    a.profile().save(SaveMoment::SettingChanged);
    ASSERT_TRUE(a.until([&] { return backupOf("anne@sea.ie").value("experience", 0) == 5000; }));
  }

  // The server dies without a word and comes back on the same database.
  EXPECT_EQ(server->stop(SIGKILL), 128 + SIGKILL);
  server = startServer();

  // A new device: the same e-mail meets the account, whose code comes by mail again. The
  // account's backup is held aside, nothing of it in the profile, until that code is typed;
  // then it is the profile, as confirmed as it was kept, so no confirmation lives come again.
  {
    Device b(server->base());
    const json kept = backupOf("anne@sea.ie");
    ASSERT_EQ(kept.value("validated", false), true);
    const std::uint32_t experience = b.profile().experience(), maxPoints = b.profile().maxPoints();
    ASSERT_NE(experience, 5000u);
    ASSERT_NE(maxPoints, 4200u);
    const json before = b.profile().record();
    ASSERT_EQ(b.play(signUpLines(), "sign-up again"), "");
    ASSERT_EQ(b.play({"expect /registration/held true"}, "held"), "");
    EXPECT_EQ(b.profile().record(), before) << "nothing of the account before its code";
    EXPECT_EQ(b.profile().experience(), experience);
    EXPECT_EQ(b.profile().maxPoints(), maxPoints);
    EXPECT_FALSE(b.profile().validated());
    EXPECT_EQ(b.profile().KestoId(), "");
    EXPECT_EQ(b.profile().email(), "");
    EXPECT_NE(b.profile().validationCode(), code);
    EXPECT_EQ(mailedCode(outbox, 2), code);
    ASSERT_EQ(b.play(confirmLines(code, kept.value("lives", -1), "\n\nWelcome back."), "confirm again"), "");
    EXPECT_EQ(b.profile().experience(), 5000u);
    EXPECT_EQ(b.profile().maxPoints(), 4200u);
    EXPECT_TRUE(b.profile().validated());
    EXPECT_EQ(b.profile().email(), "anne@sea.ie");
    EXPECT_EQ(b.profile().KestoId(), kept["KestoId"]);
    EXPECT_EQ(b.profile().KestoId(), backupOf("anne@sea.ie")["KestoId"]);
  }

  // A friend who signs up through the social network sees Anne's best score in the ranking.
  Device c(server->base(), json{{"social", {{"login", "succeed"}, {"id", "4242"}}}});
  ASSERT_EQ(c.play({"wait 3500", "tap GenericBar.bt_login", "wait 800", "tap panelRegistro.bt_fb", "wait 1500",
                    "expect /registration/mode 2"},
                   "social sign-up"),
            "");
  const std::string mary = c.profile().KestoId();
  ASSERT_FALSE(mary.empty());
  const std::string admin = "'" + ServerProcess::binary() + "' admin --db '" + db + "' ";
  ASSERT_EQ(test::runCommand(admin + "link anne@sea.ie " + mary).status, 0);
  ASSERT_EQ(test::runCommand(admin + "details " + mary + " 'Mary Read' ''").status, 0);
  c.profile().maxPoints(300);
  c.root->openRanking();
  ASSERT_TRUE(c.until([&] { return c.root->panelRanking && c.root->panelRanking->list; }));
  DisplayObject* list = c.root->panelRanking->list;
  ASSERT_EQ(list->numChildren(), 2u);
  auto text = [&](std::size_t row, const char* n) {
    return dynamic_cast<TextField*>(list->childAt(row)->findByName(n))->text();
  };
  // By name: Anne Bonny (the friend), Mary Read (the player herself).
  EXPECT_EQ(text(0, "nombre"), "Anne Bonny");
  EXPECT_EQ(text(0, "puntos").rfind("4200 ", 0), 0u) << text(0, "puntos");
  EXPECT_NE(text(0, "puntos").find(" 7"), std::string::npos);
  EXPECT_EQ(text(1, "nombre"), "Mary Read");
  EXPECT_EQ(text(1, "puntos").rfind("300 ", 0), 0u);
  server->stop(SIGTERM);
}

}  // namespace
}  // namespace gq
