#pragma once
// A tile of the board: its kind, its cell, whether a clear has taken it, and its view (the
// icon of its kind, the selection mark, the hint sparkle, the shake, shrink and burst). It tells
// the board when its clear or burst has run to its end.

#include <string>

#include "events/GameEvents.h"
#include "runtime/DisplayObject.h"
#include "runtime/Tween.h"

namespace gq {

class Panel;

class Bloque : public Clip, public GameEvents {
 public:
  Bloque(Panel* board, unsigned kind, unsigned col, unsigned fila);
  ~Bloque() override;
  const char* className() const override { return "Bloque"; }

  // The icon of a kind, by its art name ("" for an empty cell).
  static std::string getFichaIcon(unsigned kind);

  unsigned tipo() const { return type_; }
  bool estado() const { return selected_; }
  bool getVisible() const { return icon_ && icon_->visible; }

  unsigned fila;
  const unsigned col;
  bool active = true;
  static constexpr double kRestScale = 1;  // a tile's size when nothing animates it

  void seleccionar();
  void deseleccionar();
  void fallo();
  void clear();
  void explode(double delaySeconds = 0);
  void playShine();
  void hideShine();
  void suenaFichaCae();

  // The whole cell takes the touch, not only the jewel's outline.
  bool hitContent(Point local) const override;

  Clip* icon() const { return icon_; }
  // The glow under a first corner, while it is one.
  DisplayObject* halo() const { return halo_; }

  // When the tile's fall ends, in game milliseconds (0 when it is not falling).
  double landsAt = 0;
  // A short squash of the jewel as it lands.
  void squash();

 private:
  void doBoom();
  void finished();
  void flashRed();
  void hideHalo();
  void popIcon();
  double iconScale() const;

  Panel* board_;
  const unsigned type_;
  bool selected_ = false;
  Clip* icon_ = nullptr;
  DisplayObject* seleccion_ = nullptr;
  Clip* shine_ = nullptr;
  Clip* boom_ = nullptr;
  TweenPtr shake_;  // the shake of a wrong pick while it runs
  DisplayObject* halo_ = nullptr;
};

}  // namespace gq
