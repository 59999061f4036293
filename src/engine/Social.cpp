#include "engine/Social.h"

namespace gq {

void Social::useFBGrafh(const std::string& path, const std::map<std::string, std::string>& params) {
  if (!isSocial) return;
  requests_.push_back({path, params});
}

}  // namespace gq
