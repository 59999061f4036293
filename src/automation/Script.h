#pragma once
// Scripted play: one command a line, run against the live game on the game clock. The same
// script runs headless on virtual time and in the window on real time.
//
//   wait MS | tap X Y | tap PATH | cell ROW COL | board K1 ... K64 | profile {"KEY": VALUE, ...}
//   type PATH "TEXT" | shot FILE.png | dump FILE.json | expect POINTER VALUE
//   expect-text PATH VALUE | expect-shown PATH true|false | expect-frame PATH N | expect-readable
//   call FILE | quit | background | foreground
//   app-event background|foreground|terminating
//   key NAME | click X Y | window-shot FILE.png            (only with a window)
//
// `call FILE` runs the lines of another script in place, FILE being found from the folder of
// the script that calls it; a message about one of its lines names that file and line.
//
// `background` and `foreground` take the game away from the front (the window losing the focus,
// or minimised) and bring it back, as the window does: each change is told to the game once.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Stage.h"

namespace gq {

class Front;
class Gemquad;

class Script {
 public:
  // What the runner needs from the program around it.
  struct Host {
    Stage& stage;
    Gemquad& root;
    std::function<bool(const std::string& file)> shot;  // writes the current frame as a PNG
    Front* front = nullptr;  // the program's place in front, which `background` and `foreground` move
    // Sends a phone system's life event by name; false for a name it does not know.
    std::function<bool(const std::string& name)> appEvent = {};
    // The window around the game, when there is one.
    struct Window {
      std::function<bool(const std::string& key)> key;    // a key press: "F11", "Alt+Return", "Escape"
      std::function<void(int x, int y)> click;            // a click at the window's coordinates
      std::function<bool(const std::string& file)> shot;  // the window's pixels, bars and all
      std::function<nlohmann::json()> state;              // what `dump` shows under "window"
    };
    Window window = {};
    // Where a `dump` goes when not to its file (the browser's console): the file named and the
    // state as one line of JSON; false when it could not be written.
    std::function<bool(const std::string& file, const std::string& json)> dump = {};
  };

  enum class Status { Running, Waiting, Done, Failed, Error };

  Script(Host host, std::vector<std::string> lines, std::string name = "script");
  // Reads a script's lines; false (and in `why`, when given, the reason) for a file that is
  // missing, a folder, or larger than any script (kMaxScriptBytes), such as a device that
  // never ends.
  static bool load(const std::string& file, std::vector<std::string>& lines, std::string* why = nullptr);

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

  // How many `call` lines may be under way at once; one more is an error.
  static constexpr std::size_t kMaxCallDepth = 16;
  // The longest `wait`: an hour of game time, more than any lives' wait; a longer pause is
  // written as several waits.
  static constexpr double kMaxWaitMs = 3600000;

 private:
  // One command line, its comment taken off: its text and its words.
  struct Line {
    std::string text;
    std::vector<std::string> words;
    // The text after the first `n` words, without the spaces around it.
    std::string rest(std::size_t n) const;
  };
  // What a command's handler answers: how the run goes on, or nothing when the line's
  // arguments do not fit the command's usage.
  using Outcome = std::optional<Status>;
  struct Command {
    std::string_view name;
    std::string_view usage;  // reported as "usage: ..." when the arguments do not fit
    Outcome (*run)(Script&, const Line&);
  };
  // The handlers, and the table of commands that names them (ScriptCommands.cpp).
  struct Commands;
  static const Command* command(std::string_view name);

  // A script file being run: the one the run began with, or one that a `call` runs in place.
  struct File {
    std::string name;  // as messages name it
    std::string id;    // the file itself, whatever path led to it
    std::vector<std::string> lines;
    std::size_t next = 0;  // the line to run next, from 0; the line running, from 1
  };
  static std::string fileId(const std::string& name);

  Status run(const Line& line);
  Status fail(const std::string& why);
  Status error(const std::string& why);

  Host host_;
  std::vector<File> files_;  // the calls under way, the innermost last; empty once done
  double wait_ = 0;
  int exit_ = 0;
  std::string message_;
};

// The JSON of a display tree: name, class, visible, alpha, x, y, frame, text and children.
nlohmann::json dumpTree(const DisplayObject& o);

}  // namespace gq
