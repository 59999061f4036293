#pragma once
// A shared library opened at run time, and the functions found in it: for the libraries the
// program needs only once it has shown something (HTTP, the sound mixer), so that starting does
// not wait for them and a machine without them still plays.

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <type_traits>

namespace gq {

class SharedLibrary {
 public:
  // Opens the first of `names` that loads (each as the dynamic loader finds it); the library
  // stays loaded for the rest of the run.
  explicit SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names)
      if ((lib_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
    const char* e = dlerror();
    error_ = e ? e : "not found";
  }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool opened() const { return lib_ != nullptr; }
  // Why it did not open, as the loader said.
  const std::string& error() const { return error_; }

  // Sets `slot` to the function named `symbol`, or to null; the first symbol not found is kept
  // in `missing`.
  template <class Slot>
  void find(Slot& slot, const char* symbol) {
    void* f = lib_ ? dlsym(lib_, symbol) : nullptr;
    if (!f && missing_.empty()) missing_ = symbol;
    slot = reinterpret_cast<std::remove_reference_t<Slot>>(f);
  }
  // The first symbol `find` did not find; empty when all were there.
  const std::string& missing() const { return missing_; }

 private:
  void* lib_ = nullptr;
  std::string error_, missing_;
};

}  // namespace gq
