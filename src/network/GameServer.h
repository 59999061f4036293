#pragma once
// The studio's game server: accounts, the profile's backup and friends' scores. Paths are
// under one base address from the settings; every reply is a JSON object, read by the caller.
// The paths, fields and values the server knows are in network/Protocol.h.

#include <string>

#include "runtime/HttpClient.h"

namespace gq {

class GameServer {
 public:
  GameServer(HttpClient& http, std::string base) : http_(http), base_(std::move(base)) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
  }

  using OnReply = HttpClient::OnReply;
  using OnError = HttpClient::OnError;
  using Id = HttpClient::Id;

  // POST /register with the social id, the language and the whole profile.
  Id registerSocial(const std::string& fbid, const std::string& lang, const std::string& data, OnReply done,
                    OnError fail, Binding owner = {});
  // POST /register with the details the player typed.
  Id registerEmail(const std::string& name, const std::string& email, const std::string& country,
                   const std::string& lang, OnReply done, OnError fail, Binding owner = {});
  // POST /game/gemquadcd, as a PUT, of the profile under its key (`fbid` or `email`).
  Id storeProfile(const std::string& keyName, const std::string& keyValue, const std::string& data, OnReply done,
                  OnError fail, Binding owner = {});
  // GET /game/gemquadcd?<key>=<value>.
  Id fetchProfile(const std::string& keyName, const std::string& keyValue, OnReply done, OnError fail,
                  Binding owner = {});
  // GET /game/gemquadcd/scores?userid=<account id>.
  Id friendsScores(const std::string& userId, OnReply done, OnError fail, Binding owner = {});

  const std::string& base() const { return base_; }

 private:
  HttpClient& http_;
  std::string base_;
};

}  // namespace gq
