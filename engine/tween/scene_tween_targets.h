#pragma once

#include "engine/math/color.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;

// The colour-bearing components a content-described fade or colour tween can drive, found on
// one object. An inactive handle means the object has none.
namespace scene_tween_targets {

inline constexpr const char* kFadeTargets = "a sprite renderer, an image, a text or a canvas group";
inline constexpr const char* kColorTargets = "a sprite renderer, an image or a text";

TweenHandle Fade(GameObject* object, float endAlpha, float duration);
TweenHandle Tint(GameObject* object, const Color& endColor, float duration);

}  // namespace scene_tween_targets

}  // namespace engine
