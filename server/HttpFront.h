#pragma once
// The server's HTTP side: the game's five operations on their paths, /healthz and /metrics,
// with the protection every request passes: a cap on its size, time limits on reading and
// writing it, rate limits by client address and by e-mail (429), and one structured log line per
// request that names its route and status but never its fields.

#include <memory>
#include <string>
#include <vector>

#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/Service.h"
#include "server/Storage.h"

namespace httplib {
class Server;
}

namespace gq::server {

struct FrontOptions {
  std::size_t threads = 16;
  std::size_t maxBodyBytes = 64 * 1024;
  int readTimeoutS = 5, writeTimeoutS = 5, keepAliveS = 5;
  // Requests a minute (with a burst of a quarter of it, at least 5), 0 for no limit.
  double signupsPerIp = 20, signupsPerEmail = 5, fetchesPerIp = 600, fetchesPerEmail = 60;
  // Take the client's address from X-Forwarded-For (the proxy's last hop), for a server
  // behind a reverse proxy.
  bool trustProxy = false;
  bool logRequests = true;
  // Pages of these origins ("https://play.example.com", scheme, host and port as the browser
  // sends them) may read the replies: a browser build of the game served from elsewhere.
  std::vector<std::string> allowOrigins;
};

class HttpFront {
 public:
  HttpFront(Service& service, Storage& storage, Metrics& metrics, FrontOptions options);
  ~HttpFront();

  // Binds the address; port 0 picks a free one. Returns the port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); in-flight requests finish first.
  bool run();
  void stop();

 private:
  void routes();
  std::string clientOf(const void* request) const;

  Service& service_;
  Storage& storage_;
  Metrics& metrics_;
  FrontOptions options_;
  RateLimiter signupIp_, signupEmail_, fetchIp_, fetchEmail_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace gq::server
