// HTTP over libcurl against real peers on 127.0.0.1: a cpp-httplib server for well-formed
// exchanges and bare sockets for the broken ones (refused, silent, cut short). The client is
// driven the way the game drives it, by advancing the scheduler; every wait is bounded by a
// wall-clock deadline so that a bug fails instead of hanging.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "runtime/HttpClient.h"
#include "runtime/Scheduler.h"
#include "runtime/sdl/CurlHttp.h"

namespace gq {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// ---- encoding, without a network

TEST(HttpEncoding, PercentEncodingKeepsOnlyTheUnreservedBytes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a+b&c=d é", "a%2Bb%26c%3Dd%20%C3%A9"},
      {"/?#[]@!$'()*,;%", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%25"},
      {"\xE0\xB8\x81\n", "%E0%B8%81%0A"},  // a Thai letter, then a line feed
  };
  for (const Case& c : cases) EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
  EXPECT_EQ(percentEncode(std::string_view("a\0b", 3)), "a%00b");
}

TEST(HttpEncoding, FieldsAndQueries) {
  const Fields awkward{{"text", "a+b&c=d é"}, {"empty", ""}, {"na=me", "v"}};
  EXPECT_EQ(encodeFields(awkward), "text=a%2Bb%26c%3Dd%20%C3%A9&empty=&na%3Dme=v");
  EXPECT_EQ(encodeFields({}), "");

  struct Case {
    const char* url;
    Fields query;
    const char* out;
  } cases[] = {
      {"http://h/p", {}, "http://h/p"},
      {"http://h/p?x=1#top", {}, "http://h/p?x=1#top"},
      {"http://h/p", {{"a", "1"}, {"b", "2 3"}}, "http://h/p?a=1&b=2%203"},
      {"http://h/p?x=1", {{"a", "1"}}, "http://h/p?x=1&a=1"},
      {"http://h/p?", {{"a", "1"}}, "http://h/p?a=1"},
      {"http://h/p?x=1&", {{"a", "1"}}, "http://h/p?x=1&a=1"},
      {"http://h/p#top", {{"a", "#"}}, "http://h/p?a=%23#top"},
      {"http://h/p?x=1#a?b", {{"a", "1"}}, "http://h/p?x=1&a=1#a?b"},
  };
  for (const Case& c : cases) EXPECT_EQ(withQuery(c.url, c.query), c.out) << c.url;
}

// ---- peers

// Waits by driving the game's clock, as the frame loop would, until `done` or the deadline.
// Between frames it waits on the client's connections (the peer is a real socket on another
// thread); `http` may end meanwhile.
template <class Done>
bool pump(Scheduler& s, const std::unique_ptr<CurlHttpClient>& http, Done done, std::chrono::milliseconds limit = 5s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    s.advance(16);
    if (http) http->awaitActivity(10);
  }
  return true;
}

// A bare TCP socket on 127.0.0.1. Refuse: bound but not listening, so connections are refused.
// Silent: listening and never accepting, so the kernel completes connections nobody answers.
// Answer: reads each request's head, writes `reply` as it is and closes.
class RawPeer {
 public:
  enum class Mode { Refuse, Silent, Answer };

  explicit RawPeer(Mode mode, std::string reply = {}) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (mode != Mode::Refuse) ::listen(fd_, 8);
    if (mode == Mode::Answer) thread_ = std::thread([this, reply = std::move(reply)] { serve(reply); });
  }
  ~RawPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  bool readable(int fd) const {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10) > 0;
  }
  void serve(const std::string& reply) {
    while (!stop_) {
      if (!readable(fd_)) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string head;
      char buf[4096];
      while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
        if (!readable(c)) continue;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// What a request reported, and how often.
struct Outcome {
  int replies = 0;
  int errors = 0;
  std::string body;
  std::string why;

  int reports() const { return replies + errors; }
  HttpClient::OnReply onReply() {
    return [this](const std::string& b) {
      ++replies;
      body = b;
    };
  }
  HttpClient::OnError onError() {
    return [this](const std::string& w) {
      ++errors;
      why = w;
    };
  }
};

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    // One request a connection, so that stopping never waits on an idle kept-alive one.
    server_.set_keep_alive_max_count(1);
    server_.Get("/echo", echo);
    server_.Post("/echo", echo);
    server_.Get("/status", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.get_param_value("code"));
      res.set_content(res.status == 204 ? "" : "status body", "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "application/octet-stream");
    });
    // No length announced: the cap can only be seen as the bytes arrive.
    server_.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
      std::size_t total = std::stoul(req.get_param_value("n"));
      res.set_chunked_content_provider("application/octet-stream",
                                       [total](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset >= total) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string part(std::min<std::size_t>(8192, total - offset), 'y');
                                         return sink.write(part.data(), part.size());
                                       });
    });
    // n hops, then a landing.
    server_.Get("/hop", [](const httplib::Request& req, httplib::Response& res) {
      int n = std::stoi(req.get_param_value("n"));
      if (n == 0)
        res.set_content("landed", "text/plain");
      else
        res.set_redirect("/hop?n=" + std::to_string(n - 1));
    });
    // Wherever `to` says, with the status `code` (302 unless told).
    auto go = [](const httplib::Request& req, httplib::Response& res) {
      int code = req.has_param("code") ? std::stoi(req.get_param_value("code")) : 302;
      res.set_redirect(req.get_param_value("to"), code);
    };
    server_.Get("/go", go);
    server_.Post("/go", go);
    // Somewhere only http and https may lead: libcurl would follow ftp by default.
    server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:9/x");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the server runs would be lost: wait for it.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(server_.is_running());
  }

  void TearDown() override {
    client_.reset();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Whatever it received, as JSON.
  static void echo(const httplib::Request& req, httplib::Response& res) {
    json params = json::array();
    for (const auto& [k, v] : req.params) params.push_back({k, v});
    json j{{"method", req.method},
           {"target", req.target},
           {"body", req.body},
           {"contentType", req.get_header_value("Content-Type")},
           {"userAgent", req.get_header_value("User-Agent")},
           {"params", params}};
    res.set_content(j.dump(), "application/json");
  }

  CurlHttpClient& client(CurlHttpOptions options = {}) {
    client_ = std::make_unique<CurlHttpClient>(scheduler, std::move(options));
    return *client_;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  Scheduler scheduler;
  httplib::Server server_;
  std::unique_ptr<CurlHttpClient> client_;
  std::thread thread_;
  int port_ = 0;
};

const Fields kAwkward{{"text", "a+b&c=d é"}, {"empty", ""}, {"na=me", "v"}};
const char* const kAwkwardWire = "text=a%2Bb%26c%3Dd%20%C3%A9&empty=&na%3Dme=v";

// In a process of its own, started afresh: the library is loaded once per process.
TEST(HttpLibrary, WithoutLibcurlARequestFailsCalmlyAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("GEMQUAD_LIBCURL", "libgemquad-no-such-curl.so.4", 1);
        Scheduler scheduler;
        auto http = std::make_unique<CurlHttpClient>(scheduler);
        Outcome out;
        http->get("http://127.0.0.1:9/none", {}, out.onReply(), out.onError());
        bool reported = pump(scheduler, http, [&] { return out.reports() > 0; });
        bool calm = reported && out.replies == 0 && out.why.find("libcurl is not installed") != std::string::npos &&
                    http->inFlight() == 0 && !redirectAllowed("https://a.example/", "https://a.example/b");
        std::fprintf(stderr, "%s\n", out.why.c_str());
        std::exit(calm ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "no network: libcurl is not installed");
}

TEST_F(Http, GetAndPostCarryAwkwardValuesIntactAndInTheirExactWireForm) {
  CurlHttpClient& http = client();
  EXPECT_FALSE(scheduler.framesBusy());
  for (bool isPost : {false, true}) {
    SCOPED_TRACE(isPost ? "POST" : "GET");
    Outcome out;
    if (isPost)
      http.post(url("/echo"), kAwkward, out.onReply(), out.onError());
    else
      http.get(url("/echo"), kAwkward, out.onReply(), out.onError());
    EXPECT_EQ(http.inFlight(), 1u);
    EXPECT_TRUE(scheduler.framesBusy());
    EXPECT_EQ(out.reports(), 0) << "reports come through the scheduler, never from the call";

    ASSERT_TRUE(pump(scheduler, client_, [&] { return out.reports() > 0; }));
    ASSERT_EQ(out.replies, 1) << out.why;
    json j = json::parse(out.body);
    EXPECT_EQ(j["userAgent"], "Gemquad/0.1");
    if (isPost) {
      EXPECT_EQ(j["method"], "POST");
      EXPECT_EQ(j["target"], "/echo");
      EXPECT_EQ(j["body"], kAwkwardWire);
      EXPECT_EQ(j["contentType"], "application/x-www-form-urlencoded");
    } else {
      EXPECT_EQ(j["method"], "GET");
      EXPECT_EQ(j["target"], std::string("/echo?") + kAwkwardWire);
      EXPECT_EQ(j["body"], "");
    }
    // As the server decoded them (it sorts them by name).
    EXPECT_EQ(j["params"], json::parse(R"([["empty",""],["na=me","v"],["text","a+b&c=d é"]])"));

    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_FALSE(scheduler.framesBusy()) << "an idle client lets the desktop loop sleep";
  }
}

TEST_F(Http, StatusesRedirectsAndSizeCaps) {
  CurlHttpOptions o;
  o.maxReplyBytes = 64 * 1024;
  o.maxPictureBytes = 256 * 1024;
  o.maxRedirects = 3;
  CurlHttpClient& http = client(o);
  struct Case {
    const char* path;  // on the server, or a whole address
    bool picture;
    bool ok;
    const char* expect;  // the body, or a part of the error
    std::size_t size;    // a reply's size, when its body is not given
  } cases[] = {
      {"/status?code=500", false, false, "HTTP status 500", 0},
      {"/status?code=404", false, false, "HTTP status 404", 0},
      {"/status?code=204", false, true, "", 0},
      {"/hop?n=3", false, true, "landed", 0},
      {"/hop?n=4", false, false, "too many redirects", 0},
      {"/to-ftp", false, false, "not allowed", 0},
      {"ftp://127.0.0.1:9/x", false, false, "not allowed", 0},
      {"file:///etc/hostname", true, false, "not allowed", 0},
      {"/bytes?n=65536", false, true, nullptr, 65536},
      {"/bytes?n=65537", false, false, "too large", 0},
      {"/chunked?n=65536", false, true, nullptr, 65536},
      {"/chunked?n=1048576", false, false, "too large", 0},
      {"/bytes?n=200000", true, true, nullptr, 200000},
      {"/chunked?n=300000", true, false, "too large", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome out;
    std::string address = c.path[0] == '/' ? url(c.path) : c.path;
    if (c.picture)
      http.loadPicture(address, out.onReply(), out.onError());
    else
      http.get(address, {}, out.onReply(), out.onError());
    ASSERT_TRUE(pump(scheduler, client_, [&] { return http.inFlight() == 0; }));
    ASSERT_EQ(out.reports(), 1);
    if (c.ok) {
      ASSERT_EQ(out.replies, 1) << out.why;
      if (c.expect)
        EXPECT_EQ(out.body, c.expect);
      else
        EXPECT_EQ(out.body.size(), c.size);
    } else {
      ASSERT_EQ(out.errors, 1) << out.body.size();
      EXPECT_NE(out.why.find(c.expect), std::string::npos) << out.why;
    }
  }
}

// A redirect is followed only to the same scheme, host and port, without a user or a password;
// a form goes on after 307 and 308 only.
TEST_F(Http, RedirectsStayWithTheSameSchemeHostAndPort) {
  CurlHttpClient& http = client();
  const std::string port = std::to_string(port_);
  struct Case {
    std::string to;
    bool post;
    int code;
    const char* method;  // the request that landed, or nullptr: refused
  } cases[] = {
      {"/echo", false, 302, "GET"},
      {"http://127.0.0.1:" + port + "/echo", false, 301, "GET"},
      {"http://localhost:" + port + "/echo", false, 302, nullptr},  // the same machine, another host
      {"http://127.0.0.1:1/echo", false, 302, nullptr},
      {"https://127.0.0.1:" + port + "/echo", false, 302, nullptr},
      {"http://user:pw@127.0.0.1:" + port + "/echo", false, 302, nullptr},
      {"/echo", true, 303, "GET"},
      {"/echo", true, 302, "GET"},
      {"/echo", true, 307, "POST"},
      {"/echo", true, 308, "POST"},
      {"http://localhost:" + port + "/echo", true, 307, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to + (c.post ? " POST " : " GET ") + std::to_string(c.code));
    Outcome out;
    Fields where{{"to", c.to}, {"code", std::to_string(c.code)}};
    if (c.post)
      http.post(withQuery(url("/go"), where), {{"form", "kept"}}, out.onReply(), out.onError());
    else
      http.get(url("/go"), where, out.onReply(), out.onError());
    ASSERT_TRUE(pump(scheduler, client_, [&] { return http.inFlight() == 0; }));
    ASSERT_EQ(out.reports(), 1);
    if (!c.method) {
      ASSERT_EQ(out.errors, 1) << out.body;
      EXPECT_NE(out.why.find("redirect not allowed"), std::string::npos) << out.why;
      continue;
    }
    ASSERT_EQ(out.replies, 1) << out.why;
    json j = json::parse(out.body);
    EXPECT_EQ(j["method"], c.method);
    EXPECT_EQ(j["body"], std::string(c.method) == "POST" ? "form=kept" : "");
  }
}

TEST_F(Http, AnAddressWithAUserOrAPasswordIsNeverAsked) {
  CurlHttpClient& http = client();
  for (std::string address : {"http://user:pw@127.0.0.1:" + std::to_string(port_) + "/echo",
                              "http://user@127.0.0.1:" + std::to_string(port_) + "/echo"}) {
    Outcome out;
    http.get(address, {}, out.onReply(), out.onError());
    ASSERT_TRUE(pump(scheduler, client_, [&] { return http.inFlight() == 0; }));
    ASSERT_EQ(out.errors, 1) << address;
    EXPECT_NE(out.why.find("user or a password"), std::string::npos) << out.why;
  }
}

TEST(HttpRedirect, TheRule) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"https://a.example.org/x", "https://a.example.org/y?z=1", true},
      {"https://a.example.org/x", "https://A.Example.org:443/y", true},
      {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/y", true},
      {"https://a.example.org/x", "http://a.example.org/x", false},
      {"http://a.example.org/x", "https://a.example.org/x", false},
      {"https://a.example.org/x", "https://b.example.org/x", false},
      {"https://a.example.org/x", "https://a.example.org.evil.org/x", false},
      {"https://a.example.org/x", "https://a.example.org:8443/x", false},
      {"https://a.example.org/x", "https://u:p@a.example.org/x", false},
      {"https://a.example.org/x", "ftp://a.example.org/x", false},
      {"https://a.example.org/x", "not an address", false},
  };
  for (const Case& c : cases) EXPECT_EQ(redirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST_F(Http, BrokenPeersEndInOneError) {
  CurlHttpOptions o;
  o.connectTimeoutMs = 300;
  o.totalTimeoutMs = 300;
  CurlHttpClient& http = client(o);
  struct Case {
    const char* name;
    RawPeer::Mode mode;
    std::string reply;
    bool ok;
    const char* expect;
  } cases[] = {
      {"refused", RawPeer::Mode::Refuse, "", false, "could not connect"},
      {"silent", RawPeer::Mode::Silent, "", false, "timed out"},
      {"shorter than its length", RawPeer::Mode::Answer,
       "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly a part", false, "cut short"},
      {"a chunk missing", RawPeer::Mode::Answer,
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nhello\r\n", false, "cut short"},
      {"closed without a word", RawPeer::Mode::Answer, "", false, "empty reply"},
      // The control: a body that ends when the connection does is whole.
      {"ended by closing", RawPeer::Mode::Answer, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nall of it", true,
       "all of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(c.mode, c.reply);
    ASSERT_GT(peer.port(), 0);
    Outcome out;
    http.get(peer.url("/x"), {}, out.onReply(), out.onError());
    ASSERT_TRUE(pump(scheduler, client_, [&] { return out.reports() > 0; }));
    // Nothing more comes: no second report, nothing left running.
    scheduler.advance(100);
    EXPECT_EQ(out.reports(), 1);
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_FALSE(scheduler.framesBusy());
    if (c.ok) {
      EXPECT_EQ(out.body, c.expect) << out.why;
    } else {
      ASSERT_EQ(out.errors, 1) << out.body;
      EXPECT_NE(out.why.find(c.expect), std::string::npos) << out.why;
    }
  }
}

// Cancelling, the owner's death and the client's end, each while the transfer runs and once
// its report is posted but has not run: in every case the report never comes.
TEST_F(Http, NoReportAfterCancelOwnerDeathOrTheClientsEnd) {
  enum class Act { Cancel, OwnerDies, ClientEnds };
  struct Case {
    const char* name;
    Act act;
    bool afterPosting;
  } cases[] = {
      {"cancel while running", Act::Cancel, false},      {"cancel once posted", Act::Cancel, true},
      {"owner dies while running", Act::OwnerDies, false}, {"owner dies once posted", Act::OwnerDies, true},
      {"client ends while running", Act::ClientEnds, false}, {"client ends once posted", Act::ClientEnds, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurlHttpClient& http = client();
    auto owner = std::make_unique<Lifetime>();
    Outcome out;
    HttpClient::Id id = http.get(url("/echo"), {{"k", "v"}}, out.onReply(), out.onError(), owner->token());
    bool acted = false;
    bool wasPosted = false;
    auto act = [&] {
      acted = true;
      switch (c.act) {
        case Act::Cancel: http.cancel(id); break;
        case Act::OwnerDies: owner.reset(); break;
        case Act::ClientEnds: client_.reset(); break;
      }
    };
    Scheduler::Id watch = 0;
    if (c.afterPosting) {
      // Frame callbacks run in the order they were added: this one runs right after the
      // client's, when a finished transfer's report is posted (the only timer there is) and
      // has not run yet.
      watch = scheduler.onFrame([&] {
        if (acted || scheduler.nextTimerDue() < 0) return;
        wasPosted = !http.transferring() && http.inFlight() == 1;
        act();
      });
      ASSERT_TRUE(pump(scheduler, client_, [&] { return acted || out.reports() > 0; }));
      EXPECT_TRUE(wasPosted);
    } else {
      act();
    }
    // The report would run at once after the act; a dead owner's is dropped when due.
    ASSERT_TRUE(pump(scheduler, client_, [&] { return !client_ || http.inFlight() == 0; }));
    scheduler.advance(100);
    EXPECT_EQ(out.reports(), 0) << out.why;
    scheduler.cancel(watch);
    if (client_) {
      EXPECT_EQ(http.inFlight(), 0u);
      EXPECT_FALSE(scheduler.framesBusy());
    }
  }
}

TEST_F(Http, ACancelledRequestLeavesTheOthersAlone) {
  CurlHttpClient& http = client();
  Outcome dropped, kept;
  HttpClient::Id a = http.get(url("/echo"), {{"n", "1"}}, dropped.onReply(), dropped.onError());
  HttpClient::Id b = http.post(url("/echo"), {{"n", "2"}}, kept.onReply(), kept.onError());
  EXPECT_NE(a, b);
  http.cancel(a);
  http.cancel(a);      // twice: ignored
  http.cancel(9999);   // unknown: ignored
  EXPECT_EQ(http.inFlight(), 1u);
  ASSERT_TRUE(pump(scheduler, client_, [&] { return kept.reports() > 0; }));
  EXPECT_EQ(kept.replies, 1) << kept.why;
  EXPECT_EQ(json::parse(kept.body)["body"], "n=2");
  http.cancel(b);  // finished: ignored
  scheduler.advance(100);
  EXPECT_EQ(dropped.reports(), 0);
  EXPECT_EQ(kept.reports(), 1);
}

}  // namespace
}  // namespace gq
