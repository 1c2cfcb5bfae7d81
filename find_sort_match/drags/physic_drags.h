#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

// Drags of a 2D body that the scene's drag component moves: while held the body floats and its
// collider is off; let go it falls again. Nothing the player does ends them: the script decides the
// arrangement is right and finishes them through SetCompleteTrigger.
namespace find_sort_match {

// What both physics drags share: the body and collider taken from targetTransform at
// initialisation, and the flag that ends the run. The run hooks the finger events for its length
// and ends on the first frame the flag is seen set, also when it was set before the run.
class BasePhysicDrag : public scripting::VisualAction, public scripting::IMultiFrameAction {
 public:
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;

  // Run time.
  engine::Ref<engine::Rigidbody2D> rigBody;
  engine::Ref<engine::Collider2D> col;
  bool completedTrigger = false;

  bool CompleteTrigger() const override { return completedTrigger; }
  void SetCompleteTrigger(bool complete) override { completedTrigger = complete; }

  virtual void FingerDownHandler(engine::Finger* finger);
  virtual void FingerUpdateHandler(engine::Finger*) {}
  virtual void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  // Whether the run switches the selectable off when it ends.
  virtual bool SwitchesOffSelectable() const { return false; }
  // What the handlers need of the content, checked before the run listens: a broken reference
  // fails the run once, naming it, rather than every handler call.
  virtual void CheckContent();
  bool Held() const;
  // Gravity 0 and collider off while held; gravity 1 (not the value before) and collider on after.
  void Float();
  void Drop();
};

// Reports whether the body lies in targetArea at every finger update, held or not (the placement
// condition reads `inside`), with a sound at the press and one at the release: snapSound when let
// go inside, endDragSound elsewhere. Its selectable is switched off when the run ends.
class PhysicDrag : public BasePhysicDrag {
 public:
  engine::Ref<scripting::BaseArea> targetArea;
  std::string endDragSound;
  std::string startDragSound;
  std::string snapSound;

  bool inside = false;  // run time

  void FingerDownHandler(engine::Finger* finger) override;
  void FingerUpdateHandler(engine::Finger* finger) override;
  void FingerUpHandler(engine::Finger* finger) override;

 protected:
  bool SwitchesOffSelectable() const override { return true; }
  void CheckContent() override;
};

// The bare float-and-drop drag: no area, no sounds, the selectable left as it is.
class PhysicDragWithNoTarget : public BasePhysicDrag {};

}  // namespace find_sort_match
