/*
 * Runs one operator command against the database and returns the exit status: 0 for done, 1 for a
 * failure or an unknown account, 2 for wrong usage. Options are picked out first, wherever they
 * stand, and what remains is the command with its arguments. Commands on accounts look them up by
 * id or e-mail and then work with the stored id. Results go to out and complaints to err.
 */
#include "server/Admin.h"

#include <nlohmann/json.hpp>

#include "server/Mailer.h"
#include "server/Options.h"
#include "server/Service.h"

namespace gq::server {

using nlohmann::json;

namespace {

json accountJson(const Account& a) {
  return json{{"id", a.id},           {"email", a.email},     {"fbid", a.fbid},     {"name", a.name},
              {"country", a.country}, {"lang", a.lang},       {"picture", a.picture}, {"createdMs", a.createdMs}};
}

// An @ decides how the text is read: with one it is normalized and looked up as an e-mail, without
// one it is taken as an account id. A social id is therefore not found here.
std::optional<Account> find(Storage& s, const std::string& who) {
  if (who.find('@') != std::string::npos) return s.byEmail(normalizeEmail(who));
  return s.byId(who);
}

}  // namespace

int runAdmin(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
  std::string db;
  MailOptions mail;
  std::vector<std::string> args;
  for (std::size_t i = 0; i < argsIn.size(); ++i) {
    const std::string& a = argsIn[i];
    // Points at the variable that a known option fills, or is null for anything else, which is
    // then kept as part of the command. An unknown option thus ends up among the arguments.
    std::string* into = a == "--db" ? &db : a == "--smtp" ? &mail.smtp : a == "--mail-from" ? &mail.from
                        : a == "--mail-outbox" ? &mail.outbox : nullptr;
    if (into) {
      if (i + 1 >= argsIn.size()) {
        err << a << " takes a value\n";
        return 2;
      }
      *into = argsIn[++i];
    } else {
      args.push_back(a);
    }
  }
  if (db.empty() || args.empty()) {
    err << "usage: gemquad-server admin --db URL list|show|export|delete|link|unlink|details|resend ...\n";
    return 2;
  }
  const std::string cmd = args[0];
  // args[0] is the command itself, so n arguments mean a size of n + 1: "link A B" has size 3 and
  // needs 2. The count must match exactly.
  auto need = [&](std::size_t n) {
    if (args.size() == n + 1) return true;
    err << "admin " << cmd << " takes " << n << " argument(s)\n";
    return false;
  };

  try {
    auto storage = openStorage(db, 2);
    Storage& s = *storage;
    // Reports a missing account itself, so callers only have to return 1.
    auto account = [&](const std::string& who) {
      auto a = find(s, who);
      if (!a) err << "no account " << who << "\n";
      return a;
    };

    if (cmd == "list") {
      // Offset and page size are optional, 0 and 100 if not given. Text that is no number makes
      // stoul throw, which ends in the catch below with status 1.
      std::size_t offset = args.size() > 1 ? std::stoul(args[1]) : 0;
      std::size_t limit = args.size() > 2 ? std::stoul(args[2]) : 100;
      for (const Account& a : s.list(offset, limit))
        out << a.id << "\t" << (a.email.empty() ? "-" : a.email) << "\t" << (a.fbid.empty() ? "-" : a.fbid) << "\t"
            << a.name << "\n";
      return 0;
    }
    if (cmd == "show" || cmd == "export") {
      if (!need(1)) return 2;
      auto a = account(args[1]);
      if (!a) return 1;
      json j = accountJson(*a);
      j["friends"] = s.friendIds(a->id);
      auto b = s.backup(a->id);
      if (cmd == "show") {
        // Only a summary of the backup is shown, and null stands for a player without one; the
        // full profile is left to export.
        j["backup"] = b ? json{{"maxPoints", b->maxPoints}, {"level", b->level}, {"updatedMs", b->updatedMs}}
                        : json(nullptr);
      } else {
        // Everything the server keeps about the player, the code included: it is theirs.
        j["code"] = a->code;
        j["backup"] = b ? json::parse(b->profile, nullptr, false) : json(nullptr);
      }
      out << j.dump(2) << "\n";
      return 0;
    }
    if (cmd == "delete") {
      if (!need(1)) return 2;
      auto a = account(args[1]);
      if (!a) return 1;
      s.remove(a->id);
      out << "deleted " << a->id << "\n";
      return 0;
    }
    if (cmd == "link" || cmd == "unlink") {
      if (!need(2)) return 2;
      // Both accounts are looked up before either is tested, so two wrong names are both reported
      // in one run.
      auto a = account(args[1]), b = account(args[2]);
      if (!a || !b) return 1;
      if (cmd == "link") {
        if (!s.link(a->id, b->id)) {
          err << "an account cannot be its own friend\n";
          return 1;
        }
        out << "linked " << a->id << " " << b->id << "\n";
      } else {
        s.unlink(a->id, b->id);
        out << "unlinked " << a->id << " " << b->id << "\n";
      }
      return 0;
    }
    if (cmd == "details") {
      if (!need(3)) return 2;
      auto a = account(args[1]);
      if (!a) return 1;
      s.setProfileDetails(a->id, args[2], args[3]);
      out << "updated " << a->id << "\n";
      return 0;
    }
    if (cmd == "resend") {
      if (!need(1)) return 2;
      auto a = account(args[1]);
      if (!a) return 1;
      if (a->email.empty()) {
        err << "account " << a->id << " has no e-mail\n";
        return 1;
      }
      // Checked before a mailer is made, so that a forgotten option is answered as wrong usage (2)
      // and not as a failed mail (1).
      if (mail.outbox.empty() && mail.smtp.empty()) {
        err << "admin resend needs --mail-outbox DIR or --smtp URL --mail-from ADDR\n";
        return 2;
      }
      auto mailer = mail.make();
      // With SMTP, success here means only that the mail was queued; a delivery that fails later
      // shows up in the log as mail_failed, not in the exit status.
      if (!mailer->send({a->email, a->name, a->code})) {
        err << "the mail could not be handed on\n";
        return 1;
      }
      out << "mailed " << a->id << "\n";  // the SMTP queue is sent as the mailer closes
      return 0;
    }
    err << "unknown admin command " << cmd << "\n";
    return 2;
  } catch (const std::exception& e) {
    // Catches what the storage, the number parsing or the mailer throws, so the operator sees one
    // line and status 1 instead of an aborted process.
    err << "admin: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace gq::server
