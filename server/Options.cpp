#include "server/Options.h"

#include <charconv>

namespace gq::server {

namespace {

bool number(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

}  // namespace

std::unique_ptr<Mailer> MailOptions::make() const {
  if (!outbox.empty()) return outboxMailer(outbox, from.empty() ? "noreply@localhost" : from);
  if (!smtp.empty()) return smtpMailer(smtp, from);
  return noMailer();
}

bool parseListen(const std::string& s, std::string& host, int& port) {
  auto colon = s.rfind(':');
  if (colon == std::string::npos || colon + 1 == s.size()) return false;
  host = s.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  double p;
  if (host.empty() || !number(s.substr(colon + 1), p) || p > 65535 || p != static_cast<int>(p)) return false;
  port = static_cast<int>(p);
  return true;
}

std::string parseServe(const std::vector<std::string>& args, ServeOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto rate = [&](double& out) {
      std::string v;
      return value(v) && number(v, out);
    };
    std::string v;
    double d;
    if (a == "--listen") {
      if (!value(v) || !parseListen(v, o.host, o.port)) return "--listen takes ADDR:PORT";
    } else if (a == "--db") {
      if (!value(o.db)) return "--db takes a URL";
    } else if (a == "--smtp") {
      if (!value(o.mail.smtp)) return "--smtp takes a URL";
    } else if (a == "--mail-from") {
      if (!value(o.mail.from)) return "--mail-from takes an address";
    } else if (a == "--mail-outbox") {
      if (!value(o.mail.outbox)) return "--mail-outbox takes a folder";
    } else if (a == "--threads") {
      if (!rate(d) || d < 1 || d > 1024) return "--threads takes 1..1024";
      o.front.threads = static_cast<std::size_t>(d);
    } else if (a == "--max-body") {
      if (!rate(d) || d < 1024) return "--max-body takes a size in bytes (at least 1024)";
      o.front.maxBodyBytes = static_cast<std::size_t>(d);
    } else if (a == "--signup-rate") {
      if (!rate(o.front.signupsPerIp)) return "--signup-rate takes a number a minute";
    } else if (a == "--signup-email-rate") {
      if (!rate(o.front.signupsPerEmail)) return "--signup-email-rate takes a number a minute";
    } else if (a == "--fetch-rate") {
      if (!rate(o.front.fetchesPerIp)) return "--fetch-rate takes a number a minute";
    } else if (a == "--fetch-email-rate") {
      if (!rate(o.front.fetchesPerEmail)) return "--fetch-email-rate takes a number a minute";
    } else if (a == "--allow-origin") {
      if (!value(v) || v.empty() || v == "*" || v.back() == '/' ||
          (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0))
        return "--allow-origin takes an origin such as https://play.example.com (scheme, host, port; no path)";
      o.front.allowOrigins.push_back(v);
    } else if (a == "--trust-proxy") {
      o.front.trustProxy = true;
    } else if (a == "--quiet") {
      o.front.logRequests = false;
    } else if (a == "--debug") {
      o.debug = true;
    } else {
      return "unknown option " + a;
    }
  }
  if (o.db.empty()) return "--db is required";
  if (!o.mail.smtp.empty() && o.mail.from.empty()) return "--smtp needs --mail-from";
  return "";
}

std::string usage() {
  return R"(gemquad-server: the game server of Gemquad (accounts, profile backups, friends' scores)

Serving:
  gemquad-server --db URL [--listen ADDR:PORT] [mail] [limits]
    --db URL              sqlite:///absolute/path.db[?synchronous=full|normal]
                          or postgresql://user@host:port/dbname
    --listen ADDR:PORT    where to listen (default 127.0.0.1:8080; port 0 picks a free one);
                          once ready, prints "listening on http://ADDR:PORT"
  mail (validation codes):
    --smtp URL --mail-from ADDR   send by SMTP (smtp://host:587, smtps://user:pass@host:465)
    --mail-outbox DIR             write one file per mail into DIR (development, tests)
  limits:
    --threads N           request threads (default 16; one per open connection)
    --max-body BYTES      largest request (default 65536)
    --signup-rate N       sign-ups a minute per client address (default 20; 0: no limit)
    --signup-email-rate N sign-ups a minute per e-mail (default 5)
    --fetch-rate N        fetches and scores a minute per client address (default 600)
    --fetch-email-rate N  fetches a minute per e-mail (default 60)
    --allow-origin ORIGIN pages of ORIGIN (https://host[:port]) may read the replies (CORS), as
                          the browser build served from there needs; may be given again
    --trust-proxy         client address from X-Forwarded-For (behind a reverse proxy only)
    --quiet               no log line per request (errors still)
  SIGTERM or SIGINT: stop accepting, finish the requests in flight, exit 0.

Administration:
  gemquad-server admin --db URL COMMAND
    list [OFFSET [LIMIT]]      accounts, one a line
    show ACCOUNT               an account and its backup's summary (ACCOUNT: id or e-mail)
    export ACCOUNT             everything kept about an account, as JSON
    delete ACCOUNT             the account, its backup and its friend links
    link ACCOUNT ACCOUNT       make two accounts friends
    unlink ACCOUNT ACCOUNT     end a friendship
    details ACCOUNT NAME PHOTO_URL   the name and photo friends see
    resend ACCOUNT [mail]      mail the account's code again

  gemquad-server --help | --version
)";
}

}  // namespace gq::server
