#include "Gemquad.h"

#include "display/Panel.h"

namespace gq {

Gemquad::Gemquad(Platform& p) : platform(p), misc(p.seed) { name = "gemquad"; }

Gemquad::~Gemquad() = default;

void Gemquad::start() {
  auto board = std::make_unique<Panel>(this, 0, 5000, 86, false, false, false, false, false, false);
  panel = addChild(std::move(board));
}

void Gemquad::playFX(const std::string&) {}

void Gemquad::playFichaCae() {}

void Gemquad::enterGhost() {}

}  // namespace gq
