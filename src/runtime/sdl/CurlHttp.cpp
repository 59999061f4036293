/*
 * Runs HTTP requests over libcurl without blocking. Each request becomes a transfer on one shared
 * multi handle; a frame callback pushes the transfers on, picks up those that ended and either
 * sends them to a redirect's address or turns them into a report. Callers' handlers are not called
 * from here directly: success and failure alike, even a failure to start, go through the posted
 * reports. A request is therefore held first among the running transfers and then among the
 * pending reports, and cancelling has to look in both.
 */
#include "runtime/sdl/CurlHttp.h"

#include "runtime/sdl/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace gq {

namespace {
// The library, once a caller has made sure that it is there.
const CurlApi& lib() { return *curlApi(); }
}  // namespace

// One running request with all the memory its easy handle points into: the form body, the error
// buffer and the header list. It is held by unique_ptr, so its address stays the same when the map
// rehashes; libcurl keeps that address as private data and as the write callback's argument.
struct CurlHttpClient::Transfer {
  Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url;    // where the request goes now, after the redirects so far
  bool isPost = false;
  int hops = 0;       // redirects followed
  std::string body;   // a POST's form: libcurl reads it in place, so it lives here
  std::string reply;
  // Most bytes `reply` may hold; the write callback keeps reply.size() <= cap.
  std::size_t cap = 0;
  bool tooLarge = false;
  OnReply done;
  OnError fail;
  Binding owner;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The handle goes before the header list, since it refers to the list without owning it.
    if (easy) lib().easy_cleanup(easy);
    if (headers) lib().slist_free_all(headers);
  }
};

namespace {


// Turns a libcurl result into the text handed to the caller, with libcurl's own detail after a
// colon when the error buffer holds any. Codes without a wording here fall back on libcurl's
// standard text.
std::string describe(CURLcode code, const char* detail) {
  std::string what;
  switch (code) {
    case CURLE_COULDNT_CONNECT: what = "could not connect"; break;
    case CURLE_COULDNT_RESOLVE_HOST: what = "unknown host"; break;
    case CURLE_OPERATION_TIMEDOUT: what = "timed out"; break;
    case CURLE_PARTIAL_FILE: what = "reply cut short"; break;
    case CURLE_GOT_NOTHING: what = "empty reply"; break;
    case CURLE_TOO_MANY_REDIRECTS: what = "too many redirects"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: what = "address not allowed"; break;
    default: what = lib().easy_strerror(code); break;
  }
  if (detail && *detail) what += std::string(": ") + detail;
  return what;
}

// What decides where a request goes, as libcurl itself reads the address.
struct Origin {
  bool ok = false;
  std::string scheme, host, port;
  bool credentials = false;
};

// Splits an address with libcurl's own parser, so that the comparison and the later request agree
// on what the host is. `ok` stays false unless scheme, host and port were all found, and
// redirectAllowed() refuses such an address.
Origin originOf(const std::string& url) {
  Origin o;
  if (!curlApi()) return o;
  CURLU* u = lib().url();
  if (!u) return o;
  if (lib().url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    // Copies one part out and gives libcurl's string back through libcurl's own free. False means
    // that the address has no such part.
    auto part = [u](CURLUPart which, unsigned flags, std::string& out) {
      char* v = nullptr;
      if (lib().url_get(u, which, &v, flags) != CURLUE_OK || !v) return false;
      out = v;
      lib().free(v);
      return true;
    };
    std::string user, password;
    o.credentials = part(CURLUPART_USER, 0, user) || part(CURLUPART_PASSWORD, 0, password);
    // CURLU_DEFAULT_PORT fills in the scheme's port when none is written, so an https address
    // without a port equals the same one with 443.
    o.ok = part(CURLUPART_SCHEME, 0, o.scheme) && part(CURLUPART_HOST, 0, o.host) &&
           part(CURLUPART_PORT, CURLU_DEFAULT_PORT, o.port);
    auto lower = [](std::string& t) {
      std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    };
    // Scheme and host are case-insensitive, and redirectAllowed() compares them as plain strings.
    lower(o.scheme);
    lower(o.host);
  }
  lib().url_cleanup(u);
  return o;
}

}  // namespace

bool redirectAllowed(const std::string& from, const std::string& to) {
  Origin a = originOf(from), b = originOf(to);
  return a.ok && b.ok && !b.credentials && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

CurlHttpClient::CurlHttpClient(Scheduler& scheduler, Options options)
    : scheduler_(scheduler), options_(std::move(options)) {
  // libcurl (and its TLS library) starts with the first request: a game that stays offline
  // never pays for it at start-up.
  frame_ = scheduler_.onFrame([this] { poll(); }, life_.token(), [this] { return transferring(); });
}

CurlHttpClient::~CurlHttpClient() {
  // The frame callback goes first, so that no poll() can reach the transfers being torn down. Then
  // each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
  // last, the order libcurl asks for.
  scheduler_.cancel(frame_);
  reports_.cancelAll();
  for (auto& [id, t] : transfers_)
    if (multi_) lib().multi_remove_handle(multi_, t->easy);
  transfers_.clear();
  if (multi_) lib().multi_cleanup(multi_);
}

HttpClient::Id CurlHttpClient::get(const std::string& url, const Fields& query, OnReply done, OnError fail,
                                   Binding owner) {
  return start(withQuery(url, query), {}, false, false, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id CurlHttpClient::post(const std::string& url, const Fields& form, OnReply done, OnError fail,
                                    Binding owner) {
  return start(url, encodeFields(form), true, false, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id CurlHttpClient::loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner) {
  return start(url, {}, false, true, std::move(done), std::move(fail), std::move(owner));
}

// Sets up one transfer and hands it to the multi handle. An id is returned in every case: when
// set-up fails, the failure is posted as a report under that id. `done`, `fail` and `owner` move
// into the transfer only at the end, so that each early return still has them to give to report().
HttpClient::Id CurlHttpClient::start(const std::string& url, std::string body, bool isPost, bool picture,
                                     OnReply done, OnError fail, Binding owner) {
  Id id = nextId_++;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->url = url;
  t->isPost = isPost;
  t->body = std::move(body);
  t->cap = picture ? options_.maxPictureBytes : options_.maxReplyBytes;
  if (!curlApi()) {
    report(id, false, "no network: " + curlMissing(), std::move(done), std::move(fail), std::move(owner));
    return id;
  }
  // A user or a password in an address would go to whoever answers there.
  if (originOf(url).credentials) {
    report(id, false, "address not allowed: it holds a user or a password", std::move(done), std::move(fail),
           std::move(owner));
    return id;
  }
  if (!multi_) multi_ = lib().multi_init();
  t->easy = multi_ ? lib().easy_init() : nullptr;
  if (!t->easy) {
    report(id, false, "could not start a transfer", std::move(done), std::move(fail), std::move(owner));
    return id;
  }
  CURL* e = t->easy;
  bool ok = lib().easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && lib().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  if (!ok) {
    report(id, false, "bad address: " + url, std::move(done), std::move(fail), std::move(owner));
    return id;
  }
  // Lets poll() get from a finished easy handle back to its Transfer.
  lib().easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(t.get()));
  lib().easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  lib().easy_setopt(e, CURLOPT_NOPROGRESS, 1L);
  lib().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  lib().easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  // Redirects are followed here, one by one, each checked against the rules (redirect()).
  lib().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  lib().easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());
  // Keeps what arrives until the cap is passed, then stops the transfer (a short count is an
  // error for libcurl, CURLE_WRITE_ERROR, told apart by `tooLarge`).
  curl_write_callback onData = [](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
    auto* tr = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // The subtraction cannot wrap, as the reply never exceeds the cap. With a cap of 10 and 8
    // bytes held, 2 more are kept, while 3 set `tooLarge` and none of them is stored.
    if (n > tr->cap - tr->reply.size()) {
      tr->tooLarge = true;
      return 0;
    }
    tr->reply.append(data, n);
    return n;
  };
  lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
  lib().easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
  // A promised length over the cap is refused before any of the body is read.
  lib().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  if (isPost) {
    t->headers = lib().slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
    // No "Expect: 100-continue" round trip for big forms.
    t->headers = lib().slist_append(t->headers, "Expect:");
    lib().easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    lib().easy_setopt(e, CURLOPT_POST, 1L);
    // The size is given explicitly, so libcurl does not measure the body with strlen and a zero
    // byte would not cut it short.
    lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    lib().easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
  } else {
    lib().easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (lib().multi_add_handle(multi_, e) != CURLM_OK) {
    report(id, false, "could not start a transfer", std::move(done), std::move(fail), std::move(owner));
    return id;
  }
  t->done = std::move(done);
  t->fail = std::move(fail);
  t->owner = std::move(owner);
  transfers_.emplace(id, std::move(t));
  return id;
}

void CurlHttpClient::awaitActivity(int timeoutMs) {
  // With nothing to wait for, it returns at once rather than sleeping out the time-out.
  if (transfers_.empty() || !multi_ || timeoutMs <= 0) return;
  int ready = 0;
  lib().multi_wait(multi_, nullptr, 0, timeoutMs, &ready);
}

// Moves every transfer on by what is possible now, then drains the queue of finished ones. A
// transfer redirected inside the loop is back on the multi handle but makes no progress until the
// next poll().
void CurlHttpClient::poll() {
  if (transfers_.empty()) return;
  int running = 0;
  lib().multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* m = lib().multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    // The message belongs to the handle: read it before the handle goes.
    CURL* e = m->easy_handle;
    CURLcode code = m->data.result;
    char* p = nullptr;
    lib().easy_getinfo(e, CURLINFO_PRIVATE, &p);
    if (auto* t = reinterpret_cast<Transfer*>(p)) finish(*t, code);
  }
}

// Ends a transfer with one report, or returns without any when redirect() has sent it on. Only a
// 2xx status counts as success and hands over the body.
void CurlHttpClient::finish(Transfer& t, int result) {
  auto code = static_cast<CURLcode>(result);
  bool ok = false;
  std::string text;
  // Tested before the general error: a reply stopped by the write callback arrives as a write
  // error, which would hide the real reason. The other code comes when the announced length is
  // already over the cap.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    text = "reply too large (over " + std::to_string(t.cap) + " bytes)";
  } else if (code != CURLE_OK) {
    text = describe(code, t.error);
  } else {
    long status = 0;
    lib().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    ok = status >= 200 && status < 300;
    std::string refused;
    if (ok)
      text = std::move(t.reply);
    else if (status >= 300 && status < 400 && redirect(t, status, refused))
      return;  // on its way to the new address
    else
      text = refused.empty() ? "HTTP status " + std::to_string(status) : refused;
  }
  // The id is copied because dropTransfer() destroys `t`; the report takes the text and handlers
  // out of it before that.
  Id id = t.id;
  report(id, ok, std::move(text), std::move(t.done), std::move(t.fail), std::move(t.owner));
  dropTransfer(id);
}

bool CurlHttpClient::redirect(Transfer& t, long status, std::string& why) {
  char* location = nullptr;
  lib().easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
  if (!location || !*location) return false;
  // Copied at once, since the string belongs to the easy handle, which is about to be reused.
  const std::string to = location;
  // `hops` counts the redirects already followed: with a limit of 3, the fourth is refused.
  if (t.hops >= options_.maxRedirects) {
    why = "too many redirects";
    return false;
  }
  if (!redirectAllowed(t.url, to)) {
    why = "redirect not allowed: from " + t.url + " to " + to;
    return false;
  }
  ++t.hops;
  // A finished handle does not run again while it stays in the multi handle; taking it out and
  // adding it back starts the new request.
  lib().multi_remove_handle(multi_, t.easy);
  lib().easy_setopt(t.easy, CURLOPT_URL, to.c_str());
  // As libcurl and browsers do: after 301, 302 and 303 a form is not sent again, the request
  // becomes a GET; 307 and 308 repeat it as it was.
  if (t.isPost && status != 307 && status != 308) {
    t.isPost = false;
    // Drops the form's content type from the GET. The list itself stays in `headers` until the
    // Transfer is destroyed.
    lib().easy_setopt(t.easy, CURLOPT_HTTPHEADER, nullptr);
    lib().easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
  }
  t.url = to;
  // Clears what the redirecting reply left behind, so its body neither precedes the final one nor
  // counts towards the cap.
  t.reply.clear();
  t.tooLarge = false;
  t.error[0] = '\0';
  if (lib().multi_add_handle(multi_, t.easy) != CURLM_OK) {
    why = "could not follow a redirect";
    return false;
  }
  return true;
}

void CurlHttpClient::report(Id id, bool ok, std::string text, OnReply done, OnError fail, Binding owner) {
  reports_.post(id, ok, std::move(text), std::move(done), std::move(fail), std::move(owner));
}

// Takes a running transfer off the multi handle before erasing it, as erasing cleans up the easy
// handle. An id that is not running is ignored, so cancel() can call this for a request whose
// report is already posted.
void CurlHttpClient::dropTransfer(Id id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  lib().multi_remove_handle(multi_, it->second->easy);
  transfers_.erase(it);
}

void CurlHttpClient::cancel(Id id) {
  dropTransfer(id);
  reports_.cancel(id);
}

// A finished request still counts until its report is no longer pending.
std::size_t CurlHttpClient::inFlight() const { return transfers_.size() + reports_.pending(); }

}  // namespace gq
