#pragma once
// The game's settings: addresses and ids of the outside services, and the sandbox providers.
// They come from a JSON file, never from the code: --settings FILE, else settings.json in the
// user's configuration folder, else the defaults below.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/FileSource.h"

namespace gq {

struct Settings {
  std::string serverBase = "https://games.example.com";  // the game server, scheme and host
  std::string socialAppId;
  std::string iconPictureUrl;
  std::string socialPageUrl;
  std::string adPublisherId;
  std::string billingPublicKey;
  nlohmann::json sandbox = nlohmann::json::object();

  // Reads a settings file. A missing or unreadable file gives the defaults, and so does one
  // too large or too deeply nested to be settings; every problem (and every unknown key, which
  // is ignored) adds a line to `warnings`. A server base that is not a safe address (a user or
  // a password in it, plain http to another machine) is refused with a warning, and the
  // default stands. The file is read from `files` (inside an app package, say).
  static Settings load(const std::string& file, std::vector<std::string>& warnings,
                       FileSource& files = localFiles());
  // Settings from JSON text, as load() reads a file.
  static Settings parse(const std::string& text, std::vector<std::string>& warnings, const std::string& from = "settings");

  // Where the settings file lives when none is named: $XDG_CONFIG_HOME/gemquad/settings.json,
  // else ~/.config/gemquad/settings.json; "" when neither can be told.
  static std::string defaultFile();
};

}  // namespace gq
