#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "engine/tween/ease.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/visual_action.h"

// The skin-care pieces: a cream or a plaster fades in while the tool is held over its place, tools
// go home when let go, and objects turn by a tween. The "correct" feedback of these levels is the
// script's own ShowCorrectIcon step.
namespace find_sort_match {

// Fades spriteRenderer in while the tool's area (interactor) lies over interactTarget: every
// update of any finger adds fadeSpeed to its alpha and plays soundFX; once the alpha reaches
// fadeTarget it is set to 1 and the step is done. Any finger up stops soundFX. The fade follows
// finger updates, not time, as the content was tuned that way. `completed` is never cleared, so a
// second run ends at its first test.
class HoldToFade : public scripting::VisualAction, public scripting::ILoggableAction {
 public:
  engine::Ref<scripting::BaseArea> interactor;
  engine::Ref<scripting::BaseArea> interactTarget;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  float fadeSpeed = 0.f;
  float fadeTarget = 1.f;
  std::string soundFX;

  bool completed = false;  // run time

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  // "Hold to Fade " and the name of spriteRenderer's sprite.
  std::string GetEventName() const override;

  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  std::string eventName_;
};

// Turns target's world rotation to the Euler angles rotationAxis (degrees), each angle the short
// way, over duration, and ends with the tween. The run's token is not watched: a cancelled script
// still lets the turn play out.
class TweenRotate : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  float duration = 0.f;
  engine::Vector3 rotationAxis{0.f, 0.f, 0.f};
  int ease = static_cast<int>(engine::Ease::Linear);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// While enabled, a finger up while selectable is selected puts this object at (startPos, 0) 10 ms
// of scaled time later, each release with its own wait, so a drag-translated tool settles after
// the drag's last move. An object gone by then is left alone.
class BackToStartPos : public engine::Behaviour {
 public:
  engine::Vector2 startPos;
  engine::Ref<engine::SelectableObject> selectable;

  static constexpr int kReturnDelayMs = 10;

  void OnEnable() override;
  void FingerUpHandler(engine::Finger* finger);

 private:
  engine::Task<> ReturnLater();
};

}  // namespace find_sort_match
