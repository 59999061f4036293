#pragma once
// The five operations the game sends, with no HTTP in sight: each takes the request's fields
// and gives a status and the JSON object to answer with. What is checked and what changes:
//  - a sign-up by e-mail makes an account with a fresh code and mails it; an e-mail that has an
//    account already answers "000000" with its id and mails its code again;
//  - a sign-up by social id makes an account (with the profile it carries as the first backup)
//    or answers "000000" with the existing account's id;
//  - a store is kept only for an existing account and only when the profile proves it (its
//    KestoId and validationCode are the account's) and passes the profile check;
//  - a fetch gives the last accepted backup (or a fresh profile of the account when none);
//  - the friends' scores give each linked account's name, photo, best score and level.

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/Mailer.h"
#include "server/Metrics.h"
#include "server/Profile.h"
#include "server/Storage.h"

namespace gq::server {

struct Reply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
};

struct ServiceOptions {
  ProfileLimits profile;
  std::size_t maxFriends = 100;
  std::function<std::int64_t()> nowMs;  // wall clock, Unix milliseconds; the system's by default
};

// The key an e-mail is known by: trimmed, in lower case.
std::string normalizeEmail(const std::string& email);
// The game's own test of an address, plus what a mail header can carry.
bool plausibleEmail(const std::string& email);

class Service {
 public:
  Service(Storage& storage, Mailer& mailer, Metrics& metrics, ServiceOptions options = {});

  Reply registerSocial(const std::string& fbid, const std::string& app, const std::string& lang,
                       const std::string& data);
  Reply registerEmail(const std::string& name, const std::string& email, const std::string& country,
                      const std::string& app, const std::string& lang);
  // keyName is "fbid" or "email".
  Reply store(const std::string& keyName, const std::string& keyValue, const std::string& data);
  Reply fetch(const std::string& keyName, const std::string& keyValue);
  Reply friends(const std::string& userId);

 private:
  std::optional<Account> accountByKey(const std::string& keyName, const std::string& keyValue);
  void mailCode(const Account& a);
  std::int64_t now() const;

  Storage& storage_;
  Mailer& mailer_;
  Metrics& metrics_;
  ServiceOptions options_;
};

}  // namespace gq::server
