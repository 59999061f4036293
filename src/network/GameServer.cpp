/*
 * Turns each account, backup and score operation into one HTTP request and returns its id. Nothing
 * is interpreted here: replies and errors go to the caller's handlers, passed on with the owner
 * binding. The constructor strips trailing slashes from `base_`, so each path can begin with its
 * own.
 */
#include "network/GameServer.h"

#include <algorithm>
#include <cctype>

#include "network/Protocol.h"
#include "util/Text.h"

namespace gq {

using namespace protocol;

GameServer::Id GameServer::registerSocial(const std::string& fbid, const std::string& lang, const std::string& data,
                                          OnReply done, OnError fail, Binding owner) {
  // The language is lowercased here, so callers may pass "ES" or "es" alike.
  return http_.post(base_ + kRegisterPath,
                    {{kFieldFbid, fbid}, {kFieldApp, kApp}, {kFieldLang, lowercase(lang)}, {kFieldData, data}},
                    std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::registerEmail(const std::string& name, const std::string& email, const std::string& country,
                                         const std::string& lang, OnReply done, OnError fail, Binding owner) {
  // Unlike the social registration, this sends no profile data.
  return http_.post(base_ + kRegisterPath,
                    {{kFieldName, name},
                     {kFieldEmail, email},
                     {kFieldCountry, country},
                     {kFieldApp, kApp},
                     {kFieldLang, lowercase(lang)}},
                    std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::storeProfile(const std::string& keyName, const std::string& keyValue, const std::string& data,
                                        OnReply done, OnError fail, Binding owner) {
  // Sent as a POST whose `_method` field says PUT. `base_` must come first in the sum: the paths
  // are plain character pointers, which cannot be added to each other.
  return http_.post(base_ + kGamePath + kApp, {{keyName, keyValue}, {kFieldMethod, kMethodPut}, {kFieldData, data}},
                    std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::fetchProfile(const std::string& keyName, const std::string& keyValue, OnReply done,
                                        OnError fail, Binding owner) {
  // Uses the same path as `storeProfile`, so the key pair must be the one the profile was stored
  // under.
  return http_.get(base_ + kGamePath + kApp, {{keyName, keyValue}}, std::move(done), std::move(fail), std::move(owner));
}

GameServer::Id GameServer::friendsScores(const std::string& userId, OnReply done, OnError fail, Binding owner) {
  return http_.get(base_ + kGamePath + kApp + kScoresPath, {{kFieldUserId, userId}}, std::move(done), std::move(fail),
                   std::move(owner));
}

}  // namespace gq
