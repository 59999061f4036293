#pragma once
// What the server's tests start for real: a temporary folder, a PostgreSQL cluster of their own
// (initdb and pg_ctl in that folder, on a unix socket only, never the system's cluster), and
// gemquad-server as a child process. Each stops and cleans up by itself.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace gq::test {

// A folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// One PostgreSQL cluster for the whole test program, started on first use and stopped at exit.
// As root (initdb refuses root) the cluster's folder belongs to the `postgres` user and the
// server runs as that user.
class PgCluster {
 public:
  // The shared cluster; nullptr with `why` set when it cannot start (PostgreSQL missing: the
  // caller fails with that message, it never skips).
  static PgCluster* shared(std::string& why);
  ~PgCluster();

  // A fresh, empty database in the cluster and its connection URI.
  std::string newDatabase();
  // The URI of the cluster's maintenance database.
  std::string uri(const std::string& db = "postgres") const;

 private:
  PgCluster() = default;
  std::string start();
  std::string run(const std::string& command) const;

  std::string bin_, dir_, user_;
  bool started_ = false;
  int databases_ = 0;
};

// gemquad-server as a child process. start() waits (up to a deadline) for its one line
// "listening on http://ADDR:PORT" and reads the port from it.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args, std::string logFile = "");
  ~ServerProcess();  // SIGKILL if still running

  bool start(std::chrono::milliseconds limit = std::chrono::seconds(20));
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& line() const { return line_; }
  pid_t pid() const { return pid_; }

  // Sends the signal and waits for the exit; the exit status (or 128 + signal).
  int stop(int signal);
  // Everything the process wrote to stderr so far.
  std::string log() const;

  static std::string binary();

 private:
  std::vector<std::string> args_;
  std::string logFile_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string line_;
};

// Runs a command line (through /bin/sh) and gives its exit status and standard output.
struct Ran {
  int status;
  std::string out;
};
Ran runCommand(const std::string& command);

std::string readFile(const std::string& path);
// The files of a folder, sorted by name.
std::vector<std::string> filesIn(const std::string& dir);

}  // namespace gq::test
