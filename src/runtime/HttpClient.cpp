/*
 * Builds encoded queries and form bodies, and tracks the reports of finished requests until they
 * run. HttpReports maps each request id to its scheduler event, so a report can be cancelled by
 * request id.
 */
#include "runtime/HttpClient.h"

#include <algorithm>

namespace gq {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 3);
  for (char ch : s) {
    // Bytes above 127 may be negative as char, which would break the table index below. The UTF-8
    // bytes C3 A9 become %C3%A9, and a space becomes %20, not '+'.
    auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string encodeFields(const Fields& f) {
  std::string out;
  for (const auto& [name, value] : f) {
    if (!out.empty()) out += '&';
    out += percentEncode(name);
    out += '=';
    out += percentEncode(value);
  }
  return out;
}

std::string withQuery(const std::string& url, const Fields& query) {
  if (query.empty()) return url;
  // The fragment stays at the end, where it belongs: "a?x=1#top" + y → "a?x=1&y=2#top".
  std::string::size_type hash = url.find('#');
  // With no '#', `hash` is npos and substr takes the whole address.
  std::string base = url.substr(0, hash);
  std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
  std::string::size_type q = base.find('?');
  if (q == std::string::npos)
    base += '?';
  else if (base.back() != '?' && base.back() != '&')
    base += '&';
  return base + encodeFields(query) + fragment;
}

void HttpReports::post(HttpClient::Id id, bool ok, std::string text, HttpClient::OnReply done,
                       HttpClient::OnError fail, Binding owner) {
  // Reports the scheduler dropped (their owner died) are forgotten here.
  std::erase_if(posted_, [this](const auto& kv) { return !s_.pending(kv.second); });
  posted_[id] = s_.post(
      [this, id, ok, text = std::move(text), onDone = std::move(done), onFail = std::move(fail)] {
        // Erased first: the callback may make requests, cancel others or destroy the client.
        posted_.erase(id);
        // Either callback may be empty, and the report then ends silently. Nothing after the call
        // touches this object, which the callback may have destroyed.
        if (ok) {
          if (onDone) onDone(text);
        } else if (onFail) {
          onFail(text);
        }
      },
      std::move(owner));
}

void HttpReports::cancel(HttpClient::Id id) {
  auto it = posted_.find(id);
  if (it == posted_.end()) return;
  s_.cancel(it->second);
  posted_.erase(it);
}

// Also run by the destructor, because the posted events capture `this`.
void HttpReports::cancelAll() {
  for (const auto& [id, posted] : posted_) s_.cancel(posted);
  posted_.clear();
}

// Asks the scheduler rather than taking the map's size, since entries for dropped reports stay
// until the next post.
std::size_t HttpReports::pending() const {
  return static_cast<std::size_t>(
      std::count_if(posted_.begin(), posted_.end(), [this](const auto& kv) { return s_.pending(kv.second); }));
}

}  // namespace gq
