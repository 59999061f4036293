/*
 * Runs HTTP requests through emscripten's fetch and reports each outcome through the scheduler.
 * The public calls all go through start, which keeps a heap-allocated Request in running_ and
 * hands its pointer to the fetch as userData. The static callbacks get it back from there and pass
 * the result to finish, which moves the caller's handlers into reports_ and deletes the Request.
 * An id is therefore first in running_, then in reports_, and cancel looks in both.
 */
#include "runtime/web/WebHttp.h"

#include <emscripten/fetch.h>

#include <cstring>

#include "runtime/web/WebLoop.h"

namespace gq {

WebHttpClient::WebHttpClient(Scheduler& scheduler, Options options) : scheduler_(scheduler), options_(options) {}

WebHttpClient::~WebHttpClient() {
  for (auto& [id, r] : running_) {
    // Closing a fetch that is still running aborts it: neither callback comes.
    if (r->fetch) emscripten_fetch_close(r->fetch);
    delete r;
  }
  running_.clear();
  reports_.cancelAll();
}

HttpClient::Id WebHttpClient::get(const std::string& url, const Fields& query, OnReply done, OnError fail,
                                  Binding owner) {
  return start(withQuery(url, query), {}, false, false, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id WebHttpClient::post(const std::string& url, const Fields& form, OnReply done, OnError fail,
                                   Binding owner) {
  return start(url, encodeFields(form), true, false, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id WebHttpClient::loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner) {
  return start(url, {}, false, true, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id WebHttpClient::start(const std::string& url, std::string body, bool isPost, bool picture,
                                    OnReply done, OnError fail, Binding owner) {
  Id id = nextId_++;
  // The scheme must stand at the very start, in small letters. Other addresses start no fetch, but
  // the caller still gets an id and hears of the failure through reports_.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    reports_.post(id, false, "bad address: " + url, std::move(done), std::move(fail), std::move(owner));
    return id;
  }
  auto* r = new Request{this, id, picture, std::move(body), std::move(done), std::move(fail), std::move(owner)};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, isPost ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = options_.timeoutMs;
  attr.userData = r;
  attr.onsuccess = &WebHttpClient::succeeded;
  attr.onerror = &WebHttpClient::failed;
  static const char* formHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  if (isPost) {
    attr.requestHeaders = formHeaders;
    // The fetch reads the body through this pointer, so it points into the Request's own string,
    // which lives until finish or cancel deletes it.
    attr.requestData = r->body.data();
    attr.requestDataSize = r->body.size();
  }
  running_[id] = r;
  r->fetch = emscripten_fetch(&attr, url.c_str());
  if (!r->fetch) finish(r, false, "could not start a request");
  return id;
}

void WebHttpClient::succeeded(emscripten_fetch_t* f) {
  auto* r = static_cast<Request*>(f->userData);
  const std::size_t cap = r->picture ? r->client->options_.maxPictureBytes : r->client->options_.maxReplyBytes;
  // A reply of exactly the cap passes: with the default picture cap of 4194304 bytes, 4194305 is
  // the first size refused.
  if (f->numBytes > cap) {
    r->client->finish(r, false, "reply over the size cap");
    return;
  }
  // The bytes are copied out here because finish closes the fetch, which frees its data.
  r->client->finish(r, true, std::string(f->data, static_cast<std::size_t>(f->numBytes)));
}

void WebHttpClient::failed(emscripten_fetch_t* f) {
  auto* r = static_cast<Request*>(f->userData);
  // Status 0: refused, unreachable, blocked by the browser (CORS) or timed out.
  std::string why = f->status == 0 ? "no reply (refused, unreachable, not allowed or timed out)"
                                   : "HTTP status " + std::to_string(f->status);
  r->client->finish(r, false, why);
}

void WebHttpClient::finish(Request* r, bool ok, std::string text) {
  running_.erase(r->id);
  if (r->fetch) emscripten_fetch_close(r->fetch);
  // The handlers and owner are moved out before the Request holding them is deleted.
  reports_.post(r->id, ok, std::move(text), std::move(r->done), std::move(r->fail), std::move(r->owner));
  delete r;
  // A paused loop runs no frames, so without this the posted report could wait for some other
  // event.
  webWake();
}

void WebHttpClient::cancel(Id id) {
  if (auto it = running_.find(id); it != running_.end()) {
    Request* r = it->second;
    running_.erase(it);
    if (r->fetch) emscripten_fetch_close(r->fetch);
    delete r;
  }
  reports_.cancel(id);
}

}  // namespace gq
