/*
 * Chooses the component a fade or colour tween drives by trying the candidates in a fixed order.
 * The first one found wins, so an object with both a sprite renderer and a graphic has only the
 * renderer animated.
 */
#include "engine/tween/scene_tween_targets.h"

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::scene_tween_targets {

TweenHandle Fade(GameObject* object, float endAlpha, float duration) {
  if (auto* r = object->GetComponent<SpriteRenderer>()) return Tweens::Fade(r, endAlpha, duration);
  if (auto* g = object->GetComponent<Graphic>()) return Tweens::Fade(g, endAlpha, duration);
  // Tried last: an object with a graphic and a canvas group fades the graphic alone, not the
  // group.
  if (auto* c = object->GetComponent<CanvasGroup>()) return Tweens::Fade(c, endAlpha, duration);
  return {};
}

TweenHandle Tint(GameObject* object, const Color& endColor, float duration) {
  if (auto* r = object->GetComponent<SpriteRenderer>()) return Tweens::Color(r, endColor, duration);
  if (auto* g = object->GetComponent<Graphic>()) return Tweens::Color(g, endColor, duration);
  return {};
}

}  // namespace engine::scene_tween_targets
