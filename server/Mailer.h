#pragma once
// Mail to players: their validation code. Two ways: SMTP through libcurl (a queue and one
// sending thread, so a slow mail server never holds a request), or, for development and tests,
// an outbox folder with one file per mail, written before the request is answered.

#include <memory>
#include <string>

namespace gq::server {

struct Mail {
  std::string to, name, code;
};

// The text of a code's mail, headers included; the code stands alone on a line of its own.
std::string mailText(const Mail& m, const std::string& from);

class Mailer {
 public:
  virtual ~Mailer() = default;
  // False when the mail could not be handed on (the outbox cannot be written, the queue is
  // full). The code is never logged.
  virtual bool send(const Mail& m) = 0;
};

std::unique_ptr<Mailer> outboxMailer(const std::string& dir, const std::string& from);
// smtp://host:port or smtps://host:port, with optional user:password@ in the URL.
std::unique_ptr<Mailer> smtpMailer(const std::string& url, const std::string& from);
// Mail that goes nowhere (no mail option given): every send fails and is counted.
std::unique_ptr<Mailer> noMailer();

}  // namespace gq::server
