#pragma once
// Secrets and ids from the kernel's CSPRNG (getrandom), never from a seeded generator.

#include <string>

namespace gq::server {

// The alphabet of validation codes: upper-case letters and digits without the look-alikes
// 0/O, 1/I/L, 2/Z, 5/S and 8/B, so a code read from a mail is typed right.
constexpr const char* kCodeAlphabet = "ACDEFGHJKMNPQRTUVWXY34679";

// A six-character validation code, each character drawn evenly from kCodeAlphabet. Never
// "000000", which the game reads as "this account exists".
std::string newCode();
// An account id: 20 characters of the same alphabet in lower case (about 93 bits).
std::string newAccountId();
// `n` characters drawn evenly from `alphabet`.
std::string randomText(std::size_t n, const std::string& alphabet);

}  // namespace gq::server
