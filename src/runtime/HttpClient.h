#pragma once
// HTTP for the game: GET with a text reply, POST with a URL-encoded form, and pictures by
// address. Requests never block; their reports (a reply or an error) arrive later, on the
// game's one thread, through the scheduler, and a report whose owner has gone is dropped.
// Fields and query values are encoded here, never pasted into addresses by callers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"

namespace gq {

// Ordered name-value pairs: a form body or the query of an address.
using Fields = std::vector<std::pair<std::string, std::string>>;

class HttpClient {
 public:
  using Id = std::uint64_t;
  // A reply with a 2xx status: its body (text, or a picture's bytes).
  using OnReply = std::function<void(const std::string& body)>;
  // Anything else: a refused or failed connection, a time-out, a non-2xx status, a reply cut
  // short or over the size cap. The text says which, for a developer; players never see it.
  using OnError = std::function<void(const std::string& why)>;

  virtual ~HttpClient() = default;

  // GET `url` with `query` appended (percent-encoded).
  virtual Id get(const std::string& url, const Fields& query, OnReply done, OnError fail, Binding owner = {}) = 0;
  // POST `form` to `url` as application/x-www-form-urlencoded.
  virtual Id post(const std::string& url, const Fields& form, OnReply done, OnError fail, Binding owner = {}) = 0;
  // GET a picture: the reply body is the file's bytes (PNG, JPEG...).
  virtual Id loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner = {}) = 0;
  // Drops a request: neither of its reports will come. Unknown or finished ids are ignored.
  virtual void cancel(Id id) = 0;
  // Requests started and not yet reported.
  virtual std::size_t inFlight() const = 0;
};

// The reports of finished requests, each posted to the scheduler to run as an event of its own;
// shared by the clients so that cancelling, an owner's end and the client's end all drop them
// alike.
class HttpReports {
 public:
  explicit HttpReports(Scheduler& s) : s_(s) {}
  ~HttpReports() { cancelAll(); }
  HttpReports(const HttpReports&) = delete;
  HttpReports& operator=(const HttpReports&) = delete;

  void post(HttpClient::Id id, bool ok, std::string text, HttpClient::OnReply done, HttpClient::OnError fail,
            Binding owner);
  void cancel(HttpClient::Id id);
  void cancelAll();
  // Posted and not yet run (a report whose owner has gone counts until its moment passes).
  std::size_t pending() const;

 private:
  Scheduler& s_;
  std::unordered_map<HttpClient::Id, Scheduler::Id> posted_;
};

// RFC 3986: every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
std::string percentEncode(std::string_view s);
// name=value pairs joined by '&', both sides percent-encoded.
std::string encodeFields(const Fields& f);
// `url` with the fields appended as its query ('?' or '&' as the address already needs).
std::string withQuery(const std::string& url, const Fields& query);

}  // namespace gq
