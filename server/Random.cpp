/*
 * Draws random bytes from the kernel and maps them to characters of an alphabet by rejection, for
 * validation codes and account ids.
 */
#include "server/Random.h"

#include <sys/random.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace gq::server {
namespace {

// getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes on
// until the buffer is full.
void fill(unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("getrandom failed");
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string randomText(std::size_t n, const std::string& alphabet) {
  // Bytes at or above the largest multiple of the alphabet's size are redrawn, so each
  // character is equally likely.
  const unsigned size = static_cast<unsigned>(alphabet.size());
  // With 25 characters limit is 256 - 6 = 250. The alphabet must hold 1 to 256 characters.
  const unsigned limit = 256 - 256 % size;
  std::string out;
  unsigned char buf[64];
  while (out.size() < n) {
    fill(buf, sizeof buf);
    for (unsigned char b : buf) {
      if (b >= limit) continue;
      out += alphabet[b % size];
      if (out.size() == n) break;
    }
  }
  return out;
}

std::string newCode() { return randomText(6, kCodeAlphabet); }

std::string newAccountId() {
  std::string a = kCodeAlphabet;
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return randomText(20, a);
}

}  // namespace gq::server
