#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Done as soon as a finger goes down inside the area (over the interface too). Nothing clears the
// flag, so a second run ends at its first frame test.
class FingerDown : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> area;
  std::string tapSound;

  bool complete = false;  // run time

  void FingerDownHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Keeps the highest sorting order of a stack of renderers, every frame. Never below 0.
class SetTopObject : public engine::Behaviour {
 public:
  // The stack still on screen; a removed object takes its renderer out.
  std::vector<engine::Ref<engine::SpriteRenderer>> objectRenderers;
  int topLayer = 0;

  int GetTopLayer() const;
  void Remove(const engine::SpriteRenderer* renderer);

  void Update() override;
};

// One object of a stack that must be tapped off from the top: a tap on its selectable while it is
// the top (its sorting order is the stack's highest) takes it to the centre and then away; a tap
// while something lies on it shakes it. The final flight starts however the run ends.
class TapToRemoveBySequence : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> tapTarget;
  engine::Ref<engine::SelectableObject> selectable;
  float tweenDuration = 0.f;
  engine::Ref<engine::Transform> endTarget;
  float removeDuration = 0.f;
  engine::Ref<SetTopObject> GetTopLayer;
  std::string soundFX;
  engine::Ref<engine::SpriteRenderer> targetRenderer;

  // Run time. Never cleared: each instance removes its object once.
  bool completed = false;
  bool isTopLayer = false;
  int layer = 0;
  engine::Vector3 startPosition;
  bool removing = false;  // this run's removal has begun

  void FingerTapHandler(engine::Finger* finger);
  void Update() override;

  static constexpr int kRemovedSortingOrder = 15;
  static constexpr float kShakeAmplitude = 0.1f;
  static constexpr float kShakeFrequency = 200.f;  // radians per second
  static constexpr float kShakeDuration = 0.2f;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine RemoveAnimation();
  engine::Routine WrongAnimation();
  void FlyAway();
};

enum class FallDirection { Right = 0, Left = 1 };

// A tap inside the area knocks an animated object off: the tap animation with a rise to one side,
// then the ending animation and a fall that never ends by itself.
class TapToRemove : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> tapArea;
  std::string tapSound;
  FallDirection fallDir = FallDirection::Right;
  engine::Ref<engine::GameObject> objectToRemove;
  engine::Ref<engine::BaseSkeletonAnimation> spineAnim;
  bool vibrateOnRemove = false;
  std::string startAnim;
  std::string tapAnim;
  std::string endingAnim;
  int track = 0;
  bool loop = false;  // kept for content; the start animation always loops
  bool upBeforeDrop = false;
  float tweenDuration = 0.f;
  float fallSpeed = 0.f;

  bool removed = false;  // run time, cleared only at initialisation

  void FingerTapHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine RemoveEffectUp();
  engine::Routine RemoveEffectDown();
};

}  // namespace mechanics
