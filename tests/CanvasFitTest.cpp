// Where the canvas lies in a window or on a phone's screen, and touches back through the fit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runtime/CanvasFit.h"
#include "runtime/Stage.h"
#include "runtime/sdl/SdlVideo.h"

namespace gq {
namespace {

constexpr double W = Stage::kWidth, H = Stage::kHeight;

TEST(CanvasFit, AWindowKeepsTheCanvasShapeCentredWithBars) {
  struct Case {
    int outW, outH;
    CanvasFit want;
  };
  const Case cases[] = {
      {768, 1280, {0, 0, 768, 1280}},     // the canvas's own shape: no bars
      {540, 900, {0, 0, 540, 900}},       // the default window, the same shape smaller
      {1280, 720, {424, 0, 432, 720}},    // landscape: bars left and right
      {1920, 1080, {636, 0, 648, 1080}},  // a full-HD screen
      {768, 2000, {0, 360, 768, 1280}},   // taller than the canvas: bars above and below
      {0, 0, {0, 0, 1, 1}},               // a window with no size yet
  };
  for (const Case& c : cases) {
    CanvasFit f = CanvasFit::of(c.outW, c.outH, W, H, false);
    EXPECT_EQ(f.x, c.want.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.y, c.want.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.w, c.want.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.h, c.want.h) << c.outW << "x" << c.outH;
    // The proportions hold to a pixel.
    if (c.outW > 0) {
      EXPECT_NEAR(f.w / W * H, f.h, 1.0);
    }
  }
}

TEST(CanvasFit, APhoneStretchesTheCanvasOverTheWholeScreen) {
  for (auto [w, h] : {std::pair{1080, 2400}, {720, 1280}, {1536, 2048}}) {
    CanvasFit f = CanvasFit::of(w, h, W, H, true);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.y, 0);
    EXPECT_EQ(f.w, w);
    EXPECT_EQ(f.h, h);
  }
}

TEST(CanvasFit, TouchesGoBackThroughTheSameFit) {
  CanvasFit f = CanvasFit::of(1280, 720, W, H, false);
  struct Case {
    double px, py, cx, cy;
  };
  const Case cases[] = {
      {424, 0, 0, 0},                  // the canvas's top left corner
      {424 + 432, 720, W, H},          // its bottom right corner
      {640, 360, W / 2, H / 2},        // the middle of the window is the middle of the canvas
      {424 + 216, 180, W / 2, H / 4},  // undistorted: the same scale both ways
  };
  for (const Case& c : cases) {
    Point p = f.toCanvas(c.px, c.py, W, H);
    EXPECT_NEAR(p.x, c.cx, 1e-9);
    EXPECT_NEAR(p.y, c.cy, 1e-9);
  }
  // A touch on a bar lies outside the canvas, where nothing is hit.
  EXPECT_LT(f.toCanvas(100, 360, W, H).x, 0);
  EXPECT_GT(f.toCanvas(1200, 360, W, H).x, W);
}

TEST(RendererChoice, SoftwareRasterizersAreToldFromGpus) {
  struct Case {
    const char* gl;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSoftwareRasterizer(c.gl), c.software) << c.gl;
}

// The environment decides before the machine's look: a renderer named in SDL_RENDER_DRIVER, and
// OpenGL said to be software by LIBGL_ALWAYS_SOFTWARE.
TEST(RendererChoice, TheEnvironmentDecidesFirst) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"SDL_RENDER_DRIVER", "LIBGL_ALWAYS_SOFTWARE"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  setenv("SDL_RENDER_DRIVER", "opengles2", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_EQ(chooseRenderer().driver, "opengles2");
  unsetenv("SDL_RENDER_DRIVER");
  RendererChoice soft = chooseRenderer();
  EXPECT_EQ(soft.driver, "software");
  EXPECT_NE(soft.why.find("LIBGL_ALWAYS_SOFTWARE"), std::string::npos) << soft.why;
  for (const Saved& s : saved) {
    if (s.value)
      setenv(s.name, s.value->c_str(), 1);
    else
      unsetenv(s.name);
  }
}

}  // namespace
}  // namespace gq
