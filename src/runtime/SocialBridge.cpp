/*
 * Plays the social network from a script: requests are recorded in `calls` at once, and log-in and
 * graph requests then report through onReport 300 ms later on the scheduler. A log-in that
 * succeeds sets the token that graph requests need. makeSocialBridge() picks this sandbox or the
 * silent bridge from the settings.
 */
#include "runtime/SocialBridge.h"

#include "runtime/Scheduler.h"
#include "runtime/Settings.h"

namespace gq {

SandboxSocialBridge::SandboxSocialBridge(Scheduler& s, Script script) : s_(s), script_(std::move(script)) {}

SandboxSocialBridge::~SandboxSocialBridge() {
  // The waiting answers hold `this`, so they must not outlive the bridge. Ids that have already
  // fired are still listed; cancelling those does nothing.
  for (auto id : pending_) s_.cancel(id);
}

void SandboxSocialBridge::later(std::function<void()> fn) { pending_.push_back(s_.after(kAnswerMs, std::move(fn))); }

void SandboxSocialBridge::init(const std::string& appId, const std::string&) { calls.push_back({"init", appId, "", {}}); }

void SandboxSocialBridge::login(const std::string& permissions) {
  calls.push_back({"login", permissions, "", {}});
  later([this] {
    if (!onReport) return;
    if (script_.login == "succeed") {
      token_ = "sandbox-token-" + script_.id;
      onReport(Report::LoggedIn, "", {});
    } else {
      onReport(script_.login == "cancel" ? Report::Cancelled : Report::Failed, "", {});
    }
  });
}

void SandboxSocialBridge::graph(const std::string& path, const std::string& method, const Params& params) {
  calls.push_back({"graph", path, method, params});
  later([this, path] {
    if (!onReport) return;
    // The token is looked at when the answer falls due: a request sent right after login() at the
    // same moment is answered second, so it finds the token.
    if (token_.empty() || (path == "me/feed" && script_.feed != "succeed")) {
      onReport(Report::RequestFailed, path, {});
      return;
    }
    // The player is the one person the sandbox knows.
    onReport(Report::Answered, path, {{script_.id, script_.name}});
  });
}

void SandboxSocialBridge::postPhoto(const std::string& asset, const std::string& message) {
  calls.push_back({"photo", asset, "POST", {{"message", message}}});
}

std::unique_ptr<SocialBridge> makeSocialBridge(const Settings& settings, Scheduler& s) {
  const auto& sb = settings.sandbox;
  if (!sb.contains("social") || !sb["social"].is_object()) return std::make_unique<NoSocialBridge>();
  const auto& j = sb["social"];
  SandboxSocialBridge::Script script;
  auto text = [&](const char* key, std::string& out) {
    // A missing or non-text key keeps the script's default, so "social": {} gives a log-in that
    // succeeds.
    if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
  };
  text("login", script.login);
  text("id", script.id);
  text("name", script.name);
  text("feed", script.feed);
  return std::make_unique<SandboxSocialBridge>(s, std::move(script));
}

}  // namespace gq
