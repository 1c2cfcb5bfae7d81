/*
 * Moves, turns and scales objects with tweens when the player swipes, selects, releases or
 * scratches something. Each component subscribes to events of mechanics or selectables set in the
 * content, and its handler works out end values and hands them to the tween library. MoveTopItem
 * keeps a running index into a stack of cards and lays out the next few after each swipe.
 * UpdateObjectScaleWhenDeleting turns the progress of several scratch areas into one size and lets
 * a single tween run at a time.
 */
#include "level_objects/effects/selection_motion.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/math/quaternion.h"
#include "engine/tween/tweens.h"
#include "level_objects/order/content_check.h"

namespace level_objects {

ENGINE_REGISTER(MoveTopItem)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(swipeItems, visibleItemNumber, scaleInterval, moveInterval, duration, moveEase,
                          scaleEase, swipes))
    .Method("Dispose", &MoveTopItem::Dispose)
    .Method("GetSwipeObjects", &MoveTopItem::GetSwipeObjects);
ENGINE_REGISTER(RestoreAfterSelected)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, targetTransform, duration, restoreRotation, restoreScale));
ENGINE_REGISTER(ObjectReturnOndeselect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, startPosition, tweenDuration));
ENGINE_REGISTER(UpdateObjectScaleWhenDeleting)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(_smoothDeletes, target, maxScale, initialScale));

// ---- MoveTopItem

void MoveTopItem::Start() {
  // Subscribes to the swipes listed at this moment, so GetSwipeObjects has to run before Start for
  // its result to be heard.
  for (const engine::Ref<mechanics::DragLockAxis>& swipe : swipes)
    if (mechanics::DragLockAxis* step = Needed(swipe, *this))
      swipeHooks_.push_back(step->OnSwipeComplete.Subscribe(this, &MoveTopItem::OnSwipeComplete));
  for (size_t i = 0; i < swipeItems.size(); ++i) {
    engine::Transform* item = Needed(swipeItems[i], *this);
    if (item == nullptr) continue;
    const float k = static_cast<float>(i);
    // Card 0 sits at the origin at full size and each later one further left and smaller: with
    // moveInterval 0.5, card 2 starts at x = -1.
    item->SetPosition({-moveInterval * k, 0.f, 0.f});
    item->SetLocalScale({1.f - kStartScaleStep * k, 1.f - kStartScaleStep * k, 1.f});
  }
}

// Gives up the subscription handles gathered in Start; the cards and the swipes list stay as they
// are.
void MoveTopItem::Dispose() { swipeHooks_.clear(); }

// Replaces the whole list with the components found under this object, so entries set by hand are
// lost.
void MoveTopItem::GetSwipeObjects() {
  swipes.clear();
  for (mechanics::DragLockAxis* step : GetComponentsInChildren<mechanics::DragLockAxis>(true))
    swipes.emplace_back(step);
}

void MoveTopItem::OnSwipeComplete() {
  ++currentIndex;
  // The next cards take the places of the ones before them; the rest wait out of the layout.
  for (int k = 0; k < visibleItemNumber; ++k) {
    const size_t index = static_cast<size_t>(currentIndex + k);
    // The index only grows within the loop, so the first one past the end finishes it. With five
    // cards, currentIndex 3 and three visible places, only cards 3 and 4 are moved.
    if (index >= swipeItems.size()) break;
    engine::Transform* item = swipeItems[index].get();
    // An empty entry still uses up its place, so the cards behind it do not close the gap.
    if (item == nullptr) continue;
    const float step = static_cast<float>(k);
    engine::Tweens::Move(item, {-step, 0.f, 0.f}, duration).SetEase(moveEase);
    // The front card returns to full size; with scaleInterval 0.1 the third visible one ends at
    // 0.8.
    engine::Tweens::Scale(item, 1.f - scaleInterval * step, duration).SetEase(scaleEase);
  }
}

// ---- RestoreAfterSelected

void RestoreAfterSelected::OnEnable() {
  Needed(targetTransform, *this);
  if (engine::SelectableObject* s = Needed(selectable, *this))
    whileEnabled().Listen(s->OnSelected, this, &RestoreAfterSelected::OnSelected);
}

// The values restored are those set in the content, not a state remembered from earlier. Both
// tweens share one duration, so size and rotation arrive together.
void RestoreAfterSelected::OnSelected(engine::SelectableObject*) {
  engine::Transform* t = targetTransform.get();
  if (t == nullptr) return;
  engine::Tweens::Scale(t, restoreScale, duration);
  engine::Tweens::LocalRotateQuaternion(t, engine::Quaternion::Euler(restoreRotation), duration);
}

// ---- ObjectReturnOndeselect

void ObjectReturnOndeselect::OnEnable() {
  // Filled in before the check below, so an error is logged only when this object has no
  // selectable of its own either.
  if (selectable.get() == nullptr) selectable = GetComponent<engine::SelectableObject>();
  Needed(startPosition, *this);
  if (engine::SelectableObject* s = Needed(selectable, *this))
    whileEnabled().Listen(s->OnDeselected, this, &ObjectReturnOndeselect::OnDeselected);
}

void ObjectReturnOndeselect::OnDeselected(engine::SelectableObject* deselected) {
  const engine::Transform* home = startPosition.get();
  if (home == nullptr || deselected == nullptr) return;
  // No ease of its own: the tween library's default.
  engine::Tweens::Move(deselected->transform(), home->position(), tweenDuration);
}

// ---- UpdateObjectScaleWhenDeleting

float GrowthScale(float initialScale, float maxScale, float progress, bool restoreMode) {
  // Restoring runs the growth backwards. From 1 to 3 at progress 0.25, deleting gives 1 + 0.25 * 2
  // = 1.5 and restoring gives 1 + 0.75 * 2 = 2.5. Progress is not clamped here.
  const float p = restoreMode ? 1.f - progress : progress;
  return initialScale + p * (maxScale - initialScale);
}

void UpdateObjectScaleWhenDeleting::OnEnable() {
  Needed(target, *this);
  if (_smoothDeletes.empty()) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": _smoothDeletes is empty");
    return;
  }
  // Only the first entry's event triggers an update, while TargetScale reads the progress of all
  // entries.
  if (mechanics::SmoothDelete* first = Needed(_smoothDeletes.front(), *this))
    whileEnabled().Listen(first->OnDeleting, this, &UpdateObjectScaleWhenDeleting::OnDeleting);
}

float UpdateObjectScaleWhenDeleting::TargetScale() const {
  // Starting from initialScale makes it the floor, and the furthest entry wins over the sum: with
  // scales 1 to 2 and progress 0.3 and 0.6, the result is 1.6.
  float end = initialScale;
  for (const engine::Ref<mechanics::SmoothDelete>& ref : _smoothDeletes) {
    const mechanics::SmoothDelete* step = ref.get();
    if (step == nullptr) continue;
    end = std::max(end, GrowthScale(initialScale, maxScale, step->GetDeleteProgress(),
                                    step->GetScratchMode() == engine::ScratchMode::Restore));
  }
  return end;
}

void UpdateObjectScaleWhenDeleting::OnDeleting(engine::Vector3) {
  engine::GameObject* scaled = target.get();
  // Events that arrive while a tween runs are dropped, not queued. The first one after it
  // completes reads the progress afresh, so the size catches up in steps.
  if (isScale || scaled == nullptr) return;
  isScale = true;
  // timeScale is used as the tween's duration. The completion callback holds this component, so
  // the tween must end with it.
  engine::Tweens::Scale(scaled->transform(), TargetScale(), timeScale)
      .OnComplete([this] { isScale = false; })
      .KillWith(untilDestroyed());
}

}  // namespace level_objects
