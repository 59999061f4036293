/*
 * Maps HTTP requests onto the service and turns its replies into JSON responses. A request first
 * meets the pre-routing handler, which starts its clock and answers cross-origin preflights, then
 * a route handler, which names the route, applies the rate limits it has and calls the service.
 * The error and exception handlers supply a body where one is needed, and the logger closes with
 * the metrics and the log line. Clock and route name travel between these steps in thread-local
 * variables. The constructor registers all handlers; bind must then succeed before run is called.
 */
#include "server/HttpFront.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "network/Protocol.h"
#include "server/Log.h"

namespace gq::server {

using nlohmann::json;
using namespace gq::protocol;

namespace {

// A quarter of the minute's allowance, but at least 5: 600 a minute gives a burst of 150, 60 gives
// 15, and 20 or 5 both give 5.
double burstOf(double perMinute) { return std::max(5.0, perMinute / 4); }

// When routing began on this thread: the request that thread is serving.
thread_local std::chrono::steady_clock::time_point tStart;
// Holds only string literals, so the pointer stays valid for the logger. It is set again for each
// routed request, because a pool thread serves many requests in turn.
thread_local const char* tRoute = "unknown";

void answer(httplib::Response& res, const Reply& r) {
  res.status = r.status;
  res.set_content(r.body.dump(), "application/json");
}

// Returns nothing, like the handlers, so they can refuse and leave in one statement. The wait of
// 60 seconds matches limits that are counted by the minute.
void tooMany(httplib::Response& res, Metrics& m) {
  m.count("rate_limited");
  res.set_header("Retry-After", "60");
  answer(res, {429, json{{kReplySuccess, false}, {"error", "too many requests"}}});
}

// A missing field and an empty one look the same to the caller; where the difference matters, the
// handlers ask has_param themselves.
std::string field(const httplib::Request& q, const char* name) {
  return q.has_param(name) ? q.get_param_value(name) : std::string();
}

}  // namespace

HttpFront::HttpFront(Service& service, Storage& storage, Metrics& metrics, FrontOptions o)
    : service_(service),
      storage_(storage),
      metrics_(metrics),
      options_(o),
      signupIp_(o.signupsPerIp, burstOf(o.signupsPerIp)),
      signupEmail_(o.signupsPerEmail, burstOf(o.signupsPerEmail)),
      fetchIp_(o.fetchesPerIp, burstOf(o.fetchesPerIp)),
      fetchEmail_(o.fetchesPerEmail, burstOf(o.fetchesPerEmail)),
      http_(std::make_unique<httplib::Server>()) {
  // A pool without threads would accept connections and serve none, so a setting of 0 becomes 1.
  const std::size_t threads = std::max<std::size_t>(1, o.threads);
  // The server calls this when it starts listening and takes ownership of the pool it returns.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_->set_payload_max_length(o.maxBodyBytes);
  http_->set_read_timeout(o.readTimeoutS, 0);
  http_->set_write_timeout(o.writeTimeoutS, 0);
  http_->set_keep_alive_timeout(o.keepAliveS);
  // Replies go out at once, not held back for the client's delayed acknowledgement.
  http_->set_tcp_nodelay(true);
  routes();
}

// Defined here because the header only declares httplib::Server, and the unique_ptr needs the
// complete type to delete it.
HttpFront::~HttpFront() = default;

// Takes an untyped pointer so that the header need not include httplib; callers must pass an
// httplib::Request.
std::string HttpFront::clientOf(const void* request) const {
  const auto& q = *static_cast<const httplib::Request*>(request);
  if (options_.trustProxy && q.has_header("X-Forwarded-For")) {
    std::string f = q.get_header_value("X-Forwarded-For");
    auto comma = f.rfind(',');
    // Only the part after the last comma counts, as the nearest proxy appended it, while the
    // earlier ones are whatever the client sent: "a, b" gives "b".
    std::string last = comma == std::string::npos ? f : f.substr(comma + 1);
    // For a part made of blanks only, the search finds nothing and the erase clears the string, so
    // the connection's own address is used instead.
    last.erase(0, last.find_first_not_of(' '));
    if (!last.empty()) return last;
  }
  return q.remote_addr;
}

void HttpFront::routes() {
  httplib::Server& s = *http_;

  s.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& res) {
    tStart = std::chrono::steady_clock::now();
    tRoute = "unknown";
    // CORS: an allowed page's origin is named back, so its browser hands it the reply; any
    // other origin gets no such header and its page reads nothing. The game's requests are
    // simple ones (GET, and POST with a form), so a preflight is only answered, never needed.
    const std::string origin = q.get_header_value("Origin");
    const auto& allowed = options_.allowOrigins;
    if (!origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end()) {
      res.set_header("Access-Control-Allow-Origin", origin);
      // The reply differs by origin, so a cache must not hand one origin's copy to another.
      res.set_header("Vary", "Origin");
      if (q.method == "OPTIONS") {
        tRoute = "preflight";
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
        // Handled ends the request here, without looking for a route; Unhandled below lets routing
        // go on.
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Post(kRegisterPath, [this](const httplib::Request& q, httplib::Response& res) {
    tRoute = "register";
    // The address is checked before anything else, so a refused request never reaches the service.
    if (!signupIp_.allow(clientOf(&q))) return tooMany(res, metrics_);
    // The presence of the social id selects the kind of sign-up, even if its value is empty. This
    // path has no e-mail to limit by.
    if (q.has_param(kFieldFbid)) {
      answer(res, service_.registerSocial(field(q, kFieldFbid), field(q, kFieldApp), field(q, kFieldLang),
                                          field(q, kFieldData)));
      return;
    }
    // The limiter's key is the normalized address, so spellings that normalize alike draw on one
    // allowance.
    if (!signupEmail_.allow(normalizeEmail(field(q, kFieldEmail)))) return tooMany(res, metrics_);
    answer(res, service_.registerEmail(field(q, kFieldName), field(q, kFieldEmail), field(q, kFieldCountry),
                                       field(q, kFieldApp), field(q, kFieldLang)));
  });

  const std::string game = std::string(kGamePath) + kApp;
  // Names the player by social id if the request has that field, otherwise by e-mail. Store and
  // fetch share this, so both find the same account for the same fields.
  auto key = [](const httplib::Request& q) -> std::pair<std::string, std::string> {
    if (q.has_param(kFieldFbid)) return {kFieldFbid, field(q, kFieldFbid)};
    return {kFieldEmail, field(q, kFieldEmail)};
  };
  auto store = [this, key](const httplib::Request& q, httplib::Response& res) {
    tRoute = "store";
    // An HTML form can only send GET or POST, so a store may come as a POST whose method field
    // says PUT. A real PUT needs no such field.
    if (q.method == "POST" && field(q, kFieldMethod) != kMethodPut) {
      answer(res, {405, json{{kReplySuccess, false}, {"error", "a store is a PUT"}}});
      return;
    }
    auto [name, value] = key(q);
    answer(res, service_.store(name, value, field(q, kFieldData)));
  };
  s.Post(game, store);
  s.Put(game, store);

  s.Get(game, [this, key](const httplib::Request& q, httplib::Response& res) {
    tRoute = "fetch";
    if (!fetchIp_.allow(clientOf(&q))) return tooMany(res, metrics_);
    auto [name, value] = key(q);
    // The second limit applies only when the player is named by e-mail; a fetch by social id is
    // limited by address alone.
    if (name == kFieldEmail && !fetchEmail_.allow(normalizeEmail(value))) return tooMany(res, metrics_);
    answer(res, service_.fetch(name, value));
  });

  s.Get(game + kScoresPath, [this](const httplib::Request& q, httplib::Response& res) {
    tRoute = "scores";
    if (!fetchIp_.allow(clientOf(&q))) return tooMany(res, metrics_);
    answer(res, service_.friends(field(q, kFieldUserId)));
  });

  s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    tRoute = "healthz";
    // Asks the database and not just the process, so a server that has lost its storage reports
    // 503.
    bool ok = storage_.ping();
    res.status = ok ? 200 : 503;
    res.set_content(json{{"status", ok ? "ok" : "database unreachable"}}.dump(), "application/json");
  });

  s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    tRoute = "metrics";
    res.set_content(metrics_.text(), "text/plain; version=0.0.4");
  });

  // Every refusal is a JSON object too: unknown paths, bodies over the cap, bad methods.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A body that is already there is kept, such as the 429 from tooMany or the 503 of the health
    // check; only bare refusals are filled in.
    if (res.body.empty())
      res.set_content(json{{kReplySuccess, false}, {"error", "refused"}, {"status", res.status}}.dump(),
                      "application/json");
  });

  // The cause goes to the log alone, and the client gets a fixed text. Something thrown that is no
  // std::exception is logged as "unknown".
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string why = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    logEvent(LogLevel::Error, "request_failed", {{"route", tRoute}, {"reason", why}});
    res.status = 500;
    res.set_content(json{{kReplySuccess, false}, {"error", "internal error"}}.dump(), "application/json");
  });

  s.set_logger([this](const httplib::Request& q, const httplib::Response& res) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    // A body over the cap is refused before routing: it has no start of its own.
    if (res.status == 413) seconds = 0;
    metrics_.request(tRoute, res.status, seconds);
    // Server errors are logged even with request logging switched off.
    if (options_.logRequests || res.status >= 500)
      logEvent(res.status >= 500 ? LogLevel::Error : LogLevel::Info, "request",
               {{"method", q.method}, {"route", tRoute}, {"status", res.status},
                {"ms", std::round(seconds * 1e5) / 100}, {"client", clientOf(&q)}});
  });
}

// With port 0 the system picks the port and that number is returned; with a fixed port the same
// number comes back on success.
int HttpFront::bind(const std::string& host, int port) {
  if (port == 0) return http_->bind_to_any_port(host);
  return http_->bind_to_port(host, port) ? port : -1;
}

bool HttpFront::run() { return http_->listen_after_bind(); }

// run blocks its caller, so this has to be called from another thread.
void HttpFront::stop() { http_->stop(); }

}  // namespace gq::server
