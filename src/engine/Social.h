#pragma once
// The bridge to the social network: log-in, the player's own profile, the share of a level-up.
// Where the platform has no bridge (the desktop today) `isSocial` is false and nothing may be
// asked of it.

#include <map>
#include <string>
#include <vector>

#include "events/GameEvents.h"

namespace gq {

class Gemquad;

class Social : public GameEvents {
 public:
  explicit Social(Gemquad* owner) : padre(owner) {}
  Gemquad* const padre;

  bool isSocial = false;

  std::string FBToken() const { return token_; }
  // A graph request on `path`, posted with these parameters.
  void useFBGrafh(const std::string& path, const std::map<std::string, std::string>& params);
  // What the last requests asked, for the harness and the tests.
  struct Request {
    std::string path;
    std::map<std::string, std::string> params;
  };
  const std::vector<Request>& requests() const { return requests_; }

 private:
  std::string token_;
  std::vector<Request> requests_;
};

}  // namespace gq
