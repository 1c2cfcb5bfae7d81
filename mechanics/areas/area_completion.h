#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/input/touch.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "mechanics/areas/area_support.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"
#include "scripting/objects/game_object_data.h"

namespace mechanics {

// The three loggable steps here are numbered by the recorder but report nothing: no interaction
// of the player's is theirs to record (they wait for the result of another mechanic).

// Done when a listed object's position lies inside the area, polled every frame; the first in
// list order is reported. A cancelled run ends quietly: the step exits as completed.
class CompleteWhenAnyObjectCollide : public scripting::VisualAction, public RunLoggedAction {
 public:
  std::vector<engine::Ref<engine::GameObject>> objectCanCollide;
  engine::Ref<scripting::BaseArea> _area;
  // Raised with the object found, when it is found.
  engine::Event<engine::GameObject*> OnObjectCollide;

  engine::GameObject* ObjectCollide() const { return objectCollide.get(); }

  // "Check any collide <first object>/<the sprite of its own renderer>".
  std::string GetEventName() const override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  engine::Ref<engine::GameObject> objectCollide;

 private:
  bool CollisionTest();
};

// Done at a finger on the screen inside the area (over the interface too, the area's activity
// not looked at). A cancelled run ends quietly.
class CompleteWhenFingerInsideArea : public scripting::VisualAction, public RunLoggedAction {
 public:
  engine::Ref<scripting::BaseArea> targetArea;

  bool IsComplete() const { return complete; }

  // "finger inside <the area's object>".
  std::string GetEventName() const override;

  void FingerUpdateHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool complete = false;
};

// Done when a listed point lies inside the area, polled every frame, and with isReleaseToComplete
// only once the last finger event since the step's entry was a release. Every frame that finds a
// point stores its object in outputGameObjectData. A cancellation leaves the step.
class CompleteWhenAnyPointInsideArea : public scripting::VisualAction, public RunLoggedAction {
 public:
  std::vector<engine::Ref<engine::Transform>> pointsCanCollide;
  engine::Ref<scripting::BaseArea> baseArea;
  bool isReleaseToComplete = false;
  engine::Ref<scripting::GameObjectData> outputGameObjectData;

  // "Check collide <first point>/<the object of the first sprite renderer on it or below>".
  std::string GetEventName() const override;

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool isFingerUp = false;

 private:
  bool PointTest();
};

// Runs executedAction while the area is active, else completedAction (an area another step has
// used up is inactive); either missing finishes at once. Shares the sub-step's outcome.
class CheckCorrectArea : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> correctArea;
  engine::Ref<scripting::VisualAction> executedAction;
  engine::Ref<scripting::VisualAction> completedAction;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
