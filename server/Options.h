#pragma once
// The command line of gemquad-server: serving, and the admin commands.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/HttpFront.h"
#include "server/Mailer.h"

namespace gq::server {

constexpr const char* kVersion = "0.1.0";

struct MailOptions {
  std::string smtp, from, outbox;
  // The mailer these name; noMailer() when none is given.
  std::unique_ptr<Mailer> make() const;
};

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string db;
  MailOptions mail;
  FrontOptions front;
  bool debug = false;
};

// Reads "--name value" pairs and flags into `o`; returns "" or what is wrong.
std::string parseServe(const std::vector<std::string>& args, ServeOptions& o);
// "HOST:PORT" or "[V6]:PORT".
bool parseListen(const std::string& s, std::string& host, int& port);

std::string usage();

}  // namespace gq::server
