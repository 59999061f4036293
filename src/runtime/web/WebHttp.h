#pragma once
// HTTP in the browser, through emscripten's fetch (the browser's own requests, so the game
// server must answer the page's origin with CORS headers). Requests never block; reports are
// posted to the scheduler as on the desktop, and the loop is woken to run them.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "runtime/BoundedRead.h"
#include "runtime/HttpClient.h"
#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"

struct emscripten_fetch_t;

namespace gq {

class WebHttpClient final : public HttpClient {
 public:
  struct Options {
    unsigned timeoutMs = 30000;
    std::size_t maxReplyBytes = kMaxReplyBytes;
    std::size_t maxPictureBytes = std::size_t{4} << 20;
  };

  explicit WebHttpClient(Scheduler& scheduler, Options options);
  explicit WebHttpClient(Scheduler& scheduler) : WebHttpClient(scheduler, Options{}) {}
  ~WebHttpClient() override;
  WebHttpClient(const WebHttpClient&) = delete;
  WebHttpClient& operator=(const WebHttpClient&) = delete;

  Id get(const std::string& url, const Fields& query, OnReply done, OnError fail, Binding owner = {}) override;
  Id post(const std::string& url, const Fields& form, OnReply done, OnError fail, Binding owner = {}) override;
  Id loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner = {}) override;
  void cancel(Id id) override;
  std::size_t inFlight() const override { return running_.size() + reports_.pending(); }

 private:
  struct Request {
    WebHttpClient* client;
    Id id;
    bool picture;
    std::string body;
    OnReply done;
    OnError fail;
    Binding owner;
    emscripten_fetch_t* fetch = nullptr;
  };
  Id start(const std::string& url, std::string body, bool isPost, bool picture, OnReply done, OnError fail,
           Binding owner);
  static void succeeded(emscripten_fetch_t* f);
  static void failed(emscripten_fetch_t* f);
  void finish(Request* r, bool ok, std::string text);

  Scheduler& scheduler_;
  Options options_;
  std::unordered_map<Id, Request*> running_;
  HttpReports reports_{scheduler_};
  Id nextId_ = 1;
};

}  // namespace gq
