#pragma once
// An object as what it draws, or null: the renderer's and the look hash's view of the tree.

#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"

namespace gq {

inline const Bitmap* asBitmap(const DisplayObject& o) {
  return o.drawKind() == DrawKind::Bitmap ? static_cast<const Bitmap*>(&o) : nullptr;
}
inline const Shape* asShape(const DisplayObject& o) {
  return o.drawKind() == DrawKind::Shape ? static_cast<const Shape*>(&o) : nullptr;
}
inline const TextField* asText(const DisplayObject& o) {
  return o.drawKind() == DrawKind::Text ? static_cast<const TextField*>(&o) : nullptr;
}
inline const Clip* asClip(const DisplayObject& o) {
  return o.drawKind() == DrawKind::Clip ? static_cast<const Clip*>(&o) : nullptr;
}

}  // namespace gq
