/*
 * Runs a drag-to-target step driven by selection events. OnExecuting spawns the scanner,
 * subscribes the handlers and waits for the complete flag. Picking the scanner up enables its
 * drag, finger updates record whether it lies in the target, and a finger up deselects it;
 * DeselectHandler then reads that record to finish the step or allow another try. CreateScanner
 * must run before the subscriptions, because it fills the references they use.
 */
#include "mechanics/gesture/scan.h"

#include <exception>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(Scan).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(target, startDragAction,
                                                                           endDragAction, scannerPrefab,
                                                                           scannerStartingPosition, startDrag,
                                                                           onCompleted, endDrag, checkPos));

engine::Task<> Scan::OnInitializing() {
  co_await VisualAction::OnInitializing();
  trans = transform();
  // A world position taken once; DeselectHandler puts the step's object back here after a miss.
  startingPos = transform()->position();
}

void Scan::CreateScanner() {
  engine::GameObject* prefab = scannerPrefab.get();
  if (prefab == nullptr) throw scripting::MissingReference(*this, "scannerPrefab");
  engine::GameObject* scanner = nullptr;
  if (auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>()) {
    scanner = pool->Spawn(prefab);
  } else {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no pool service; the scanner is copied");
    scanner = engine::Object::Instantiate(prefab);
  }
  if (scanner == nullptr) throw scripting::MissingReference(*this, "scannerPrefab");
  // Stored before the component check below, so that if the check throws, the next run's
  // DespawnScanner still finds this instance.
  scannerTrans = scanner->transform();
  scanner->transform()->SetParent(&Require(trans, *this), false);
  scanner->transform()->SetLocalPosition(scannerStartingPosition);
  selectable = scanner->GetComponent<engine::SelectableObject>();
  draggable = scanner->GetComponent<Draggable>();
  if (!selectable || !draggable)
    throw std::runtime_error(GetType().name() + " on \"" + name() + "\": the scanner \"" + prefab->name() +
                             "\" needs a SelectableObject and a Draggable");
  // It was created at the template's place; its axis locks hold it where it now lies.
  draggable->SetStartingPosition(scanner->transform()->position());
  draggable->SetEnabled(false);
}

void Scan::DespawnScanner() {
  // The members are cleared before the object goes back to the pool, so that no handler reaches
  // through them to an instance that may be reused elsewhere.
  engine::Transform* old = scannerTrans.get();
  scannerTrans = nullptr;
  selectable = nullptr;
  draggable = nullptr;
  if (old == nullptr) return;
  if (auto* pool = framework::ServiceLocator::GetService<framework::IPoolService>())
    pool->Despawn(old->gameObject());
  else
    engine::Object::Destroy(old->gameObject());
}

engine::Task<> Scan::OnExecuting(engine::CancellationToken token) {
  // The scanner of an earlier run goes first, or every run would leave one more behind.
  DespawnScanner();
  CreateScanner();
  // Kept for the handlers: the sub-steps they start receive this run's token and so share its
  // cancellation.
  cancellationToken = token;
  engine::SelectableObject& s = Require(selectable, *this);
  // Ties the subscriptions to this coroutine's scope, so they end on completion or exception and a
  // later run does not handle events twice.
  scripting::StepScope run(*this);
  run.Listen(s.OnSelected, this, &Scan::SelectHandler);
  run.Listen(s.OnDeselected, this, &Scan::DeselectHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &Scan::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &Scan::FingerUpHandler);
  co_await WaitForFlag(complete, *this, token);
}

void Scan::StartSubStep(const engine::Ref<scripting::VisualAction>& step) {
  // Not awaited, and started even while an earlier start still runs.
  if (scripting::VisualAction* sub = step.get()) sub->Execute(cancellationToken).Forget();
}

void Scan::SelectHandler(engine::SelectableObject*) {
  if (Draggable* d = draggable.get()) d->SetEnabled(true);
  StartSubStep(startDragAction);
  startDrag.Invoke();
}

void Scan::FingerUpdateHandler(engine::Finger*) {
  const engine::SelectableObject* s = selectable.get();
  scripting::BaseArea* area = target.get();
  const engine::Transform* scanner = scannerTrans.get();
  if (s == nullptr || !s->isSelected() || area == nullptr || !area->Active() || scanner == nullptr) return;
  const engine::Vector3 p = scanner->position();
  // Tests the scanner's own position, not the finger's, and drops z: a scanner at (2, 3, 5) is
  // tested at (2, 3).
  inside = area->ContainsWorldSpace({p.x, p.y});
}

void Scan::FingerUpHandler(engine::Finger*) {
  // Deselecting is what leads to DeselectHandler; the check skips touches made while the scanner
  // is not held.
  if (engine::SelectableObject* s = selectable.get(); s != nullptr && s->isSelected()) s->Deselect();
}

void Scan::DeselectHandler(engine::SelectableObject*) {
  if (Draggable* d = draggable.get()) d->SetEnabled(false);
  if (inside) {
    // The flag is set first, so it stands even if a later call throws. Hiding the object comes
    // last, after the event and the target have been served.
    complete = true;
    onCompleted.Invoke();
    Require(target, *this).Occupy(checkPos);
    gameObject()->SetActive(false);
    return;
  }
  // The step's own object goes back; the scanner, its child, stays where it was let go.
  Require(trans, *this).SetPosition(startingPos);
  StartSubStep(endDragAction);
  endDrag.Invoke();
}

}  // namespace mechanics
