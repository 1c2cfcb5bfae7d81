#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "scripting/core/timeline.h"
#include "scripting/core/visual_action.h"

namespace engine {
class Finger;
class GameObject;
}  // namespace engine

namespace scripting {

// A hint bound to the step it explains. Hint steps initialise after the ordinary steps, so the
// hinted step's own preparation (its path) is in place when a hint reads it.
class BaseHint : public VisualAction {
 public:
  engine::Ref<VisualAction> hintedAction;

  // Whether the hinted step has been completed (hides the hint's own flag on purpose: the hint
  // player skips hints whose step is done). False while no hinted step is set.
  bool Completed() const;

 protected:
  const engine::Ref<VisualAction>& HintedAction() const { return hintedAction; }
};

// The visual a path hint moves.
class BaseHintGraphic : public engine::Behaviour {
 public:
  virtual void SetActive(bool active) = 0;
  virtual void SetColor(const engine::Color& color) = 0;
};

// A skeletal hand: shown and hidden through its renderer.
class SpineHintGraphic : public BaseHintGraphic {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  engine::Ref<engine::Renderer> spineRenderer;

  void Awake() override;
  void SetActive(bool active) override;
  void SetColor(const engine::Color& color) override;
};

// A plain hand object, shown and hidden by activating it.
class SpirteHintGraphic : public engine::Behaviour {
 public:
  void SetActive(bool active);
  // Hides the object; the colour is ignored.
  void SetColor(const engine::Color& color);
};

// Shows the hint dialog with a localised text, once: an open hint dialog is left as it is.
class ShowTextHint : public BaseHint {
 public:
  std::string hintTextId;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Moves hintGraphic along the hinted step's path in a loop until that step is completed. A
// finger on the screen switches the graphic's enabled flag off until it lifts.
class ShowHintPath : public BaseHint {
 public:
  engine::Ref<BaseHintGraphic> hintGraphic;
  float moveDuration = 1.f;
  std::vector<engine::Vector3> path;

  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void OnFingerDown(engine::Finger* finger);
  void OnFingerUp(engine::Finger* finger);
  // Runs entered and not yet executing, newest last; each run takes its own scope (its finger
  // handlers, then the marker and its loop) into its frame, which ends it however the run ends.
  std::vector<std::unique_ptr<engine::LifetimeScope>> entered_;
};

// Moves hintGraphic through the positions of `point` in a loop until the hinted step is
// completed; a finger on the screen hides it until it lifts.
class HintMovePath : public BaseHint {
 public:
  std::vector<engine::Ref<engine::GameObject>> point;
  engine::Ref<SpirteHintGraphic> hintGraphic;
  std::vector<engine::Vector3> path;
  float moveDuration = 1.f;

  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void OnFingerDown(engine::Finger* finger);
  void OnFingerUp(engine::Finger* finger);
  // Runs entered and not yet executing, newest last; each run takes its own scope (its finger
  // handlers, then the marker and its loop) into its frame, which ends it however the run ends.
  std::vector<std::unique_ptr<engine::LifetimeScope>> entered_;
};

// The hand of the older levels: travels the hinted step's path, fades out, and starts again,
// until the hinted step is completed.
class ShowHintPathOldMechanic : public VisualAction {
 public:
  engine::Ref<VisualAction> hintedAction;
  engine::Ref<engine::SpriteRenderer> renderer;
  float moveDuration = 1.f;
  float fadeDuration = 0.5f;
  std::vector<engine::Vector3> path;

  bool HintedActionComplete() const;
  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void OnFingerDown(engine::Finger* finger);
  void OnFingerUp(engine::Finger* finger);
  // Runs entered and not yet executing, newest last; each run takes its own scope (its finger
  // handlers, then the marker and its loop) into its frame, which ends it however the run ends.
  std::vector<std::unique_ptr<engine::LifetimeScope>> entered_;
};

// Moves `hand` from the first waypoint to the second every `duration` seconds until the hinted
// step is completed.
class ShowDragHint : public BaseHint {
 public:
  engine::Ref<engine::Transform> hand;
  engine::Ref<engine::Transform> pathParent;
  std::vector<engine::Vector3> waypoints;
  float duration = 1.5f;
  engine::RoutineHandle moveHand;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine MoveHand();
};

// Plays a sub-script under its own timeline and ends with it.
class HintPoint : public BaseHint {
 public:
  engine::Ref<Timeline> timeline;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Pulses one effect endlessly; the step waits on the endless tween, so it never ends by itself.
// Destroying the level kills the tween and ends the run cancelled.
class ShowEffectHint : public BaseHint {
 public:
  engine::Ref<engine::SpriteRenderer> uiEffect;
  float startAlpha = 0.f;
  float endAlpha = 1.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  float duration = 1.f;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// ShowEffectHint placed in a level's script rather than picked by the hint player.
class HintFadeSpire : public VisualAction {
 public:
  engine::Ref<engine::SpriteRenderer> uiEffect;
  float startAlpha = 0.f;
  float endAlpha = 1.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  float duration = 1.f;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Starts an endless pulse on each effect and ends at once; the pulses last with the level.
class ShowMultipleHintEffect : public BaseHint {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> uiEffects;
  float startAlpha = 0.f;
  float endAlpha = 1.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  float duration = 1.f;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
  // The renderer that pulses for a listed effect.
  virtual engine::SpriteRenderer& PulseTarget(engine::SpriteRenderer& listed);
};

// As ShowMultipleHintEffect, pulsing the sprite on the first child of each listed effect.
class ShowLegacyAnimHint : public ShowMultipleHintEffect {
 protected:
  engine::SpriteRenderer& PulseTarget(engine::SpriteRenderer& listed) override;
};

}  // namespace scripting
