/*
 * Turns JSON text into settings, starting from the defaults and replacing only the values that
 * pass their checks. A file is read under a size cap and its text handed to the parser; failure at
 * either stage yields plain defaults. Problems are reported as lines added to the caller's
 * warnings, prefixed with where the text came from.
 */
#include "runtime/Settings.h"

#include <cstdlib>

#include "runtime/Address.h"
#include "runtime/BoundedRead.h"

namespace gq {

using nlohmann::json;

Settings Settings::parse(const std::string& text, std::vector<std::string>& warnings, const std::string& from) {
  Settings s;
  std::string why;
  json j = readJson(text, kMaxSettingsBytes, &why);
  if (j.is_discarded() || !j.is_object()) {
    warnings.push_back(from + ": " + (j.is_discarded() ? why : "not a JSON object") + "; using the default settings");
    return s;
  }
  // An absent key or a value of another type leaves `out` as it was, so the default survives.
  auto text_ = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (j[key].is_string())
      out = j[key].get<std::string>();
    else
      warnings.push_back(from + ": \"" + key + "\" is not a text; ignored");
  };
  // Checked on a copy, so that a refused base leaves the default standing and the warning can name
  // it.
  std::string base = s.serverBase;
  text_("serverBase", base);
  if (std::string problem = serverBaseProblem(base); problem.empty())
    s.serverBase = base;
  else
    warnings.push_back(from + ": \"serverBase\" " + problem + "; using " + s.serverBase);
  text_("socialAppId", s.socialAppId);
  text_("iconPictureUrl", s.iconPictureUrl);
  text_("socialPageUrl", s.socialPageUrl);
  text_("adPublisherId", s.adPublisherId);
  text_("billingPublicKey", s.billingPublicKey);
  if (j.contains("sandbox")) {
    if (j["sandbox"].is_object())
      s.sandbox = j["sandbox"];
    else
      warnings.push_back(from + ": \"sandbox\" is not an object; ignored");
  }
  static const char* const known[] = {"serverBase",    "socialAppId",      "iconPictureUrl", "socialPageUrl",
                                      "adPublisherId", "billingPublicKey", "sandbox"};
  // Matching is exact: a key spelt "serverbase" changes nothing and only earns a warning.
  for (auto& [key, value] : j.items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) warnings.push_back(from + ": unknown setting \"" + key + "\" ignored");
  }
  return s;
}

Settings Settings::load(const std::string& file, std::vector<std::string>& warnings, FileSource& files) {
  std::string text;
  if (FileRead r = readFile(files, file, kMaxSettingsBytes, text); r != FileRead::Read) {
    warnings.push_back(file + ": cannot be read (" + describe(r, kMaxSettingsBytes) + "); using the default settings");
    return {};
  }
  return parse(text, warnings, file);
}

std::string Settings::defaultFile() {
  // An empty variable counts as unset: with XDG_CONFIG_HOME="" and HOME=/home/u the result is
  // /home/u/.config/gemquad/settings.json.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/gemquad/settings.json";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/gemquad/settings.json";
  return "";
}

}  // namespace gq
