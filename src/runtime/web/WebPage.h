#pragma once
// What the page around the game tells it, and what the game tells the page: the page's script
// (web/pre.js) prepares the file system before main runs (the profile's folder read back from
// IndexedDB, the script of ?script=PATH fetched), and keeps the start-up milestones for the
// benchmarks.

#include <string>

namespace gq {

class WebPage {
 public:
  // Milliseconds since the page began loading (performance.now()).
  static double nowMs();
  // A start-up milestone, kept in Module.gqPhases as { name: ms since the page began }.
  static void phase(const char* name, double sinceStartMs);
  // The folder that IndexedDB keeps.
  static std::string profileFolder() { return "/profile"; }
  // The settings file in the data package (?settings=PATH replaces it, fetched like a script).
  static std::string settingsFile();
  // The script fetched for ?script=PATH, in the file system; "" when none was asked for or it
  // could not be fetched (scriptWanted tells the two apart).
  static std::string scriptFile();
  static bool scriptWanted();
  // Whether the page is shown now (not in a background tab, not minimised).
  static bool shown();
  // The game runs: the page fits the canvas and starts listening.
  static void started();
};

}  // namespace gq
