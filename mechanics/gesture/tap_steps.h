#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/events/scene_event.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Done at a tap inside the area. Every counted tap is logged, plays the sound and starts the
// sub-step unless it still runs; with notCompleteActionWhenTap the step waits on until its run is
// cancelled. A cancelled run ends quietly: the step exits as completed.
class TapArea : public scripting::VisualAction,
                public scripting::IPathHint,
                public scripting::IMechanic,
                public scripting::ILoggableAction {
 public:
  engine::Ref<scripting::BaseArea> target;
  bool supportMultiTouch = false;
  bool notCompleteActionWhenTap = false;
  engine::Ref<scripting::VisualAction> tapAction;
  std::string tapSound;

  bool IsComplete() const { return complete; }

  // One point: the area's centre, taken when the step is created.
  std::vector<engine::Vector3> Path() const override { return path_; }

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  // "Tap <target's object>/<tapAction's object>", the last part empty without a sub-step.
  std::string GetEventName() const override;

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool complete = false;
  engine::CancellationToken token;

 private:
  std::vector<engine::Vector3> path_;
  std::string eventName_;
};

// Done at the first tap anywhere, with any finger, over the interface too. A cancelled run ends
// quietly.
class TapScreen : public scripting::VisualAction, public scripting::IMechanic {
 public:
  bool IsComplete() const { return complete; }

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool complete = false;
};

// Each tap inside the area releases the next listed object: it shows at the area and flies to the
// goal, its 3D box collider off until it lands. Done once the last one is released; every entry
// hides the list again and starts from the first. A cancelled run ends quietly.
class TapToReleaseObject : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> targetArea;
  bool supportMultiTouch = false;
  std::vector<engine::Ref<engine::Transform>> objectsToRemove;
  engine::Ref<engine::Transform> goalMove;
  int moveEase = 0;  // the tween's default ease when unset
  float duration = 0.f;
  std::string tapSound;
  engine::SceneEvent OnTap;  // at every release

  bool IsComplete() const { return isComplete; }
  int CurrentIndexRemove() const { return currentIndexRemove; }

  // Setters for content events.
  void SetDuration(float seconds) { duration = seconds; }
  // Only a box area has a size to set.
  void SetSizeArea(engine::Vector2 size);
  void SetBoxPosition(engine::Vector2 position);
  void SetListObjectsToRelease(const std::vector<engine::Ref<engine::Transform>>& objects) {
    objectsToRemove = objects;
  }

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool isComplete = false;
  int currentIndexRemove = 0;

 private:
  void Release(engine::Transform& released);
};

}  // namespace mechanics
