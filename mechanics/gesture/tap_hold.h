#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/events/scene_event.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Waits until the player has held a finger inside the area long enough, as the subclass judges.
// Every finger update inside the area counts (each finger on its own), so a hold starts at the
// first update inside after one outside and ends at the next update outside; lifting the finger
// ends nothing. `inside` survives from one run to the next.
class BaseTapHold : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<scripting::BaseArea> targetArea;
  // When set, updates count only while it is selected.
  engine::Ref<engine::SelectableObject> selectable;
  engine::Vector2 offset;  // screen pixels added to the finger before the area test
  engine::SceneEvent onStartHold;
  engine::SceneEvent onHold;
  engine::Ref<engine::Transform> dragFxTrans;  // hidden when a run ends and at disposal

  scripting::BaseArea* TargetArea() const { return targetArea.get(); }
  bool IsComplete() const { return complete; }
  bool Inside() const { return inside; }

  void FingerUpdateHandler(engine::Finger* finger);
  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  virtual void OnStartExecuting() = 0;
  virtual void OnStartHold() = 0;
  virtual void OnHold(engine::Finger* finger) = 0;

  // A medium pulse, then the run may end.
  void InvokeComplete();

  bool complete = false;
  bool inside = false;
  engine::Ref<engine::Camera> currentCamera;

 private:
  void HideFx();
};

// Done once a hold has lasted timeInterval seconds; each new hold counts from 0.
class HoldToGivenTimeInterval : public BaseTapHold {
 public:
  float timeInterval = 0.f;
  float currentTime = 0.f;  // run time: seconds of the current hold

 protected:
  void OnStartExecuting() override {}
  void OnStartHold() override;
  void OnHold(engine::Finger* finger) override;
};

// Holding scrubs the animation forward: completeAnimDuration seconds of holding, over one run and
// any number of holds, show it from its first pose to its last, and then the step is done.
class HoldToPlaySpineAnimation : public BaseTapHold, public scripting::IPathHint {
 public:
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string animation;
  int track = 0;
  float completeAnimDuration = 0.f;  // must be positive
  float currentLerpTime = 0.f;       // run time

  std::vector<engine::Vector3> Path() const override { return path_; }

 protected:
  engine::Task<> OnInitializing() override;
  void OnStartExecuting() override;
  void OnStartHold() override {}
  void OnHold(engine::Finger* finger) override;

 private:
  std::vector<engine::Vector3> path_;
  bool reportedMissing_ = false;  // a missing animation is logged once per run, not every frame
};

}  // namespace mechanics
