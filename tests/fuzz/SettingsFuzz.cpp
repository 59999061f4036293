// Fuzzing the settings reader: any text as a settings file. Nothing may crash, and whatever
// server base is taken must be one the rules allow.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/Address.h"
#include "runtime/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  gq::Settings s = gq::Settings::parse(text, warnings, "fuzz");
  if (!gq::serverBaseProblem(s.serverBase).empty()) std::abort();
  volatile std::size_t sink = s.sandbox.dump().size() + s.socialAppId.size();
  (void)sink;
  return 0;
}
