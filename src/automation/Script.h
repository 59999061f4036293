#pragma once
// Scripted play: one command a line, run against the live game on the game clock. The same
// script runs headless on virtual time and in the window on real time.
//
//   wait MS | tap X Y | tap PATH | cell ROW COL | board K1 ... K64 | shot FILE.png
//   dump FILE.json | expect POINTER VALUE | expect-text PATH VALUE
//   expect-shown PATH true|false | expect-frame PATH N | quit

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Stage.h"

namespace gq {

class Gemquad;

class Script {
 public:
  // What the runner needs from the program around it.
  struct Host {
    Stage& stage;
    Gemquad& root;
    std::function<bool(const std::string& file)> shot;  // writes the current frame as a PNG
  };

  enum class Status { Running, Waiting, Done, Failed, Error };

  Script(Host host, std::vector<std::string> lines, std::string name = "script");
  static bool load(const std::string& file, std::vector<std::string>& lines);

  // Runs commands until one asks for time to pass or the script ends. After Waiting, the
  // caller lets waitMs() of game time pass and calls step() again.
  Status step();
  double waitMs() const { return wait_; }
  // The exit status of a finished run: 0 done, 1 a failed expectation, 2 a bad script.
  int exitCode() const { return exit_; }
  const std::string& message() const { return message_; }

  // The state as JSON, as `dump` writes it.
  nlohmann::json state() const;

  // The object named by a dot path, searched from the top of the stage down. With `shownOnly`
  // only objects that show are considered.
  DisplayObject* find(const std::string& path, bool shownOnly) const;

 private:
  Status run(const std::string& line);
  Status fail(const std::string& why);
  Status error(const std::string& why);

  Host host_;
  std::vector<std::string> lines_;
  std::string name_;
  std::size_t next_ = 0;
  double wait_ = 0;
  int exit_ = 0;
  std::string message_;
};

// The JSON of a display tree: name, class, visible, alpha, x, y, frame, text and children.
nlohmann::json dumpTree(const DisplayObject& o);

}  // namespace gq
