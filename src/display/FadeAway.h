#pragma once
// Screens leave at once, for every rule and every touch, but their look fades out over a moment,
// as it faded in. What fades is a nameless copy of the art, laid on top of the stage where it
// stood; it answers to no name, no touch, no tween and no frame callback of the screen it left.

#include <memory>

#include "runtime/DisplayObject.h"
#include "runtime/Platform.h"

namespace gq {

// The time a panel or dialog takes to fade out.
inline constexpr double kFadeAwaySeconds = 0.3;

// Takes `part` out of its parent and fades it out on top of the stage, from its present look.
void fadeAway(Platform& platform, DisplayObject* part, double seconds = kFadeAwaySeconds);

// Takes every child of `screen` out and fades them out together; `screen` is left empty for its
// owner to remove as before.
void fadeAwayChildren(Platform& platform, DisplayObject* screen, double seconds = kFadeAwaySeconds);

// Fades out a veil of the given stage rectangle and opacity, standing in for one that was hidden
// at once.
void fadeAwayVeil(Platform& platform, Rect onStage, double alpha, double seconds = kFadeAwaySeconds);

}  // namespace gq
