#pragma once
// Pictures' pixels kept compressed while nothing draws them: quick to make, quicker to read
// back, a fifth of the memory or less for the art's pictures.

#include <cstddef>
#include <vector>

namespace gq::pixelpack {

// `bytes` bytes from `from`, compressed; empty when they cannot be (or where nothing is kept
// compressed: the browser, whose pictures live on its GPU).
std::vector<unsigned char> pack(const void* from, std::size_t bytes);
// `packed` back into `bytes` bytes at `to`; false unless it holds exactly that many.
bool unpack(const std::vector<unsigned char>& packed, void* to, std::size_t bytes);

}  // namespace gq::pixelpack
