/*
 * Finds libcurl at run time and fills a table of its functions. The first call to either public
 * function builds one shared result: a started library's table, or the reason there is none. That
 * outcome is kept, so a failed load is not tried again in the same run.
 */
#include "runtime/sdl/CurlLibrary.h"

#include <cstdlib>

#include "runtime/sdl/SharedLibrary.h"

namespace gq {

namespace {

struct Loaded {
  CurlApi api{};
  bool ok = false;
  std::string why;

  Loaded() {
    // The names Debian's packages (and most systems) give the library, or the one named in
    // GEMQUAD_LIBCURL.
    const char* named = std::getenv("GEMQUAD_LIBCURL");
    // An empty GEMQUAD_LIBCURL counts as unset; a filled one replaces the usual names rather than
    // going before them. Static, so the library object outlives this constructor along with the
    // pointers taken from it.
    static SharedLibrary lib = named && *named ? SharedLibrary{named}
                                               : SharedLibrary{"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};
    if (!lib.opened()) {
      why = "libcurl is not installed (" + lib.error() + ")";
      return;
    }
    auto find = [](auto& slot, const char* symbol) { lib.find(slot, symbol); };
    find(api.global_init, "curl_global_init");
    find(api.easy_init, "curl_easy_init");
    find(api.easy_cleanup, "curl_easy_cleanup");
    find(api.easy_setopt, "curl_easy_setopt");
    find(api.easy_getinfo, "curl_easy_getinfo");
    find(api.easy_strerror, "curl_easy_strerror");
    find(api.free, "curl_free");
    find(api.multi_init, "curl_multi_init");
    find(api.multi_cleanup, "curl_multi_cleanup");
    find(api.multi_add_handle, "curl_multi_add_handle");
    find(api.multi_remove_handle, "curl_multi_remove_handle");
    find(api.multi_perform, "curl_multi_perform");
    find(api.multi_wait, "curl_multi_wait");
    find(api.multi_info_read, "curl_multi_info_read");
    find(api.slist_append, "curl_slist_append");
    find(api.slist_free_all, "curl_slist_free_all");
    find(api.url, "curl_url");
    find(api.url_cleanup, "curl_url_cleanup");
    find(api.url_get, "curl_url_get");
    find(api.url_set, "curl_url_set");
    // One absent function refuses the whole table, so callers need not test single pointers.
    if (!lib.missing().empty()) {
      why = "the installed libcurl is too old (it has no " + lib.missing() + ")";
      return;
    }
    // libcurl needs its global set-up before other calls; here it runs once, ahead of handing out
    // the table.
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      why = "libcurl would not start";
      return;
    }
    ok = true;
  }
};

const Loaded& loaded() {
  static const Loaded l;  // the library stays loaded for the rest of the run
  return l;
}

}  // namespace

const CurlApi* curlApi() { return loaded().ok ? &loaded().api : nullptr; }

std::string curlMissing() { return loaded().why; }

}  // namespace gq
