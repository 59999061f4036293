#pragma once
// HTTP without a network, for tests and headless runs. Every request is recorded; it is
// answered either by the test (reply / fail) or by rules set up front (onRequest), and the
// report then comes through the scheduler exactly as the real client's does: posted, as an
// event of its own, dropped when its owner has gone, never after cancel().
//
// With no rule answering it, a request stays pending for ever, as on a network that never
// answers: nothing times out here.
//
// The scheduler must outlive the double; destroying the double drops every report still due.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/HttpClient.h"
#include "runtime/Scheduler.h"

namespace gq {

class ScriptedHttp final : public HttpClient {
 public:
  struct Request {
    Id id;
    std::string method;  // "GET" or "POST" (pictures are GETs)
    std::string url;     // as the caller gave it, without the query
    Fields fields;       // the query of a GET, the form of a POST
    bool picture;
  };
  // {true, body}: a reply; {false, why}: an error; nullopt: not this rule's business.
  using Answer = std::optional<std::pair<bool, std::string>>;
  using Rule = std::function<Answer(const Request&)>;

  explicit ScriptedHttp(Scheduler& scheduler);
  ~ScriptedHttp() override;
  ScriptedHttp(const ScriptedHttp&) = delete;
  ScriptedHttp& operator=(const ScriptedHttp&) = delete;

  Id get(const std::string& url, const Fields& query, OnReply done, OnError fail, Binding owner = {}) override;
  Id post(const std::string& url, const Fields& form, OnReply done, OnError fail, Binding owner = {}) override;
  Id loadPicture(const std::string& url, OnReply done, OnError fail, Binding owner = {}) override;
  void cancel(Id id) override;
  // Pending requests plus answered ones whose report has not run yet.
  std::size_t inFlight() const override;

  // Every request made, in order, answered or not.
  const std::vector<Request>& requests() const { return requests_; }
  // The requests still waiting for an answer, in order.
  std::vector<Request> pending() const;
  bool isPending(Id id) const { return waiting_.count(id) != 0; }

  // Answers a pending request: the report is posted to the scheduler. False (and nothing
  // happens) when `id` is not pending: unknown, answered already or cancelled.
  bool reply(Id id, std::string body);
  bool fail(Id id, std::string why);

  // Adds a rule, asked about every later request at the moment it is made. Rules are asked in
  // the order they were added; the first that answers decides, and its answer is posted at
  // once. A request no rule answers stays pending.
  void onRequest(Rule rule) { rules_.push_back(std::move(rule)); }
  void clearRules() { rules_.clear(); }

 private:
  struct Waiting {
    OnReply done;
    OnError fail;
    Binding owner;
  };

  Id record(std::string method, const std::string& url, const Fields& fields, bool picture, OnReply done,
            OnError fail, Binding owner);
  bool answer(Id id, bool ok, std::string text);

  Scheduler& scheduler_;
  std::vector<Request> requests_;
  std::vector<Rule> rules_;
  std::unordered_map<Id, Waiting> waiting_;
  HttpReports reports_{scheduler_};
  Id nextId_ = 1;
};

}  // namespace gq
