#pragma once
// `gemquad-server admin ...`: the operator's commands on the database, for support and for a
// player's right to their data (show, export, delete), friend links and a code mailed again.

#include <ostream>
#include <string>
#include <vector>

#include "server/Storage.h"

namespace gq::server {

// args: everything after "admin". Returns the process's exit status.
int runAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gq::server
