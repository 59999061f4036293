#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#include "automation/App.h"
#include "runtime/sdl/SdlMain.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
  // Pictures and text blocks of a few hundred kilobytes come and go at every frame: give them
  // back to the system when freed, instead of letting the heap grow to hold the worst case.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return gq::runApp(argc, argv);
}
