/*
 * Lets a visual change itself once, when a polled condition comes true. Start launches a single
 * wait that runs BeforeWait, then Holds until it is true, then Leaving and finally Act; derived
 * types fill in the hooks while the order stays fixed here. IsChangeVisibilityByActiveSprite
 * stands apart from that wait and counts afresh at each Check.
 */
#include "find_sort_match/premium/completion_visuals.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"
#include "scripting/core/step_errors.h"

namespace find_sort_match {

using scripting::Require;

ENGINE_REGISTER(WaitThenAct).Base<engine::Behaviour>();
ENGINE_REGISTER(AfterActionCompleted).Base<WaitThenAct>().Fields(ENGINE_FIELDS(action, spriteRenderer));
ENGINE_REGISTER(ChangeSpriteAfterComplete).Base<AfterActionCompleted>().Fields(ENGINE_FIELDS(sprite));
ENGINE_REGISTER(FadeAfterComplete).Base<AfterActionCompleted>().Fields(ENGINE_FIELDS(duration, endValue));
ENGINE_REGISTER(SetVisibleAfterFinish).Base<AfterActionCompleted>();
ENGINE_REGISTER(TurnOffSpriteRenderer).Base<WaitThenAct>().Fields(ENGINE_FIELDS(spriteRenderer, gos));
ENGINE_REGISTER(IsChangeVisibilityByActiveSprite)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(spriteRenderers, targetActive));

// ---- WaitThenAct

void WaitThenAct::Start() { Wait().Forget(); }

engine::Task<> WaitThenAct::Wait() {
  BeforeWait();
  // The component's own destruction ends the wait (cancelled, which nobody needs to hear), so a
  // condition that never holds keeps nothing alive after it.
  engine::Task<> wait = engine::Tasks::WaitUntil([this] { return Holds(); }, destroyCancellationToken());
  co_await wait;
  // The condition can come true while the component or an object above it is already marked for
  // destruction, so this is tested after the wait and before anything is changed.
  if (Leaving()) co_return;
  acted_ = true;
  Act();
}

bool WaitThenAct::Leaving() const {
  if (IsDestroyPending()) return true;
  for (const engine::GameObject* go = gameObject(); go != nullptr; go = go->Parent())
    if (go->IsDestroyPending()) return true;
  return false;
}

// ---- The watchers of a step

void AfterActionCompleted::BeforeWait() {
  Require(action, *this);
  Require(spriteRenderer, *this);
}

bool AfterActionCompleted::Holds() const {
  // BeforeWait checked action only at the start. If the reference empties later, the test reads as
  // not completed and the wait goes on.
  const scripting::VisualAction* a = action.get();
  return a != nullptr && a->Completed();
}

// Require is repeated because frames may have passed since BeforeWait and the renderer may be gone
// by now.
void ChangeSpriteAfterComplete::Act() { Require(spriteRenderer, *this).SetSprite(sprite.shared()); }

void FadeAfterComplete::Act() { engine::Tweens::Fade(&Require(spriteRenderer, *this), endValue, duration); }

void SetVisibleAfterFinish::Act() { Require(spriteRenderer, *this).SetEnabled(false); }

// ---- TurnOffSpriteRenderer

void TurnOffSpriteRenderer::BeforeWait() { Require(spriteRenderer, *this); }
bool TurnOffSpriteRenderer::Holds() const {
  for (const auto& entry : gos) {
    const engine::SpriteRenderer* r = entry.get();
    if (r == nullptr || !r->enabled()) return false;
  }
  return true;
}
void TurnOffSpriteRenderer::Act() { Require(spriteRenderer, *this).SetEnabled(false); }

// ---- IsChangeVisibilityByActiveSprite

bool IsChangeVisibilityByActiveSprite::Check() {
  int enabled = 0;
  for (const auto& entry : spriteRenderers)
    if (const engine::SpriteRenderer* r = entry.get(); r != nullptr && r->enabled()) ++enabled;
  // With targetActive 2, two enabled renderers give false and three give true; with 0, one is
  // enough.
  return enabled > targetActive;
}

}  // namespace find_sort_match
