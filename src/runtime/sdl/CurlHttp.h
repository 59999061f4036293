#pragma once
// HTTP over libcurl's multi interface, driven by the game's frames: one frame callback on the
// scheduler lets every transfer move on (curl_multi_perform never waits) and collects the
// finished ones. No thread of its own; reports are posted to the scheduler, so they run on the
// game thread as events of their own and are dropped when their owner has gone.
//
// The scheduler must outlive the client. Destroying the client drops every request, the
// running ones and those whose report is posted but has not run yet: nothing is called after.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/BoundedRead.h"
#include "runtime/HttpClient.h"
#include "runtime/Scheduler.h"

namespace gq {

struct CurlHttpOptions {
  long connectTimeoutMs = 10000;
  // The whole transfer, connection included.
  long totalTimeoutMs = 30000;
  // Redirects are followed only to the same scheme, host and port, never with a user or a
  // password in the new address, and no more than this many times.
  long maxRedirects = 3;
  // Size caps on a reply's body: text (GET, POST) and pictures.
  std::size_t maxReplyBytes = kMaxReplyBytes;
  std::size_t maxPictureBytes = std::size_t{4} << 20;
  std::string userAgent = "Gemquad/0.1";
};

// Whether a reply from `from` may send the request on to `to`: the same scheme, host and port
// (so never from https to plain http, nor to another machine), and no user or password in
// `to`. Both are whole addresses.
bool redirectAllowed(const std::string& from, const std::string& to);

class CurlHttpClient final : public HttpClient {
 public:
  using Options = CurlHttpOptions;

  explicit CurlHttpClient(Scheduler& scheduler, Options options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  Id get(const std::string& url, const Fields& query, OnReply done, OnError fail, Binding owner = {}) override;
  Id post(const std::string& url, const Fields& form, OnReply done, OnError fail, Binding owner = {}) override;
  Id loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner = {}) override;
  void cancel(Id id) override;
  std::size_t inFlight() const override;

  // Whether transfers are running, which is when the frame callback has work.
  bool transferring() const { return !transfers_.empty(); }
  // Blocks until a running transfer's connection is ready to move on (or libcurl's own next
  // time-out is due), for at most `timeoutMs`; returns at once when nothing is running. Lets a
  // loop that drives the frames wait for the network instead of spinning.
  void awaitActivity(int timeoutMs);
  const Options& options() const { return options_; }

 private:
  struct Transfer;

  Id start(const std::string& url, std::string body, bool isPost, bool picture, OnReply done, OnError fail,
           Binding owner);
  void poll();
  void finish(Transfer& t, int code);
  // Sends the transfer on to the address its reply redirects to, when the rules allow;
  // otherwise (or when there is no redirect) says why in `why`.
  bool redirect(Transfer& t, long status, std::string& why);
  void report(Id id, bool ok, std::string text, OnReply done, OnError fail, Binding owner);
  void dropTransfer(Id id);

  Scheduler& scheduler_;
  Options options_;
  void* multi_ = nullptr;  // CURLM*
  std::unordered_map<Id, std::unique_ptr<Transfer>> transfers_;
  // Reports handed to the scheduler and not run yet, by request: their scheduler ids.
  HttpReports reports_{scheduler_};
  Id nextId_ = 1;
  Scheduler::Id frame_ = 0;
  Lifetime life_;
};

}  // namespace gq
