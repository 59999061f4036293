/*
 * Turns account, profile and score requests into HTTP calls. Each method builds a path under the
 * base address, packs its arguments as named parameters, hands the callbacks and owner on to the
 * client and returns the client's request id.
 */
#include "network/GameServer.h"

#include <algorithm>
#include <cctype>

#include "util/Text.h"

namespace gq {

GameServer::Id GameServer::registerSocial(const std::string& fbid, const std::string& lang, const std::string& data,
                                          OnReply done, OnError fail, Binding owner) {
  // The language goes out in lower case, so "ES" is sent as "es".
  return http_.post(base_ + "/register", {{"fbid", fbid}, {"app", kApp}, {"lang", lowercase(lang)}, {"data", data}},
                    std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::registerEmail(const std::string& name, const std::string& email, const std::string& country,
                                         const std::string& lang, OnReply done, OnError fail, Binding owner) {
  // Same path as registerSocial(); only the fields tell the two apart, and no profile data is sent
  // here.
  return http_.post(base_ + "/register",
                    {{"name", name}, {"email", email}, {"country", country}, {"app", kApp}, {"lang", lowercase(lang)}},
                    std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::storeProfile(const std::string& keyName, const std::string& keyValue, const std::string& data,
                                        OnReply done, OnError fail, Binding owner) {
  // keyName becomes a field name itself, so it must not clash with "_method" or "data".
  return http_.post(base_ + "/game/" + kApp, {{keyName, keyValue}, {"_method", "PUT"}, {"data", data}}, std::move(done),
                    std::move(fail), std::move(owner));
}

GameServer::Id GameServer::fetchProfile(const std::string& keyName, const std::string& keyValue, OnReply done,
                                        OnError fail, Binding owner) {
  // Uses the path and the form of key that storeProfile() uses, with the key in the query.
  return http_.get(base_ + "/game/" + kApp, {{keyName, keyValue}}, std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::friendsScores(const std::string& userId, OnReply done, OnError fail, Binding owner) {
  // The id goes under the fixed name "userid"; the caller picks no key name here.
  return http_.get(base_ + "/game/" + kApp + "/scores", {{"userid", userId}}, std::move(done), std::move(fail),
                   std::move(owner));
}

}  // namespace gq
