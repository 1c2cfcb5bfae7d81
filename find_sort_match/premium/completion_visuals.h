#pragma once

#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

// Visuals that change by themselves once something has happened in the level: each component
// starts one wait when the engine starts it, tests its condition once per frame in the update
// phase, acts once when it holds and then does nothing more.
namespace find_sort_match {

// The shared wait. It carries no cancellation of the level's script: it ends only when its
// condition holds or its component goes away, and a component that is being destroyed (or whose
// object is) does not act. Empty references the wait needs are errors logged at its start.
class WaitThenAct : public engine::Behaviour {
 public:
  void Start() final;

  // The condition held and the action ran.
  bool acted() const { return acted_; }

 protected:
  // Checks what the wait needs before it begins; throws to refuse it.
  virtual void BeforeWait() {}
  // The condition, tested once per frame from the frame after the start.
  virtual bool Holds() const = 0;
  virtual void Act() = 0;

 private:
  engine::Task<> Wait();
  bool Leaving() const;
  bool acted_ = false;
};

// The watchers of one step: they wait for action.Completed and then change spriteRenderer.
class AfterActionCompleted : public WaitThenAct {
 public:
  engine::Ref<scripting::VisualAction> action;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

 protected:
  void BeforeWait() override;
  bool Holds() const override;
};

// Shows sprite on spriteRenderer once action has completed.
class ChangeSpriteAfterComplete : public AfterActionCompleted {
 public:
  engine::AssetRef<engine::Sprite> sprite;

 protected:
  void Act() override;
};

// Fades spriteRenderer's alpha to endValue over duration once action has completed.
class FadeAfterComplete : public AfterActionCompleted {
 public:
  float duration = 0.f;
  float endValue = 0.f;

 protected:
  void Act() override;
};

// Switches spriteRenderer off once action has completed.
class SetVisibleAfterFinish : public AfterActionCompleted {
 protected:
  void Act() override;
};

// Switches spriteRenderer off once every renderer of gos is on (at the first test when gos is
// empty). An empty or destroyed entry is never on.
class TurnOffSpriteRenderer : public WaitThenAct {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<engine::Ref<engine::SpriteRenderer>> gos;

 protected:
  void BeforeWait() override;
  bool Holds() const override;
  void Act() override;
};

// True when strictly more than targetActive of the renderers are enabled.
class IsChangeVisibilityByActiveSprite : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  int targetActive = 0;

  bool Check() override;
};

}  // namespace find_sort_match
