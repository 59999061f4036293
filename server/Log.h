#pragma once
// Structured logs: one JSON object a line on stderr, with the moment, the level and the event's
// fields. Callers pass only what may be kept: never a validation code, a profile or a form.

#include <string>

#include <nlohmann/json.hpp>

namespace gq::server {

enum class LogLevel { Debug, Info, Warn, Error };

void setLogLevel(LogLevel minimum);
void logEvent(LogLevel level, const std::string& event, nlohmann::json fields = nlohmann::json::object());

}  // namespace gq::server
