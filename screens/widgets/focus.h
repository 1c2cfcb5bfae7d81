#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_effects.h"

namespace engine {
class Camera;
}

namespace screens {

// A darkened overlay with a hole cut around one interface target and a hand pointing at it.
class FocusUI : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::UnmaskEffect> unmask;
  engine::Ref<engine::CanvasGroup> backgroundCanvasGroup;
  engine::Ref<engine::RectTransform> hand;
  engine::Vector2 offset;

  // Fades the background in (or out) over 0.2 s and switches the object once the fade is over,
  // so a hiding overlay stays up until it has faded. Nothing waits for it.
  void SetActive(bool active);
  // The hole over the target, the hand at the hole plus `offset`.
  void SetTarget(engine::RectTransform* targetTrans);

 private:
  engine::Task<> Fade(bool active);
};

// A darkened overlay whose hole image sits over a point of the world, sized by a tween that plays
// even while the game is paused, and can follow a moving point.
class FocusFx : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::RectTransform> holeTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> panelRoot;

  void Awake() override;

  // Shows or hides the overlay by its alpha; the object stays active.
  void SetActive(bool active);
  engine::Task<> FocusWorldSpace(engine::Vector3 worldPosition, float startHoleSize, float endHoleSize,
                                 float duration, engine::Ease ease);
  // The hole at the point, scaled from the start size to the end size in unscaled time; done when
  // the tween is.
  engine::Task<> FocusWorldSpace(engine::Vector3 worldPosition, engine::Vector3 startHoleSize,
                                 engine::Vector3 endHoleSize, float duration, engine::Ease ease);
  // Replaces any follow: every frame the hole goes to the getter's point, and onUpdateHolePosition
  // (when given) hears where in the panel that is.
  void StartHoleFollow(std::function<engine::Vector3()> worldPositionGetter,
                       std::function<void(engine::Vector2)> onUpdateHolePosition = {});
  void StopHoldFollow();

 private:
  engine::Vector2 CanvasPosition(const engine::Vector3& worldPosition) const;
  engine::Routine Follow(std::function<engine::Vector3()> getter,
                         std::function<void(engine::Vector2)> onUpdate);

  engine::Ref<engine::Camera> mainCamera_;
  engine::CoroutineHandle follow_;
};

}  // namespace screens
