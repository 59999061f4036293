#pragma once
// Web addresses as the settings give them: scheme, host, port and path, read strictly (a
// character that has no place in a plain address makes it no address), and the rules a
// server's base address must follow.

#include <optional>
#include <string>
#include <string_view>

namespace gq {

struct Address {
  std::string scheme;  // in lower case
  std::string host;    // in lower case; an IPv6 host without its brackets
  int port = 0;        // as written, else the scheme's own (80, 443), else 0
  std::string path;    // from the first '/', or ""
  bool credentials = false;  // a user (and maybe a password) before the host
  bool queryOrFragment = false;
};

// Reads "scheme://[user[:password]@]host[:port][/path][?query][#fragment]"; nothing when it is
// not of that form.
std::optional<Address> parseAddress(std::string_view text);

// Whether the host is this machine: localhost, 127.x.x.x or ::1.
bool isLoopback(const std::string& host);

// Why `text` cannot be the game server's base address, or "" when it can: it must be https (or
// plain http to this machine alone), with a host, and without a user, a password, a query or
// a fragment.
std::string serverBaseProblem(const std::string& text);

}  // namespace gq
