#pragma once
// A script as a loop's driver, in the window, headless and in the browser alike: it says what
// went wrong when it stops short.

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "automation/Script.h"
#include "runtime/AppLoop.h"

namespace gq {

class ScriptDriver : public Driver {
 public:
  explicit ScriptDriver(std::unique_ptr<Script> script) : script_(std::move(script)) {}
  std::optional<double> step() override {
    Script::Status st = script_->step();
    if (st == Script::Status::Waiting) return script_->waitMs();
    if (st != Script::Status::Done) std::fprintf(stderr, "%s\n", script_->message().c_str());
    return std::nullopt;
  }
  int exitCode() const override { return script_->exitCode(); }

 private:
  std::unique_ptr<Script> script_;
};

}  // namespace gq
