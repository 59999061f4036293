/*
 * Passes start-up data between the game and the page's script, through fields of the global Module
 * object and a few browser calls. Nothing is cached here, so each call sees the page's state at
 * that moment.
 */
#include "runtime/web/WebPage.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace gq {

namespace {

// A text the page's script keeps in a field of Module ("" when there is none).
std::string moduleText(const char* field) {
  // The script allocates the copy on the C heap, with one byte more than its UTF-8 length for the
  // closing zero; it is freed below once copied. A field that is not a string reads as empty.
  char* s = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT(
      {
        var v = Module[UTF8ToString($0)];
        if (typeof v !== 'string') v = '';
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
      },
      field)));
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

}  // namespace

double WebPage::nowMs() { return emscripten_get_now(); }

void WebPage::phase(const char* name, double sinceStartMs) {
  // A name reported twice keeps the later time.
  EM_ASM(
      {
        Module.gqPhases = Module.gqPhases || {};
        Module.gqPhases[UTF8ToString($0)] = performance.now();
      },
      name);
  (void)sinceStartMs;
}

std::string WebPage::settingsFile() {
  std::string named = moduleText("gqSettings");
  return named.empty() ? "/settings.json" : named;
}

std::string WebPage::scriptFile() { return moduleText("gqScript"); }

bool WebPage::scriptWanted() { return !moduleText("gqScriptWanted").empty(); }

bool WebPage::shown() { return EM_ASM_INT({ return document.hidden ? 0 : 1; }) != 0; }

void WebPage::started() {
  EM_ASM({
    if (typeof Module.gqStarted === 'function') Module.gqStarted();
  });
}

}  // namespace gq
