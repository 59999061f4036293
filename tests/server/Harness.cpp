/*
 * Sets up the real things the server tests run against: temporary folders, shell commands, a
 * private PostgreSQL cluster and the server binary as a child process. PgCluster::shared() builds
 * the cluster on its first call, and newDatabase() then connects through uri() to make a database
 * in it. Cluster steps report failure as text, with an empty string for success, while
 * ServerProcess answers with a bool or an exit status. A ServerProcess must be started before its
 * port means anything, and stop() both reaps the child and closes the pipe its standard output
 * arrives on.
 */
#include "Harness.h"

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>
#include <sstream>

namespace gq::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/gq-server-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so it needs a writable, null-terminated
  // buffer, and the path is read back from it.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

Ran runCommand(const std::string& command) {
  Ran r{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  // A shell killed by signal 9 gives 137, the same number shells use for a killed command.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
  return r;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error_code a missing folder gives an empty list; the sort is needed because directory
  // order is unspecified.
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// ---- PostgreSQL

PgCluster* PgCluster::shared(std::string& why) {
  static std::unique_ptr<PgCluster> cluster;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a failed start is not repeated: later callers get the same
    // message and nullptr.
    tried = true;
    std::unique_ptr<PgCluster> c(new PgCluster());
    failure = c->start();
    if (failure.empty()) cluster = std::move(c);
  }
  why = failure;
  return cluster.get();
}

std::string PgCluster::run(const std::string& command) const {
  std::string full = user_.empty() ? command : "runuser -u " + user_ + " -- " + command;
  Ran r = runCommand(full + " 2>&1");
  return r.status == 0 ? "" : full + " failed (" + std::to_string(r.status) + "): " + r.out;
}

std::string PgCluster::start() {
  glob_t g{};
  if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) != 0 || g.gl_pathc == 0) {
    globfree(&g);
    return "PostgreSQL's initdb was not found under /usr/lib/postgresql/*/bin: install the test packages "
           "with scripts/install-deps.sh --test (Debian's postgresql)";
  }
  std::vector<std::string> found(g.gl_pathv, g.gl_pathv + g.gl_pathc);
  globfree(&g);
  std::sort(found.begin(), found.end());
  bin_ = fs::path(found.back()).parent_path().string();

  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/gq-pg-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "mkdtemp failed for the PostgreSQL cluster";
  dir_ = buf.data();

  if (geteuid() == 0) {
    // initdb refuses to run as root: the cluster belongs to an unprivileged user.
    for (const char* u : {"postgres", "nobody"}) {
      if (passwd* pw = getpwnam(u)) {
        // mkdtemp makes the folder for its owner alone, so it must change hands before initdb runs
        // as the other user.
        if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return "cannot hand " + dir_ + " to " + u;
        user_ = u;
        break;
      }
    }
    if (user_.empty()) return "running as root and no unprivileged user (postgres, nobody) to run PostgreSQL";
  }
  if (std::string e = run(bin_ + "/initdb -D " + dir_ + "/data -A trust -U gq -E UTF8 --no-sync"); !e.empty())
    return e;
  // A unix socket in the cluster's own folder and no TCP at all: nothing else can reach it, and
  // no port can clash.
  if (std::string e = run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/log -w -t 60 -o \"-k " + dir_ +
                          " -p 5432 -c listen_addresses='' -c fsync=off -c max_connections=200\" start");
      !e.empty())
    return e + "\n" + readFile(dir_ + "/log");
  started_ = true;
  return "";
}

PgCluster::~PgCluster() {
  // An immediate stop skips the orderly shutdown, which is fine for data about to be deleted; -w
  // waits for it to end before the folder goes.
  if (started_) run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop");
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string PgCluster::uri(const std::string& db) const {
  return "postgresql:///" + db + "?host=" + dir_ + "&port=5432&user=gq";
}

std::string PgCluster::newDatabase() {
  std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  pqxx::connection c(uri());
  // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
  pqxx::nontransaction w(c);
  w.exec("CREATE DATABASE " + name);
  return uri(name);
}

// ---- the server process

std::string ServerProcess::binary() { return GEMQUAD_SERVER_BIN; }

ServerProcess::ServerProcess(std::vector<std::string> args, std::string logFile)
    : args_(std::move(args)), logFile_(std::move(logFile)) {}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop(SIGKILL);
}

bool ServerProcess::start(std::chrono::milliseconds limit) {
  int fds[2];
  // Both pipe ends close at exec, but the dup2 copy on descriptor 1 does not inherit the flag and
  // stays open as the server's stdout.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 1);
    if (!logFile_.empty()) {
      // Appending keeps the lines of an earlier run when a restarted server uses the same log.
      int fd = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (fd >= 0) dup2(fd, 2);
    }
    std::vector<char*> argv;
    std::string bin = binary();
    argv.push_back(bin.data());
    for (auto& a : args_) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or read() would never report the end of output when the
  // child dies early.
  close(fds[1]);
  out_ = fds[0];
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (line_.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char c[256];
    ssize_t n = read(out_, c, sizeof c);
    if (n <= 0) return false;  // it ended without the line
    line_.append(c, static_cast<std::size_t>(n));
  }
  line_.resize(line_.find('\n'));
  auto colon = line_.rfind(':');
  if (line_.rfind("listening on http://", 0) != 0 || colon == std::string::npos) return false;
  port_ = std::atoi(line_.c_str() + colon + 1);
  return port_ > 0;
}

int ServerProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int st = 0;
  waitpid(pid_, &st, 0);
  // Forgetting the pid makes a second stop() return -1 instead of signalling a process that may
  // have reused the number.
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

std::string ServerProcess::log() const { return logFile_.empty() ? "" : readFile(logFile_); }

}  // namespace gq::test
