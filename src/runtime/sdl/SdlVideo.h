#pragma once
// Which of SDL's renderers draws the window. SDL would take OpenGL whenever Mesa is installed;
// on a machine without a GPU that OpenGL is a software rasterizer (llvmpipe), which costs
// several times the CPU and over a hundred megabytes more memory than SDL's own software
// renderer for a game of flat pictures like this one. So where no GPU is found, or OpenGL turns
// out to be a software rasterizer, the software renderer is taken.

#include <SDL.h>

#include <string>

namespace gq {

struct RendererChoice {
  std::string driver;  // SDL's renderer driver by name; empty: SDL's first choice
  std::string why;     // for the log
};

// Decided before the window opens, from what the machine shows (no OpenGL is loaded for it).
// SDL_RENDER_DRIVER in the environment always wins.
RendererChoice chooseRenderer();

// The renderer for `win`, as chosen; an OpenGL renderer that turns out to run on a software
// rasterizer is replaced by the software renderer (and `choice.why` says so). Null when none
// can be made.
SDL_Renderer* createRenderer(SDL_Window* win, RendererChoice& choice);

// Whether an OpenGL renderer string names a software rasterizer ("llvmpipe (LLVM 15.0.6,
// 256 bits)", "softpipe", "Software Rasterizer", "SWR").
bool isSoftwareRasterizer(const std::string& glRenderer);

}  // namespace gq
