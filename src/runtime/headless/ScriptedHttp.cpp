/*
 * Stands in for a network client by keeping a log of requests and a table of those still
 * unanswered. The three request calls share one path that logs the request, parks its callbacks
 * and then asks the rules. A rule's answer and a manual one go through the same step, which takes
 * the callbacks out of the table and posts a report.
 */
#include "runtime/headless/ScriptedHttp.h"

#include <algorithm>

namespace gq {

ScriptedHttp::ScriptedHttp(Scheduler& scheduler) : scheduler_(scheduler) {}

ScriptedHttp::~ScriptedHttp() = default;

HttpClient::Id ScriptedHttp::get(const std::string& url, const Fields& query, OnReply done, OnError fail,
                                 Binding owner) {
  return record("GET", url, query, false, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id ScriptedHttp::post(const std::string& url, const Fields& form, OnReply done, OnError fail,
                                  Binding owner) {
  return record("POST", url, form, false, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id ScriptedHttp::loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner) {
  return record("GET", url, {}, true, std::move(done), std::move(fail), std::move(owner));
}

HttpClient::Id ScriptedHttp::record(std::string method, const std::string& url, const Fields& fields, bool picture,
                                    OnReply done, OnError fail, Binding owner) {
  Id id = nextId_++;
  requests_.push_back({id, std::move(method), url, fields, picture});
  // Parked before the rules are asked, because answer() accepts only ids it finds here.
  waiting_.emplace(id, Waiting{std::move(done), std::move(fail), std::move(owner)});
  // A copy: a rule may add rules or make requests of its own.
  Request made = requests_.back();
  std::vector<Rule> rules = rules_;
  for (const Rule& rule : rules) {
    if (!rule) continue;
    if (Answer a = rule(made)) {
      answer(id, a->first, std::move(a->second));
      break;
    }
  }
  return id;
}

std::vector<ScriptedHttp::Request> ScriptedHttp::pending() const {
  // Walks the log to keep the order of requests, since the table of waiting ones is unordered.
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (isPending(r.id)) out.push_back(r);
  return out;
}

bool ScriptedHttp::reply(Id id, std::string body) { return answer(id, true, std::move(body)); }

bool ScriptedHttp::fail(Id id, std::string why) { return answer(id, false, std::move(why)); }

bool ScriptedHttp::answer(Id id, bool ok, std::string text) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return false;
  // Taken out before posting, so a second answer to the same id returns false.
  Waiting w = std::move(it->second);
  waiting_.erase(it);
  reports_.post(id, ok, std::move(text), std::move(w.done), std::move(w.fail), std::move(w.owner));
  return true;
}

void ScriptedHttp::cancel(Id id) {
  // The id may be waiting or already answered, so both places are cleared; the log keeps the
  // request.
  waiting_.erase(id);
  reports_.cancel(id);
}

std::size_t ScriptedHttp::inFlight() const { return waiting_.size() + reports_.pending(); }

}  // namespace gq
