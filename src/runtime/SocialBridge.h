#pragma once
// The platform's bridge to the social network: log-in with a permission text, graph requests
// (the player's own profile as the answer for "me", posts), a photo post, the access token.
// Reports come on the game clock. Where there is none (the desktop) `supported()` is false. The
// sandbox, enabled by the settings' "sandbox": {"social": {"login": "succeed" | "cancel" |
// "fail", "id": "...", "name": "...", "feed": "succeed" | "fail"}}, answers after a short delay
// as the network would.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gq {

class Scheduler;
struct Settings;

class SocialBridge {
 public:
  struct Person {
    std::string id, name;
  };
  enum class Report { LoggedIn, Cancelled, Failed, Answered, RequestFailed };
  using Params = std::map<std::string, std::string>;

  virtual ~SocialBridge() = default;
  virtual bool supported() const = 0;
  virtual void init(const std::string& appId, const std::string& extra) = 0;
  virtual void login(const std::string& permissions) = 0;
  // A graph request; "me" is answered with the player's own record.
  virtual void graph(const std::string& path, const std::string& method, const Params& params) = 0;
  virtual void postPhoto(const std::string& asset, const std::string& message) = 0;
  virtual std::string token() const = 0;

  // The report, with the request's path and any people the answer lists.
  std::function<void(Report, const std::string& path, const std::vector<Person>& people)> onReport;

  // What reached the bridge, for the harness and the tests.
  struct Call {
    std::string what, path, method;
    Params params;
  };
  std::vector<Call> calls;
};

class NoSocialBridge : public SocialBridge {
 public:
  bool supported() const override { return false; }
  void init(const std::string&, const std::string&) override {}
  void login(const std::string&) override {}
  void graph(const std::string&, const std::string&, const Params&) override {}
  void postPhoto(const std::string&, const std::string&) override {}
  std::string token() const override { return {}; }
};

class SandboxSocialBridge : public SocialBridge {
 public:
  static constexpr double kAnswerMs = 300;
  struct Script {
    std::string login = "succeed", id = "100000000000001", name = "Sandbox Player", feed = "succeed";
  };
  SandboxSocialBridge(Scheduler& s, Script script);
  ~SandboxSocialBridge() override;
  bool supported() const override { return true; }
  void init(const std::string& appId, const std::string& extra) override;
  void login(const std::string& permissions) override;
  void graph(const std::string& path, const std::string& method, const Params& params) override;
  void postPhoto(const std::string& asset, const std::string& message) override;
  std::string token() const override { return token_; }

 private:
  void later(std::function<void()> fn);
  Scheduler& s_;
  Script script_;
  std::string token_;
  std::vector<std::uint64_t> pending_;
};

std::unique_ptr<SocialBridge> makeSocialBridge(const Settings& settings, Scheduler& s);

}  // namespace gq
