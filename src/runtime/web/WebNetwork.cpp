/*
 * Reports the browser's online state as one interface, taken as online without a navigator.
 */
#include "runtime/web/WebNetwork.h"

#include <emscripten.h>

namespace gq {

std::vector<NetInterface> WebNetwork::list() {
  const bool online = EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; }) != 0;
  return {{"browser", online}};
}

}  // namespace gq
