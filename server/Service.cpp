/*
 * Checks the fields of each game request, calls the storage and the mailer, and builds a status
 * with a JSON body. Sign-ups build a draft account with a new id and code and let the storage
 * decide whether the key is taken, so there is no separate lookup first. Storing and fetching find
 * the account through accountByKey, which applies the same key checks as sign-up. Refusals come
 * before anything is written. A StorageError is not caught here and reaches the caller.
 */
#include "server/Service.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "network/Protocol.h"
#include "server/Log.h"
#include "server/Random.h"

namespace gq::server {

using nlohmann::json;
using namespace gq::protocol;

namespace {

Reply refuse(int status, const char* reason) { return {status, json{{kReplySuccess, false}, {"error", reason}}}; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Printable text of 1..max bytes with no control characters (UTF-8 passes).
bool plainText(const std::string& s, std::size_t max) {
  if (s.empty() || s.size() > max) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and fail
    // the first test.
    auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7f;
  });
}

// An empty code passes, so lang may be left empty at sign-up.
bool languageCode(const std::string& s) {
  return s.size() <= 8 && std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool socialId(const std::string& s) {
  return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  });
}

}  // namespace

std::string normalizeEmail(const std::string& email) {
  auto b = email.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  auto e = email.find_last_not_of(" \t");
  std::string s = email.substr(b, e - b + 1);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool plausibleEmail(const std::string& email) {
  // plainText also refuses CR and LF, which would end a mail header line.
  if (email.size() > 254 || !plainText(email, 254)) return false;
  if (email.find_first_of(" <>\",;") != std::string::npos) return false;
  auto at = email.find('@');
  if (at == std::string::npos || at == 0) return false;
  auto dot = email.find('.');
  return dot != std::string::npos && dot > at && email.back() != '.';
}

Service::Service(Storage& storage, Mailer& mailer, Metrics& metrics, ServiceOptions options)
    : storage_(storage), mailer_(mailer), metrics_(metrics), options_(std::move(options)) {}

std::int64_t Service::now() const {
  if (options_.nowMs) return options_.nowMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A failed send is counted and logged but does not change the reply: the account exists by now,
// and signing up again mails the same code.
void Service::mailCode(const Account& a) {
  if (mailer_.send({a.email, a.name, a.code})) {
    metrics_.count("mails_sent");
  } else {
    metrics_.count("mails_failed");
    logEvent(LogLevel::Warn, "mail_not_sent", {{"account", a.id}});
  }
}

Reply Service::registerEmail(const std::string& name, const std::string& email, const std::string& country,
                             const std::string& app, const std::string& lang) {
  if (app != kApp) return refuse(400, "unknown app");
  const std::string key = normalizeEmail(email);
  if (!plausibleEmail(key) || !plainText(name, 100) || !plainText(country, 100) || !languageCode(lang))
    return refuse(400, "bad sign-up fields");
  Account draft;
  draft.id = newAccountId();
  draft.code = newCode();
  draft.email = key;
  draft.name = name;
  draft.country = country;
  draft.lang = lang;
  draft.createdMs = now();
  Storage::Created made = storage_.createByEmail(draft);
  // made.account is what the storage holds: for an e-mail already known it carries the old code,
  // and the draft's id and code are dropped.
  mailCode(made.account);
  if (made.created) {
    metrics_.count("accounts_created");
    logEvent(LogLevel::Info, "account_created", {{"account", made.account.id}, {"by", "email"}});
    return {200, json{{kReplySuccess, true}, {kReplyCode, made.account.code}, {kReplyUser, made.account.id}}};
  }
  logEvent(LogLevel::Info, "account_met", {{"account", made.account.id}, {"by", "email"}});
  return {200, json{{kReplySuccess, true}, {kReplyCode, kExistingAccount}, {kReplyUser, made.account.id}}};
}

Reply Service::registerSocial(const std::string& fbid, const std::string& app, const std::string& lang,
                              const std::string& data) {
  if (app != kApp) return refuse(400, "unknown app");
  if (!socialId(fbid) || !languageCode(lang)) return refuse(400, "bad sign-up fields");
  std::optional<json> profile;
  if (!data.empty()) {
    // Checked before the account is made, so a bad profile leaves no account behind.
    CheckedProfile p = checkProfile(data, options_.profile);
    if (!p) {
      metrics_.count("profiles_refused");
      return refuse(400, "bad profile");
    }
    profile = std::move(p.record);
  }
  Account draft;
  draft.id = newAccountId();
  draft.code = newCode();
  draft.fbid = fbid;
  draft.lang = lang;
  draft.createdMs = now();
  std::optional<Backup> initial;
  if (profile) {
    json& r = *profile;
    // The draft's identity replaces whatever the profile carried, so a later store of this record
    // passes the KestoId and validationCode test.
    r["KestoId"] = draft.id;
    r["validationCode"] = draft.code;
    r["FBId"] = fbid;
    r["validated"] = true;
    initial = Backup{r.dump(), u32Field(r, "maxPoints", 0), u32Field(r, "level", 1), draft.createdMs};
  }
  Storage::Created made = storage_.createBySocial(draft, initial);
  if (made.created) {
    metrics_.count("accounts_created");
    logEvent(LogLevel::Info, "account_created", {{"account", made.account.id}, {"by", "social"}});
    return {200, json{{kReplySuccess, true}, {kReplyCode, made.account.code}, {kReplyUser, made.account.id}}};
  }
  logEvent(LogLevel::Info, "account_met", {{"account", made.account.id}, {"by", "social"}});
  return {200, json{{kReplySuccess, true}, {kReplyCode, kExistingAccount}, {kReplyUser, made.account.id}}};
}

// A malformed key, like an unknown key name, gives nullopt without asking the storage, so callers
// answer 404 as for a missing account.
std::optional<Account> Service::accountByKey(const std::string& keyName, const std::string& keyValue) {
  if (keyName == kFieldFbid) return socialId(keyValue) ? storage_.byFbid(keyValue) : std::nullopt;
  if (keyName == kFieldEmail) {
    std::string key = normalizeEmail(keyValue);
    return plausibleEmail(key) ? storage_.byEmail(key) : std::nullopt;
  }
  return std::nullopt;
}

Reply Service::store(const std::string& keyName, const std::string& keyValue, const std::string& data) {
  std::optional<Account> a = accountByKey(keyName, keyValue);
  if (!a) {
    metrics_.count("stores_refused");
    return refuse(404, "no such account");
  }
  CheckedProfile p = checkProfile(data, options_.profile);
  if (!p) {
    metrics_.count("stores_refused");
    metrics_.count("profiles_refused");
    return refuse(400, "bad profile");
  }
  const json& r = p.record;
  auto text = [&](const char* k) {
    auto it = r.find(k);
    return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // The id must match exactly, the code in any letter case. A missing or non-string field reads as
  // "", which equals no generated id or code.
  if (text("KestoId") != a->id || upper(text("validationCode")) != upper(a->code)) {
    metrics_.count("stores_refused");
    logEvent(LogLevel::Info, "store_unproven", {{"account", a->id}});
    return refuse(403, "the profile does not prove the account");
  }
  // maxPoints and level are copied out of the JSON so the storage can rank friends without parsing
  // profiles.
  storage_.putBackup(a->id, {r.dump(), u32Field(r, "maxPoints", 0), u32Field(r, "level", 1), now()});
  metrics_.count("stores_accepted");
  return {200, json{{kReplySuccess, true}}};
}

Reply Service::fetch(const std::string& keyName, const std::string& keyValue) {
  std::optional<Account> a = accountByKey(keyName, keyValue);
  if (!a) return refuse(404, "no such account");
  json record;
  if (std::optional<Backup> b = storage_.backup(a->id)) {
    // With false as the last argument, parse returns a discarded value instead of throwing on bad
    // text. That is not an object, nor is the null record of an account without a backup, so both
    // get the default profile below.
    record = json::parse(b->profile, nullptr, false);
  }
  if (!record.is_object()) {
    // Nothing backed up yet: the account as a new player's profile.
    record = defaultProfile();
    record["KestoId"] = a->id;
    record["validationCode"] = a->code;
    record["email"] = a->email;
    record["FBId"] = a->fbid;
    // True only for an account with a social id, in line with registerSocial, which sets it in the
    // profile it stores.
    record["validated"] = !a->fbid.empty();
    if (!a->lang.empty()) record["language"] = a->lang;
  }
  return {200, json{{kReplySuccess, true}, {kReplyData, std::move(record)}}};
}

Reply Service::friends(const std::string& userId) {
  // userId is the account id a sign-up answers with, not an e-mail or social id.
  std::optional<Account> a = storage_.byId(userId);
  if (!a) return refuse(404, "no such account");
  json rows = json::array();
  for (const FriendRow& f : storage_.friends(a->id, options_.maxFriends))
    rows.push_back(json{{kFriendName, f.name}, {kFriendFbid, f.fbid}, {kFriendPicture, f.picture},
                        {kFriendScore, f.score}, {kFriendLevel, f.level}});
  return {200, json{{kReplySuccess, true},
                    {kReplyData, std::move(rows)},
                    {kReplyUser, json{{kFriendName, a->name}, {kFriendPicture, a->picture}}}}};
}

}  // namespace gq::server
