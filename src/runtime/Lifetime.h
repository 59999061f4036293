#pragma once
// A token that callbacks can hold to learn whether the object they were made for still exists.
// Timers, tweens and replies bound to an object are dropped once it is gone, so nothing ever
// calls into a destroyed screen.

#include <memory>

namespace gq {

using LifeToken = std::weak_ptr<const void>;

class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  LifeToken token() const { return token_; }

 private:
  std::shared_ptr<const void> token_;
};

// A binding: empty (bound to nothing, always alive) or tied to an owner's token.
class Binding {
 public:
  Binding() = default;
  Binding(LifeToken t) : token_(std::move(t)), bound_(true) {}  // NOLINT: implicit on purpose
  bool alive() const { return !bound_ || !token_.expired(); }

 private:
  LifeToken token_;
  bool bound_ = false;
};

}  // namespace gq
