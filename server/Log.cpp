/*
 * Turns an event and its fields into one line of JSON on stderr, dropping events below the minimum
 * level.
 */
#include "server/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace gq::server {
namespace {

std::mutex gLock;
LogLevel gMinimum = LogLevel::Info;

const char* nameOf(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace

void setLogLevel(LogLevel minimum) { gMinimum = minimum; }

void logEvent(LogLevel level, const std::string& event, nlohmann::json fields) {
  if (level < gMinimum) return;
  using namespace std::chrono;
  fields["ts"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  fields["level"] = nameOf(level);
  fields["event"] = event;
  // Bytes that are not valid UTF-8 are replaced, where the default would throw.
  std::string line = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // One write under the lock keeps lines from different threads whole.
  std::lock_guard<std::mutex> l(gLock);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace gq::server
