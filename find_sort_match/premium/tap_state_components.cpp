/*
 * Turns finger events and selection state into small scene changes: a sorting order, an object
 * shown or hidden, a sprite renderer switched, or a step brought to its end. The two behaviours
 * subscribe in OnEnable and work inside their handlers. The two script steps wait instead: one
 * handler raises a flag that its step is waiting on, while the other step has its selection polled
 * through Holds before Act runs.
 */
#include "find_sort_match/premium/tap_state_components.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace find_sort_match {

using scripting::Require;

ENGINE_REGISTER(ChangeOrderLayer).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(targetOrder));
ENGINE_REGISTER(ChangeStateAfterSelect).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(selectable, go));
ENGINE_REGISTER(FingerDownToChangeState).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(targetArea));
ENGINE_REGISTER(TapToEnableSpriteRenderer).Base<WaitThenAct>().Fields(ENGINE_FIELDS(spriteRenderer, enable));

// ---- ChangeOrderLayer

void ChangeOrderLayer::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &ChangeOrderLayer::FingerDownHandler);
}

engine::SpriteRenderer* SpriteUnderFinger(const engine::Finger* finger) {
  const engine::Camera* camera = engine::Camera::main();
  if (finger == nullptr || camera == nullptr) return nullptr;
  const engine::Ray ray = camera->ScreenPointToRay({finger->screenPosition.x, finger->screenPosition.y, 0.f});
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, hit)) return nullptr;
  return hit.collider->gameObject()->GetComponent<engine::SpriteRenderer>();
}

void ChangeOrderLayer::FingerDownHandler(engine::Finger* finger) {
  // The lookup gives null for a miss or an object without a sprite renderer, so this one test
  // covers each case in which nothing should change.
  if (engine::SpriteRenderer* r = SpriteUnderFinger(finger)) r->SetSortingOrder(targetOrder);
}

// ---- ChangeStateAfterSelect

void ChangeStateAfterSelect::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerUpdate, this,
                        &ChangeStateAfterSelect::FingerUpdateHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &ChangeStateAfterSelect::FingerUpHandler);
}

void ChangeStateAfterSelect::FingerUpdateHandler(engine::Finger*) {
  const engine::SelectableObject* held = selectable.get();
  engine::GameObject* shown = go.get();
  // Finger updates repeat throughout a hold, so the activeSelf test limits SetActive to the first
  // of them. If something else hides the object during the hold, the next update shows it again.
  if (held != nullptr && held->isSelected() && shown != nullptr && !shown->activeSelf())
    shown->SetActive(true);
}

void ChangeStateAfterSelect::FingerUpHandler(engine::Finger*) {
  const engine::SelectableObject* held = selectable.get();
  engine::GameObject* shown = go.get();
  // Hiding depends on the selectable still reading as selected when the finger-up event arrives
  // here.
  if (held != nullptr && held->isSelected() && shown != nullptr) shown->SetActive(false);
}

// ---- FingerDownToChangeState

engine::Task<> FingerDownToChangeState::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  // Listening starts before the wait, so that a press during the wait can raise the flag.
  run.Listen(engine::TouchInput::OnFingerDown, this, &FingerDownToChangeState::FingerDownHandler);
  co_await mechanics::WaitForFlag(completed, *this, token);
}

void FingerDownToChangeState::FingerDownHandler(engine::Finger* finger) {
  if (finger != nullptr && mechanics::AreaHoldsFinger(targetArea, *finger, nullptr, *this)) completed = true;
}

// ---- TapToEnableSpriteRenderer

void TapToEnableSpriteRenderer::BeforeWait() {
  selectable = gameObject()->GetComponent<engine::SelectableObject>();
  if (selectable.get() == nullptr)
    throw scripting::UnassignedReferenceException(GetType().name() + " on \"" + name() +
                                                  "\": no SelectableObject on its object");
  // The result is dropped on purpose: this checks the reference before the wait begins, rather
  // than after the player has made the selection. Act resolves it again when it needs it.
  Require(spriteRenderer, *this);
}

bool TapToEnableSpriteRenderer::Holds() const {
  const engine::SelectableObject* s = selectable.get();
  // The reference is tested at each poll because the selectable may disappear during the wait; the
  // condition then simply does not hold.
  return s != nullptr && s->isSelected();
}

void TapToEnableSpriteRenderer::Act() { Require(spriteRenderer, *this).SetEnabled(enable); }

}  // namespace find_sort_match
