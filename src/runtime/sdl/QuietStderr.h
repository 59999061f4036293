#pragma once
// The libraries under SDL write to stderr about what they try and drop: ALSA a screen of lines
// when there is no sound card, Wayland's client one when there is no Wayland. While SDL looks
// for a device, stderr goes nowhere; the program then says in one line what came of it.

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace gq {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace gq
