#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;
class SpriteRenderer;
class Graphic;
class CanvasGroup;

// Creating and finding tweens. A new tween plays from the next tween phase of the frame (the
// same frame when created before that phase); its start value is taken when it starts, after
// its delay. The object a shortcut tweens is its target (for Kill by target) unless SetTarget
// names another; a tween stops by itself, without touching anything, once the object it writes
// to or its target has been destroyed. Default ease: Unset (OutQuad).
struct Tweens {
  // World and local positions, whole or one axis (the other axes are left as they are).
  static TweenHandle Move(Transform* transform, const Vector3& to, float duration);
  static TweenHandle MoveX(Transform* transform, float to, float duration);
  static TweenHandle MoveY(Transform* transform, float to, float duration);
  static TweenHandle MoveZ(Transform* transform, float to, float duration);
  static TweenHandle LocalMove(Transform* transform, const Vector3& to, float duration);
  static TweenHandle LocalMoveX(Transform* transform, float to, float duration);
  static TweenHandle LocalMoveY(Transform* transform, float to, float duration);
  static TweenHandle LocalMoveZ(Transform* transform, float to, float duration);

  // Rotations to Euler angles (degrees), world or local.
  static TweenHandle Rotate(Transform* transform, const Vector3& euler, float duration,
                            RotateMode mode = RotateMode::Fast);
  static TweenHandle LocalRotate(Transform* transform, const Vector3& euler, float duration,
                                 RotateMode mode = RotateMode::Fast);
  // Rotations to an orientation, the shortest way (relative: multiplied onto the start).
  static TweenHandle RotateQuaternion(Transform* transform, const Quaternion& to, float duration);
  static TweenHandle LocalRotateQuaternion(Transform* transform, const Quaternion& to, float duration);

  // Local scale.
  static TweenHandle Scale(Transform* transform, const Vector3& to, float duration);
  static TweenHandle Scale(Transform* transform, float uniform, float duration);
  static TweenHandle ScaleX(Transform* transform, float to, float duration);
  static TweenHandle ScaleY(Transform* transform, float to, float duration);
  static TweenHandle ScaleZ(Transform* transform, float to, float duration);

  // Anchored position of an interface rectangle.
  static TweenHandle AnchorPos(RectTransform* transform, const Vector2& to, float duration);
  static TweenHandle AnchorPosX(RectTransform* transform, float to, float duration);
  static TweenHandle AnchorPosY(RectTransform* transform, float to, float duration);

  // From the current world position through the points, at an even speed along the path.
  // resolution: samples per segment of a curved path.
  static TweenHandle Path(Transform* transform, std::vector<Vector3> points, float duration,
                          PathType type = PathType::Linear, int resolution = 10);

  // Alpha (red, green and blue kept) and whole colour of sprite renderers and of interface
  // graphics (images, texts); the alpha of canvas groups.
  static TweenHandle Fade(SpriteRenderer* renderer, float endAlpha, float duration);
  static TweenHandle Fade(Graphic* graphic, float endAlpha, float duration);
  static TweenHandle Fade(CanvasGroup* group, float endAlpha, float duration);
  static TweenHandle Color(SpriteRenderer* renderer, const ::engine::Color& to, float duration);
  static TweenHandle Color(Graphic* graphic, const ::engine::Color& to, float duration);

  // Any value through a getter and a setter (no target unless SetTarget names one).
  static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                        float duration);
  static TweenHandle To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                        const Vector2& end, float duration);
  static TweenHandle To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                        const Vector3& end, float duration);
  static TweenHandle To(std::function<::engine::Color()> getter,
                        std::function<void(const ::engine::Color&)> setter, const ::engine::Color& end,
                        float duration);
  // The alpha of anything with a colour; red, green and blue are left as they are.
  static TweenHandle ToAlpha(std::function<::engine::Color()> getter,
                             std::function<void(const ::engine::Color&)> setter, float endAlpha,
                             float duration);

  // A callback after a delay (an empty tween that completes then).
  static TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);
  // An empty sequence to fill with Append, Join, Insert, ...
  static TweenSequence Sequence();

  // Top-level tweens whose target is `target` (nested tweens go with their sequence). Return the
  // number of tweens affected.
  template <typename T>
  static int Kill(const T* target, bool complete = false) {
    return KillKey(detail::TweenTarget::KeyOf(target), complete);
  }
  template <typename T>
  static int Complete(const T* target) {
    return CompleteKey(detail::TweenTarget::KeyOf(target));
  }
  template <typename T>
  static int Pause(const T* target) {
    return PauseKey(detail::TweenTarget::KeyOf(target), true);
  }
  template <typename T>
  static int Play(const T* target) {
    return PauseKey(detail::TweenTarget::KeyOf(target), false);
  }
  template <typename T>
  static bool IsTweening(const T* target) {
    return CountKey(detail::TweenTarget::KeyOf(target)) > 0;
  }
  static int KillById(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);

  // Top-level tweens alive.
  static int ActiveCount();

  // Advances every tween (the tween phase of the frame calls this).
  static void Update(float scaledDelta, float unscaledDelta);
  // Drops every tween and waiter without callbacks (between tests).
  static void Reset();

 private:
  static int KillKey(const void* key, bool complete);
  static int CompleteKey(const void* key);
  static int PauseKey(const void* key, bool pause);
  static int CountKey(const void* key);
};

}  // namespace engine
