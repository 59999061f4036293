// gemquad-server: serves the game's accounts, profile backups and friends' scores, or runs an
// admin command. See `gemquad-server --help` and server/README.md.

#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "server/Admin.h"
#include "server/HttpFront.h"
#include "server/Log.h"
#include "server/Options.h"
#include "server/Service.h"
#include "server/Storage.h"

using namespace gq::server;

namespace {

int serve(const std::vector<std::string>& args) {
  ServeOptions o;
  if (std::string why = parseServe(args, o); !why.empty()) {
    std::cerr << "gemquad-server: " << why << "\n(see gemquad-server --help)\n";
    return 2;
  }
  if (o.debug) setLogLevel(LogLevel::Debug);

  // SIGTERM and SIGINT are taken by one thread of their own, so no request thread is cut
  // short; the mask set here is inherited by every thread made after it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Storage> storage;
  try {
    storage = openStorage(o.db, o.front.threads);
  } catch (const std::exception& e) {
    logEvent(LogLevel::Error, "storage_failed", {{"reason", e.what()}});
    std::cerr << "gemquad-server: " << e.what() << "\n";
    return 1;
  }
  auto mailer = o.mail.make();
  Metrics metrics;
  Service service(*storage, *mailer, metrics);
  HttpFront front(service, *storage, metrics, o.front);

  int port = front.bind(o.host, o.port);
  if (port < 0) {
    std::cerr << "gemquad-server: cannot listen on " << o.host << ":" << o.port << "\n";
    return 1;
  }
  const std::string shown = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
  std::printf("listening on http://%s:%d\n", shown.c_str(), port);
  std::fflush(stdout);
  logEvent(LogLevel::Info, "started",
           {{"listen", shown + ":" + std::to_string(port)}, {"schema", storage->schemaVersion()}, {"version", kVersion}});

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    logEvent(LogLevel::Info, "stopping", {{"signal", sig}});
    front.stop();
  });
  bool ok = front.run();
  if (!ok) {
    // The server ended on its own: let the signal thread go too.
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  logEvent(LogLevel::Info, "stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage();
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << "gemquad-server " << kVersion << "\n";
    return 0;
  }
  if (!args.empty() && args[0] == "admin") return runAdmin({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (!args.empty() && args[0] == "serve") args.erase(args.begin());
  return serve(args);
}
