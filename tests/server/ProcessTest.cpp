// gemquad-server as a process, over HTTP on the loopback: its command line, hostile input, rate
// limits, logs, health and metrics, a clean stop on SIGTERM, durability across SIGKILLs, the
// mail outbox and the admin commands.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <regex>
#include <thread>

#include "Harness.h"
#include "server/Profile.h"

namespace gq::test {
namespace {

using nlohmann::json;
using server::defaultProfile;

// Quotes a word for the shell that runCommand uses; the word itself must not contain a single
// quote.
std::string q(const std::string& s) { return "'" + s + "'"; }

// A running server on a fresh SQLite file with an outbox.
struct Running {
  // Declared first because db and outbox are built from it. Members are destroyed in reverse, so
  // the client goes first, then the server is killed, and the folder is removed last.
  TempDir dir;
  std::string db = "sqlite://" + dir / "gq.db";
  std::string outbox = dir / "outbox";
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<httplib::Client> http;

  explicit Running(std::vector<std::string> extra = {}, std::string dbUrl = "") {
    if (!dbUrl.empty()) db = dbUrl;
    std::filesystem::create_directory(outbox);
    start(std::move(extra));
  }
  // Port 0 lets the system pick a free port, which the client then takes from the server's first
  // line. Calling this again after a stop restarts on the same database, outbox and log, but
  // usually on another port, so the client is made anew. Options from the first start are not
  // remembered: the caller passes them again if they matter.
  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--db", db, "--mail-outbox", outbox};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<ServerProcess>(args, dir / "server.log");
    ASSERT_TRUE(server->start()) << server->log();
    http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    http->set_read_timeout(10, 0);
  }
  // Never throws on a bad reply: a lost connection gives a null value and a body that is not JSON
  // gives a discarded one, so the test's own comparisons fail instead.
  json body(const httplib::Result& r) { return r ? json::parse(r->body, nullptr, false) : json(); }
  httplib::Result signUp(const std::string& email) {
    return http->Post("/register", httplib::Params{{"name", "Anne"}, {"email", email}, {"country", "IE"},
                                                   {"app", "gemquadcd"}, {"lang", "en"}});
  }
  // A store travels as a form POST with _method=PUT; without that field the server answers 405, as
  // the hostile cases check.
  httplib::Result store(const std::string& email, const std::string& data) {
    return http->Post("/game/gemquadcd", httplib::Params{{"email", email}, {"_method", "PUT"}, {"data", data}});
  }
  httplib::Result fetch(const std::string& email) {
    return http->Get("/game/gemquadcd", httplib::Params{{"email", email}}, httplib::Headers{});
  }
  // A proving profile for the account the sign-up reply names.
  json proving(const json& reply, const std::string& email) {
    // Starting from the complete default profile means the result passes the profile check, so a
    // refusal can be put down to the proof or to whatever the test changes afterwards.
    json p = defaultProfile();
    p["KestoId"] = reply["user"];
    p["validationCode"] = reply["code"];
    p["email"] = email;
    return p;
  }
};

// Separates two kinds of failure by exit status: an unknown option, a listen address without a
// port and a missing --db end with 2, while a well-formed command line whose SQLite path is
// relative ends with 1.
TEST(ProcessCommandLine, HelpVersionAndBadOptions) {
  const std::string bin = q(ServerProcess::binary());
  Ran help = runCommand(bin + " --help");
  EXPECT_EQ(help.status, 0);
  for (const char* opt : {"--listen", "--db", "--smtp", "--mail-outbox", "admin"})
    EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
  Ran version = runCommand(bin + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("gemquad-server ", 0), 0u);
  EXPECT_EQ(runCommand(bin + " --db sqlite:///tmp/x.db --bogus 2>/dev/null").status, 2);
  EXPECT_EQ(runCommand(bin + " --listen 127.0.0.1 --db sqlite:///tmp/x.db 2>/dev/null").status, 2);
  EXPECT_EQ(runCommand(bin + " --listen 127.0.0.1:0 2>/dev/null").status, 2);
  EXPECT_EQ(runCommand(bin + " --listen 127.0.0.1:0 --db sqlite://relative.db 2>/dev/null").status, 1);
}

// Stores one proven backup with 1234 points, sends a series of bad requests, then checks that the
// backup, the number of accounts and the server's health are as before. Each refusal must come as
// a JSON object, not merely as a status.
TEST(ProcessHostile, RefusedWithA4xxNothingChangedAndTheServerStillAnswers) {
  // Sign-ups are not limited per address here, so the bad sign-ups below get the 400 of their own
  // check and not a 429.
  Running s({"--signup-rate", "0"});
  json reg = s.body(s.signUp("anne@sea.ie"));
  ASSERT_EQ(reg["success"], true);
  json mine = s.proving(reg, "anne@sea.ie");
  mine["maxPoints"] = 1234;
  ASSERT_EQ(s.store("anne@sea.ie", mine.dump())->status, 200);

  // The account id is right and the code is wrong, so the code alone decides. The score of 1 would
  // show up in the final fetch, in place of 1234, if this store were taken.
  json forged = defaultProfile();
  forged["KestoId"] = reg["user"];
  forged["validationCode"] = "AAAAAA";
  forged["maxPoints"] = 1;
  // Within the form cap (cpp-httplib takes at most 8 KiB of URL-encoded form), far over the depth cap.
  std::string deep = "{\"x\":" + std::string(1000, '[') + std::string(1000, ']') + "}";
  struct Case {
    const char* what;
    httplib::Result r;
    int status;
  };
  // The requests are sent while this array is being filled, in the order written; the loop after
  // it only looks at the replies. They all share one client, so a server that died on one case
  // would show as an empty result in that case or a later one.
  Case cases[] = {
      {"unproven store", s.store("anne@sea.ie", forged.dump()), 403},
      {"store without an account", s.store("nobody@sea.ie", mine.dump()), 404},
      {"malformed profile", s.store("anne@sea.ie", "{\"maxPoints\": 1, "), 400},
      {"profile of the wrong shape", s.store("anne@sea.ie", "[1,2,3]"), 400},
      {"deeply nested profile", s.store("anne@sea.ie", deep), 400},
      {"oversized body", s.store("anne@sea.ie", std::string(200 * 1024, 'x')), 413},
      {"store that is not a PUT", s.http->Post("/game/gemquadcd", httplib::Params{{"email", "anne@sea.ie"}, {"data", "{}"}}),
       405},
      {"sign-up of another game",
       s.http->Post("/register", httplib::Params{{"name", "A"}, {"email", "b@c.de"}, {"country", "X"}, {"app", "x"}, {"lang", "en"}}),
       400},
      {"sign-up with a header in the name",
       s.http->Post("/register", httplib::Params{{"name", "A\r\nBcc: all@x.y"}, {"email", "b@c.de"}, {"country", "X"},
                                                 {"app", "gemquadcd"}, {"lang", "en"}}),
       400},
      {"social sign-up with a deep profile",
       s.http->Post("/register", httplib::Params{{"fbid", "77"}, {"app", "gemquadcd"}, {"lang", "en"}, {"data", deep}}), 400},
      {"unknown path", s.http->Get("/admin"), 404},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.r) << c.what;
    EXPECT_EQ(c.r->status, c.status) << c.what;
    json b = json::parse(c.r->body, nullptr, false);
    // A missing success key counts as a failure, since the default is true. The is_object test has
    // to come first because value() throws on anything but an object.
    EXPECT_TRUE(b.is_object() && b.value("success", true) == false) << c.what << ": " << c.r->body;
  }
  EXPECT_EQ(s.body(s.fetch("anne@sea.ie"))["data"]["maxPoints"], 1234);
  EXPECT_EQ(s.http->Get("/healthz")->status, 200);
  // One account (Anne's): nothing else was made.
  Ran list = runCommand(q(ServerProcess::binary()) + " admin --db " + q(s.db) + " list");
  // The list prints one line per account, so a single newline also shows that none of the refused
  // sign-ups left an account behind.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out;

  // Logs name routes and statuses, never a code or a profile.
  std::string log = s.server->log();
  // This must be found first: the three absence checks below would also pass on an empty log.
  EXPECT_NE(log.find("\"route\":\"store\""), std::string::npos);
  EXPECT_EQ(log.find(reg["code"].get<std::string>()), std::string::npos);
  EXPECT_EQ(log.find("maxPoints"), std::string::npos);
  EXPECT_EQ(log.find("anne@sea.ie"), std::string::npos);
}

// Every sign-up uses a different e-mail, so the budget per e-mail is not what runs out; the one
// per address is. The bounds of 5 and 7 leave room for a token or two to come back while a slow
// run is going on.
TEST(ProcessHostile, AFloodOfSignUpsIsTurnedAwayWith429) {
  Running s({"--signup-rate", "6", "--signup-email-rate", "3"});
  int made = 0, limited = 0;
  for (int i = 0; i < 30; ++i) {
    auto r = s.signUp("flood" + std::to_string(i) + "@sea.ie");
    ASSERT_TRUE(r);
    if (r->status == 200) ++made;
    if (r->status == 429) ++limited;
  }
  // A burst of five, then at most one more as the seconds pass.
  EXPECT_GE(made, 5);
  EXPECT_LE(made, 7);
  // Adding up to 30 shows that there was no third outcome, such as a 500.
  EXPECT_EQ(made + limited, 30);
  EXPECT_EQ(s.http->Get("/healthz")->status, 200);
  // A mail is written for each account made and none for a request that was turned away.
  EXPECT_EQ(filesIn(s.outbox).size(), static_cast<std::size_t>(made));
  std::string metrics = s.http->Get("/metrics")->body;
  EXPECT_NE(metrics.find("gemquad_requests_total{route=\"register\",status=\"429\"} " + std::to_string(limited)),
            std::string::npos)
      << metrics;
  EXPECT_NE(metrics.find("gemquad_rate_limited_total"), std::string::npos);
  EXPECT_NE(metrics.find("gemquad_request_duration_seconds_bucket{route=\"register\""), std::string::npos);
}

// The address asked for has no account here, which does not matter: the checks look at headers,
// and those must be right on refusals too. An origin off the list and a request with no Origin
// both get no allow header, and the preflight is answered with 204 and the allowed methods.
TEST(ProcessCors, OnlyAnAllowedOriginIsNamedBackAndItsPreflightAnswered) {
  Running s({"--allow-origin", "http://127.0.0.1:8000", "--quiet"});
  auto from = [&](const std::string& origin) {
    return s.http->Get("/game/gemquadcd", httplib::Params{{"email", "anne@sea.ie"}}, httplib::Headers{{"Origin", origin}});
  };
  auto allowed = from("http://127.0.0.1:8000");
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8000");
  auto other = from("http://elsewhere.example");
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  EXPECT_FALSE(s.http->Get("/healthz")->has_header("Access-Control-Allow-Origin"));
  auto pre = s.http->Options("/register", httplib::Headers{{"Origin", "http://127.0.0.1:8000"},
                                                            {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->status, 204);
  EXPECT_NE(pre->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
}

// The address limit is off, so the e-mail budgets do the limiting. Sign-ups and fetches are
// counted apart: using up five sign-ups still leaves five fetches for the same e-mail.
TEST(ProcessHostile, OneEmailIsLimitedFromEveryAddress) {
  Running s({"--signup-rate", "0", "--signup-email-rate", "1", "--fetch-email-rate", "1"});
  int ok = 0;
  // The first sign-up makes the account and later ones meet it, but both answer 200 and both cost
  // a token, so five of the eight succeed.
  for (int i = 0; i < 8; ++i) ok += s.signUp("same@sea.ie")->status == 200;
  EXPECT_EQ(ok, 5);  // the smallest burst
  int fetched = 0;
  for (int i = 0; i < 8; ++i) fetched += s.fetch("same@sea.ie")->status == 200;
  EXPECT_EQ(fetched, 5);
  // A 404 rather than a 429 shows that the request got past the limiter and reached the account
  // lookup.
  EXPECT_EQ(s.fetch("other@sea.ie")->status, 404);  // another e-mail has its own budget
}

// The second sign-up differs only in letter case and must meet the same account. Its reply carries
// 000000 in place of the code, yet both mails go to the lower-case address and hold the real code.
TEST(ProcessMail, TheOutboxHoldsOneMailPerCodeWithTheCodeOnItsOwnLine) {
  Running s;
  json first = s.body(s.signUp("anne@sea.ie"));
  json again = s.body(s.signUp("ANNE@sea.ie"));
  EXPECT_EQ(again["code"], "000000");
  EXPECT_EQ(again["user"], first["user"]);
  auto mails = filesIn(s.outbox);
  ASSERT_EQ(mails.size(), 2u);
  for (const std::string& m : mails) {
    std::string text = readFile(m);
    EXPECT_NE(text.find("To: <anne@sea.ie>"), std::string::npos);
    EXPECT_NE(text.find("\r\n" + first["code"].get<std::string>() + "\r\n"), std::string::npos) << text;
  }
}

TEST(ProcessLife, SigtermStopsCleanlyAndTheDataStays) {
  Running s;
  json reg = s.body(s.signUp("anne@sea.ie"));
  ASSERT_EQ(s.store("anne@sea.ie", s.proving(reg, "anne@sea.ie").dump())->status, 200);
  // An exit status of 0 means the server handled the signal; dying from it would give 143, which
  // is 128 + 15. stop() waits for the exit, so the log read next is complete.
  EXPECT_EQ(s.server->stop(SIGTERM), 0);
  EXPECT_NE(s.server->log().find("\"event\":\"stopped\""), std::string::npos);
  s.start();
  EXPECT_EQ(s.body(s.fetch("anne@sea.ie"))["data"]["KestoId"], reg["user"]);
}

// Writers store rising scores and note each acknowledged one; the server is killed with
// SIGKILL under them, again and again. Every acknowledged backup is there after each restart.
void acknowledgedBackupsSurviveSigkill(const std::string& dbUrl) {
  Running s({"--quiet"}, dbUrl);
  constexpr int kPlayers = 4;
  std::vector<std::string> emails;
  std::vector<json> profiles;
  for (int i = 0; i < kPlayers; ++i) {
    emails.push_back("p" + std::to_string(i) + "@sea.ie");
    json reg = s.body(s.signUp(emails.back()));
    ASSERT_EQ(reg["success"], true);
    profiles.push_back(s.proving(reg, emails.back()));
  }
  std::vector<std::uint32_t> acked(kPlayers, 0);
  // Keeps score ranges apart so that values only rise for a player: in the second round next is
  // 1000001, so player 3 starts at 1300001, far above anything that player sent in the first
  // round.
  std::uint32_t next = 1;
  for (int round = 0; round < 4; ++round) {
    std::atomic<bool> stop{false};
    std::atomic<int> acks{0};
    std::vector<std::thread> writers;
    // Read anew in each round, because the restarted server listens on a port of its own.
    const int port = s.server->port();
    for (int i = 0; i < kPlayers; ++i)
      writers.emplace_back([&, i, start = next + static_cast<std::uint32_t>(i) * 100000] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(5, 0);
        json p = profiles[i];
        // Leaves on a failed request as well as on the flag. The kill comes before the flag is
        // set, so writers are still sending when the server dies.
        for (std::uint32_t v = start; !stop; ++v) {
          p["maxPoints"] = v;
          auto r = c.Post("/game/gemquadcd", httplib::Params{{"email", emails[i]}, {"_method", "PUT"}, {"data", p.dump()}});
          if (!r) break;  // the server is gone
          if (r->status == 200) {
            // Each writer touches its own slot, and the main thread reads the slots after joining,
            // so these need no atomics. A slot keeps its value from an earlier round if nothing
            // new is acknowledged.
            acked[i] = v;
            ++acks;
          }
        }
      });
    // Kill once enough writes are acknowledged (bounded by a deadline).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (acks < 40 * kPlayers && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // 137 confirms that the server was still running and died from the signal, rather than having
    // ended earlier by itself.
    EXPECT_EQ(s.server->stop(SIGKILL), 128 + SIGKILL);
    stop = true;
    for (auto& w : writers) w.join();
    next += 1000000;
    s.start({"--quiet"});
    for (int i = 0; i < kPlayers; ++i) {
      json got = s.body(s.fetch(emails[i]));
      ASSERT_EQ(got["success"], true);
      // At least, not equal: a store may have been committed just before the kill without its
      // reply reaching the writer. If 57 was the last one acknowledged, finding 58 is right and
      // finding 56 means a lost backup.
      EXPECT_GE(got["data"]["maxPoints"].get<std::uint32_t>(), acked[i]) << "round " << round << " player " << i;
    }
  }
}

TEST(ProcessDurability, AcknowledgedBackupsSurviveSigkillOnSqlite) { acknowledgedBackupsSurviveSigkill(""); }

TEST(ProcessDurability, AcknowledgedBackupsSurviveSigkillOnPostgresql) {
  std::string why;
  PgCluster* pg = PgCluster::shared(why);
  // A cluster that cannot start fails the test with its reason instead of skipping it.
  ASSERT_NE(pg, nullptr) << why;
  acknowledgedBackupsSurviveSigkill(pg->newDatabase());
}

// Goes back and forth between the admin commands and the running server, to show that both see the
// same database: what link and details write with the server down must turn up in the scores after
// the restart.
TEST(ProcessAdmin, ListShowExportLinkDeleteAndResend) {
  Running s;
  json anne = s.body(s.signUp("anne@sea.ie"));
  json mary = s.body(s.signUp("mary@sea.ie"));
  json p = s.proving(mary, "mary@sea.ie");
  p["maxPoints"] = 9000;
  p["level"] = 9;
  ASSERT_EQ(s.store("mary@sea.ie", p.dump())->status, 200);
  s.server->stop(SIGTERM);  // the admin works on the database alone

  const std::string admin = q(ServerProcess::binary()) + " admin --db " + q(s.db) + " ";
  Ran list = runCommand(admin + "list");
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find(anne["user"].get<std::string>() + "\tanne@sea.ie"), std::string::npos) << list.out;

  // link takes an e-mail and an account id; the friend then appears by id in Anne's show output.
  EXPECT_EQ(runCommand(admin + "link anne@sea.ie " + mary["user"].get<std::string>()).status, 0);
  EXPECT_EQ(runCommand(admin + "details mary@sea.ie 'Mary Read' https://pics.example/mary.png").status, 0);
  json shown = json::parse(runCommand(admin + "show anne@sea.ie").out, nullptr, false);
  EXPECT_EQ(shown["friends"], json::array({mary["user"]}));
  EXPECT_FALSE(shown.contains("code"));  // show is for support: no code
  json exported = json::parse(runCommand(admin + "export mary@sea.ie").out, nullptr, false);
  EXPECT_EQ(exported["code"], mary["code"]);
  EXPECT_EQ(exported["backup"]["maxPoints"], 9000);
  EXPECT_EQ(exported["name"], "Mary Read");

  s.start();
  json scores = s.body(s.http->Get("/game/gemquadcd/scores", httplib::Params{{"userid", anne["user"]}}, {}));
  EXPECT_EQ(scores["data"][0]["name"], "Mary Read");
  EXPECT_EQ(scores["data"][0]["score"], 9000);
  s.server->stop(SIGTERM);

  // Counted just before the resend, so that the check for one more mail does not depend on how
  // many the sign-ups wrote.
  std::size_t mails = filesIn(s.outbox).size();
  EXPECT_EQ(runCommand(admin + "resend anne@sea.ie --mail-outbox " + q(s.outbox)).status, 0);
  ASSERT_EQ(filesIn(s.outbox).size(), mails + 1);
  // Takes the last file by name as the newest mail, so this relies on outbox names that sort in
  // the order they were written.
  EXPECT_NE(readFile(filesIn(s.outbox).back()).find(anne["code"].get<std::string>()), std::string::npos);

  EXPECT_EQ(runCommand(admin + "delete mary@sea.ie").status, 0);
  EXPECT_EQ(runCommand(admin + "show mary@sea.ie 2>/dev/null").status, 1);
  // Deleting Mary must also remove her from Anne's friends, or her id would still be printed here.
  EXPECT_EQ(runCommand(admin + "show anne@sea.ie").out.find(mary["user"].get<std::string>()), std::string::npos);
  EXPECT_EQ(runCommand(admin + "frobnicate 2>/dev/null").status, 2);
}

}  // namespace
}  // namespace gq::test
