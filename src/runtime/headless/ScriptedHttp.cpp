#include "runtime/headless/ScriptedHttp.h"

#include <algorithm>

namespace gq {

ScriptedHttp::ScriptedHttp(Scheduler& scheduler) : scheduler_(scheduler) {}

ScriptedHttp::~ScriptedHttp() {
  for (const auto& [id, posted] : posted_) scheduler_.cancel(posted);
}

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
  prunePosted();
  Id id = nextId_++;
  requests_.push_back({id, std::move(method), url, fields, picture});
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
  Waiting w = std::move(it->second);
  waiting_.erase(it);
  posted_[id] = scheduler_.post(
      [this, id, ok, text = std::move(text), onDone = std::move(w.done), onFail = std::move(w.fail)] {
        // Erased first: the callback may make requests, cancel others or destroy this double.
        posted_.erase(id);
        if (ok) {
          if (onDone) onDone(text);
        } else if (onFail) {
          onFail(text);
        }
      },
      std::move(w.owner));
  return true;
}

void ScriptedHttp::cancel(Id id) {
  waiting_.erase(id);
  auto it = posted_.find(id);
  if (it != posted_.end()) {
    scheduler_.cancel(it->second);
    posted_.erase(it);
  }
}

// A report whose owner died is dropped by the scheduler without running: forget it too.
void ScriptedHttp::prunePosted() {
  std::erase_if(posted_, [this](const auto& kv) { return !scheduler_.pending(kv.second); });
}

std::size_t ScriptedHttp::inFlight() const {
  auto due = std::count_if(posted_.begin(), posted_.end(),
                           [this](const auto& kv) { return scheduler_.pending(kv.second); });
  return waiting_.size() + static_cast<std::size_t>(due);
}

}  // namespace gq
