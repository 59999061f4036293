/*
 * Takes web addresses apart and judges whether one can be a server's base. parseAddress cuts the
 * text into views, from the scheme to the path, and gives nullopt at the first part that breaks
 * its form. serverBaseProblem starts from that result and returns the first rule the address
 * fails. isLoopback settles the one case in which plain http passes.
 */
#include "runtime/Address.h"

#include <algorithm>
#include <cctype>

namespace gq {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// An empty view fails too, so an empty host or port is refused without a check of its own.
bool all(std::string_view s, bool (*ok)(unsigned char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [ok](char c) { return ok(static_cast<unsigned char>(c)); });
}

bool nameChar(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }
bool v6Char(unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }
bool digit(unsigned char c) { return std::isdigit(c) != 0; }

}  // namespace

std::optional<Address> parseAddress(std::string_view text) {
  Address a;
  const auto sep = text.find("://");
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  std::string_view scheme = text.substr(0, sep);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
      !all(scheme, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return std::nullopt;
  a.scheme = lower(scheme);
  // The cast matters: where char is signed, bytes from 0x80 up would be negative and so refused
  // here.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\') return std::nullopt;

  std::string_view rest = text.substr(sep + 3);
  std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, end), after = rest.substr(end);
  // The last '@' divides, so "a@b@host" has the host "host". An '@' in the path is out of reach,
  // as the authority was cut off first.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    a.credentials = true;
    authority = authority.substr(at + 1);
  }
  std::string_view host, port;
  if (!authority.empty() && authority[0] == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // In "[::1]:8080" `close` is 4, so the host is the three characters "::1" and the tail is
    // ":8080".
    host = authority.substr(1, close - 1);
    if (!all(host, v6Char)) return std::nullopt;
    std::string_view tail = authority.substr(close + 1);
    if (!tail.empty()) {
      if (tail[0] != ':') return std::nullopt;
      port = tail.substr(1);
    }
  } else {
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    if (!all(host, nameChar)) return std::nullopt;
  }
  a.host = lower(host);
  // "host:" has an empty port and comes in by its final colon, to be refused by all().
  if (!port.empty() || authority.ends_with(':')) {
    // Five digits at most keep std::stoi within an int's range.
    if (!all(port, digit) || port.size() > 5) return std::nullopt;
    a.port = std::stoi(std::string(port));
    if (a.port < 1 || a.port > 65535) return std::nullopt;
  } else {
    a.port = a.scheme == "https" ? 443 : a.scheme == "http" ? 80 : 0;
  }
  std::size_t q = std::min(after.find_first_of("?#"), after.size());
  a.path = std::string(after.substr(0, q));
  a.queryOrFragment = q < after.size();
  return a;
}

bool isLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
  // 127.0.0.0/8, written as four decimal numbers.
  int parts = 0, value = -1;
  bool first127 = false;
  // Runs one step past the end, so the last number is closed by the same branch as a dot closes
  // the others.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      // -1 means no digit since the last dot, so "127..0.1" fails.
      if (value < 0 || value > 255) return false;
      if (parts == 0) first127 = value == 127;
      ++parts;
      value = -1;
    } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
      value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4 && first127;
}

std::string serverBaseProblem(const std::string& text) {
  auto a = parseAddress(text);
  if (!a || a->host.empty()) return "is not a web address";
  if (a->credentials) return "must not hold a user name or a password";
  if (a->scheme != "https" && a->scheme != "http") return "must be an https address";
  if (a->queryOrFragment) return "must not have a query or a fragment";
  if (a->scheme == "http" && !isLoopback(a->host))
    return "is plain http to another machine: only https is allowed there (plain http only to this machine)";
  return "";
}

}  // namespace gq
