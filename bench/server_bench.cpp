// Load on gemquad-server: simulated players, each on a keep-alive connection of its own, store
// and fetch their profiles as fast as the server answers, for a bounded time, on the loopback
// only. The server processes (and, for PostgreSQL, a cluster in a temporary folder) are started
// here and stopped at the end. Reports requests per second, p50/p99 latency, and each server's
// resident memory idle and after the load.
//   server_bench [--db sqlite|postgresql] [--servers N] [--players N] [--seconds S]
//                [--threads N] [--sync full|normal]

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/Harness.h"

using nlohmann::json;
using namespace std::chrono;

namespace {

// Scans the status file under /proc for the line starting with "VmRSS:" and reads the number after
// that label, which is 6 characters long; atol skips the blanks before the number and stops at the
// unit behind it. Gives -1 when the file cannot be opened or has no such line, as for a process
// that has ended.
long rssKb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Parsed anew at each call, so a player gets a profile of its own to fill in and change without
// sharing it with other threads.
json defaults() {
  return json::parse(R"({"experience":0,"validated":true,"cursedActive":false,"cursedSkulls":0,"maxMultiplier":0,
    "lastLiveTime":0,"nextLiveTime":210000,"petardoActive":false,"maxPoints":0,"lastPoints":0,"FBLiked":false,
    "bolsaActiva":false,"validationCode":"","KestoId":"","FBId":"","FBLogged":false,"bonus":0,"bombaActive":false,
    "FBFriendsInvited":false,"language":"en","perlaActive":false,"kestoCoins":0,"music":true,"email":"",
    "timeAdderActive":false,"maxTimeAdder":0,"lives":5,"level":1,"bombas":0,"perlas":0,"localScore":[]})");
}

}  // namespace

int main(int argc, char** argv) {
  std::string db = "sqlite", sync = "full";
  int servers = 1, players = 12, seconds = 5, threads = 16;
  // Options come in pairs of name and value, hence the step of two. atoi gives 0 for text that is
  // no number, and the lower bounds turn that into 1, so "--players x" runs a single player.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--db") db = v;
    else if (a == "--servers") servers = std::max(1, std::atoi(v.c_str()));
    else if (a == "--players") players = std::max(1, std::atoi(v.c_str()));
    else if (a == "--seconds") seconds = std::clamp(std::atoi(v.c_str()), 1, 60);
    else if (a == "--threads") threads = std::max(1, std::atoi(v.c_str()));
    else if (a == "--sync") sync = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }

  // Declared before the server processes, so it is destroyed after them: the logs, and the SQLite
  // file when that is used, lie in this folder.
  gq::test::TempDir dir;
  std::string url;
  if (db == "postgresql") {
    std::string why;
    gq::test::PgCluster* pg = gq::test::PgCluster::shared(why);
    if (!pg) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 1;
    }
    url = pg->newDatabase();
  } else {
    // The / binds tighter than the +, so the file's path is joined first and the scheme and the
    // query are then put around it.
    url = "sqlite://" + dir / "bench.db" + "?synchronous=" + sync;
  }

  std::vector<std::unique_ptr<gq::test::ServerProcess>> procs;
  for (int s = 0; s < servers; ++s) {
    // Port 0 lets several servers run side by side, each reporting the port it got. The four rates
    // are 0, meaning no limit, because all players share the loopback address and would otherwise
    // soon measure 429 replies.
    procs.push_back(std::make_unique<gq::test::ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", url, "--quiet", "--threads", std::to_string(threads),
                                 "--signup-rate", "0", "--signup-email-rate", "0", "--fetch-rate", "0",
                                 "--fetch-email-rate", "0"},
        dir / ("server" + std::to_string(s) + ".log")));
    if (!procs.back()->start()) {
      std::fprintf(stderr, "the server did not start:\n%s\n", procs.back()->log().c_str());
      return 1;
    }
  }
  std::vector<long> idle;
  // Taken before any player connects, so the figure after the load has something to be compared
  // with.
  for (auto& p : procs) idle.push_back(rssKb(p->pid()));

  // Each player signs up by social id, then alternates: store (its score rising), fetch.
  std::atomic<bool> go{false}, stop{false};
  // Sized for all players before the threads start and not resized while they run. Each thread
  // appends only to its own element, so no lock is needed.
  std::vector<std::vector<double>> latencies(players);
  std::atomic<long> failures{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < players; ++i)
    workers.emplace_back([&, i] {
      // Players are dealt out in turn: with 3 servers, players 0 to 5 go to servers 0, 1, 2, 0, 1,
      // 2.
      httplib::Client c("127.0.0.1", procs[i % servers]->port());
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_read_timeout(10, 0);
      const std::string fbid = std::to_string(1000000 + i);
      auto reg = c.Post("/register", httplib::Params{{"fbid", fbid}, {"app", "gemquadcd"}, {"lang", "en"}});
      // The result is false when no reply came at all, so it must be tested before the status is
      // read. A player that cannot sign up counts as one failure and sends no load.
      if (!reg || reg->status != 200) {
        ++failures;
        return;
      }
      json r = json::parse(reg->body);
      json p = defaults();
      // The store carries the id and the code that the sign-up returned, in place of the empty
      // ones from the defaults.
      p["KestoId"] = r["user"];
      p["validationCode"] = r["code"];
      p["FBId"] = fbid;
      while (!go) std::this_thread::yield();
      auto& mine = latencies[i];
      // Room set aside up front, so that growing the vector does not disturb the loop while it
      // measures.
      mine.reserve(200000);
      // Counting from 1 makes the first request a store, so the fetch at n = 2 already finds a
      // profile; odd n store and even n fetch. The stop flag is read only between requests, so a
      // request under way is finished and counted.
      for (std::uint32_t n = 1; !stop; ++n) {
        auto t0 = steady_clock::now();
        p["maxPoints"] = n;
        httplib::Result res =
            n % 2 ? c.Post("/game/gemquadcd", httplib::Params{{"fbid", fbid}, {"_method", "PUT"}, {"data", p.dump()}})
                  : c.Get("/game/gemquadcd", httplib::Params{{"fbid", fbid}}, httplib::Headers{});
        mine.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
        if (!res || res->status != 200) ++failures;
      }
    });

  auto t0 = steady_clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));  // the benchmark's length, not a test's timing
  stop = true;
  for (auto& w : workers) w.join();
  // Measured after the joins, since the last requests run past the sleep and are part of the
  // total.
  double elapsed = duration<double>(steady_clock::now() - t0).count();

  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  // Picks from the sorted list by rank: with 250 latencies, p50 is index 125 and p99 is index 247
  // (247.5 cut down). The cap at the last index keeps q near 1 inside the list, and an empty list
  // gives 0.
  auto pct = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))]; };
  std::printf("db=%s%s servers=%d players=%d threads=%d seconds=%.1f\n", db.c_str(),
              db == "sqlite" ? (" sync=" + sync).c_str() : "", servers, players, threads, elapsed);
  std::printf("requests=%zu failures=%ld  %.0f requests/s  p50=%.2f ms  p99=%.2f ms  max=%.2f ms\n", all.size(),
              failures.load(), static_cast<double>(all.size()) / elapsed, pct(0.50), pct(0.99), all.empty() ? 0 : all.back());
  // Read while the servers still run, because their /proc entries go away with them.
  for (std::size_t s = 0; s < procs.size(); ++s)
    std::printf("server %zu: resident %.1f MB idle, %.1f MB after the load\n", s, idle[s] / 1024.0,
                rssKb(procs[s]->pid()) / 1024.0);
  for (auto& p : procs) p->stop(SIGTERM);
  // A single failed request makes the exit status 1, so a calling script notices a run whose
  // figures include failures.
  return failures > 0 ? 1 : 0;
}
