#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "scripting/core/visual_action.h"

// Small presentation steps of the premium levels. The tweens they start belong to the tween
// library: a step never stops them, and a tween stops by itself once the object it moves is gone.
// Running a step again repeats its effect; the steps keep nothing between runs.
namespace find_sort_match {

// Plays moveSFX (and a medium haptic pulse with vibrateOnMove), then moves moveObject to where
// targetPos is when the step runs. With completeAfterMove the step ends on arrival, otherwise at
// once while the object still moves. A run whose token was cancelled by then ends cancelled, the
// move running on.
class MoveGameObjectByTween : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> moveObject;
  engine::Ref<engine::Transform> targetPos;
  float duration = 0.f;
  int ease = static_cast<int>(engine::Ease::Linear);
  bool vibrateOnMove = false;
  bool completeAfterMove = false;
  std::string moveSFX;

  void SetMoveObject(engine::Transform* target) { moveObject = target; }
  void SetDuration(float seconds) { duration = seconds; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Starts the particle system with its child systems and ends at once.
class PlayParticle : public scripting::VisualAction {
 public:
  engine::Ref<engine::ParticleSystem> particle;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Tears a wrapping away: go travels to target over duration, and once it has arrived
// spriteRenderer fades out over the same duration. The step itself ends at once.
class RippingEffect : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> go;
  engine::Ref<engine::Transform> target;
  float duration = 0.f;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Scales go evenly to targetScale over duration; ends at once.
class ScaleByTween : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> go;
  float targetScale = 1.f;
  float duration = 0.f;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Gives every listed renderer the sorting order targetOrder; empty entries are skipped.
class SetOrderLayer : public scripting::VisualAction {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  int targetOrder = 0;

  void SetTargetOrder(int order) { targetOrder = order; }
  void SetSpriteRenders(std::vector<engine::Ref<engine::SpriteRenderer>> renderers) {
    spriteRenderers = std::move(renderers);
  }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace find_sort_match
