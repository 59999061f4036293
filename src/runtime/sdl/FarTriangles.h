#pragma once
// Triangles SDL's software filler cannot take as they are, cut into ones it can. The filler
// works in 32-bit integers: a triangle's doubled area, multiplied by its largest texture
// coordinate in texels, and its corners' places in half pixels must all fit. A turned picture
// many times the screen's size overflows them: it draws nothing, draws garbage, or reads beyond
// its texture and crashes. A triangle that fits is left exactly as it was, so everything drawn
// at ordinary sizes keeps its pixels.
//
// A picture that does not fit is drawn as cells of whole texels over what of it shows on the
// output: the filler takes a corner's texture coordinate in whole texels, and cells whose
// corners lie on texels' edges keep the picture where it was. Only what still does not fit (a
// picture so magnified that one texel is thousands of pixels, a huge circle) is cut to the
// output's rectangle and split until it does.

#include <vector>

#include <SDL.h>

namespace gq {

// Whether the filler draws the triangle a, b, c of a texture of texW × texH texels as it is,
// over an output of w × h pixels.
bool fillerTakes(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int w, int h, int texW, int texH);

// Appends the picture whose corners are q[0..3] (clockwise from its top left; texture
// coordinates on whole texels) as triangles the filler takes.
void pushQuad(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, const SDL_Vertex (&q)[4], int w, int h, int texW,
              int texH);

// Rewrites `idx` (triangles over `verts`) so that every triangle is one the filler takes; new
// corners are appended to `verts`. Triangles wholly outside the output, or with corners that
// are not numbers, are dropped.
void cutFarTriangles(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, int w, int h, int texW, int texH);

}  // namespace gq
