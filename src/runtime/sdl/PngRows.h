#pragma once
// A PNG read a row at a time, never held whole: what is wanted of it is taken from its rows as
// they come (the atlas pages, several megabytes each decoded, for a few pictures each).

#include <functional>

#include <SDL.h>

namespace gq::pngrows {

// What a PNG read so holds.
struct Header {
  int w = 0, h = 0;
  Uint32 format = 0;  // the rows' pixel format: SDL_PIXELFORMAT_RGBA32 (bytes R, G, B, A)
};

// Whether the stream holds a PNG that can be read so (8-bit RGBA, not interlaced), and its
// size; the stream is left where it was.
bool readable(SDL_RWops* rw, Header& head);

// Reads the PNG of `rw`, found `readable` with `head`, handing each row, top down, to `row`
// (w × 4 bytes, valid during the call). False when the file is damaged: the rows before the
// damage have come.
bool read(SDL_RWops* rw, const Header& head, const std::function<void(int y, const unsigned char* pixels)>& row);

// Any picture SDL_image can read, decoded whole, for what cannot be read a row at a time; the
// stream is closed. Null when it cannot be decoded.
SDL_Surface* decodeWhole(SDL_RWops* rw);

}  // namespace gq::pngrows
