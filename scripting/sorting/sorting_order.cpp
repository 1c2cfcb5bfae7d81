/*
 * Keeps the draw order of a group of renderers through rules that pair a trigger with an
 * organiser. The controller's Awake collects the renderers, hands each trigger a copy of the list
 * and subscribes a listener that calls the organiser. When a trigger fires, its targets and the
 * controller's full list reach Organize, which writes new orders through IRenderer. SortingOrder
 * then applies an order both to the engine renderer and to the object's depth. Wiring has to come
 * before the first trigger, or nobody is listening.
 */
#include "scripting/sorting/sorting_order.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace scripting {

ENGINE_REGISTER(SortingOrder).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(renderer));
ENGINE_REGISTER(BaseSortingOrderOrganizer).Base<engine::Behaviour>();
ENGINE_REGISTER(BottomIsHigher).Base<BaseSortingOrderOrganizer>().Fields(ENGINE_FIELDS(startOrder));
ENGINE_REGISTER(TopIsHigher).Base<BaseSortingOrderOrganizer>().Fields(ENGINE_FIELDS(startOrder));
ENGINE_REGISTER(MoveToTop).Base<BaseSortingOrderOrganizer>();
ENGINE_REGISTER(BaseSortingOrderTrigger).Base<engine::Behaviour>();
ENGINE_REGISTER(TriggerOnLevelStart).Base<BaseSortingOrderTrigger>();
ENGINE_REGISTER(TriggerOnSelect).Base<BaseSortingOrderTrigger>().Fields(ENGINE_FIELDS(sortingLayerMask));
ENGINE_REGISTER(TriggerOnSwipe).Base<BaseSortingOrderTrigger>().Fields(ENGINE_FIELDS(direction));
ENGINE_REGISTER(Rule).Fields(ENGINE_FIELDS(trigger, organizer));
ENGINE_REGISTER(OrderLayerController).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(rendererParent, rules));

// ---- SortingOrder

void SortingOrder::Awake() { trans = transform(); }

// Depth is the threshold minus the order, and the threshold first grows in steps of 50 until it is
// at least the order, so z never goes below zero. From 50, order 120 raises it to 150 and gives z
// = 30; order 10 afterwards gives z = 140. The depth is set even when there is no renderer.
void SortingOrder::SetOrderLayer(int order) {
  if (engine::Renderer* target = renderer.get()) {
    target->SetSortingOrder(order);
  } else {
    engine::Log::Error("SortingOrder on \"" + name() + "\": no renderer to set the order " +
                       std::to_string(order) + " on");
  }
  while (minusThreshold < order) minusThreshold += 50;
  // Falls back to the object's own transform when trans is empty, for instance when an order is
  // set before Awake.
  engine::Transform* t = trans ? trans.get() : transform();
  engine::Vector3 p = t->position();
  p.z = static_cast<float>(minusThreshold - order);
  t->SetPosition(p);
}

int SortingOrder::GetOrderLayer() const {
  const engine::Renderer* target = renderer.get();
  // Without a renderer the order reads as 0, which can't raise the maximum that MoveToTop looks
  // for.
  return target ? target->sortingOrder() : 0;
}

void SortingOrder::GetRendererComponent() {
  if (!renderer) renderer = GetComponent<engine::Renderer>();
}

// ---- Organisers

void BottomIsHigher::Organize(const RendererList&, const RendererList& allRenderers) {
  int i = 0;
  for (const auto& entry : allRenderers) {
    if (IRenderer* r = entry.get()) r->SetOrderLayer(startOrder + i);
    // Empty entries still use up a number, so the others keep their place: from 10, with the
    // second of three gone, the orders are 10 and 12.
    ++i;
  }
}

void TopIsHigher::Organize(const RendererList&, const RendererList& allRenderers) {
  const int n = static_cast<int>(allRenderers.size());
  int i = 0;
  for (const auto& entry : allRenderers) {
    // With startOrder 5 and three entries the orders are 8, 7 and 6; the last entry gets
    // startOrder + 1.
    if (IRenderer* r = entry.get()) r->SetOrderLayer(startOrder + n - i);
    ++i;
  }
}

void MoveToTop::Organize(const RendererList& targetRenderers, const RendererList& allRenderers) {
  // The search starts at 0, so a target with a negative order is lifted to at least 1.
  int top = 0;
  for (const auto& entry : allRenderers)
    if (IRenderer* r = entry.get()) top = std::max(top, r->GetOrderLayer());
  for (const auto& entry : targetRenderers) {
    // A swipe, or a hit object without a sortable renderer, hands over an empty target.
    IRenderer* r = entry.get();
    if (r == nullptr) continue;
    // A target already at the top order keeps it, so selecting it again doesn't push the numbers
    // up. With orders 10, 11 and 12, targets 10 and 11 become 13 and 14, in list order.
    if (r->GetOrderLayer() < top) r->SetOrderLayer(++top);
  }
}

// ---- Triggers

engine::ListenerToken BaseSortingOrderTrigger::SubscribeOnTriggered(TriggeredListener listener) {
  return OnTriggered.Add(std::move(listener));
}

bool BaseSortingOrderTrigger::UnsubscribeOnTriggered(engine::ListenerToken token) {
  return OnTriggered.Remove(token);
}

void BaseSortingOrderTrigger::Trigger(const RendererList& targetRenderers) {
  OnTriggered.Invoke(targetRenderers);
}

// Uses the list given by Initialize; before that call it is empty.
void BaseSortingOrderTrigger::Trigger() { Trigger(allRenderers_); }

// Fires in Start, not Awake, because the controller wires its triggers in its own Awake.
void TriggerOnLevelStart::Start() { Trigger(); }

void TriggerOnSelect::Awake() { renderers.assign(1, nullptr); }

void TriggerOnSelect::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &TriggerOnSelect::OnFingerDown);
}

void TriggerOnSelect::OnFingerDown(engine::Finger* finger) {
  if (finger == nullptr || finger->isOverInterface) return;
  const engine::Vector3 origin = finger->GetWorldPosition(0.f);
  engine::RaycastHit hit;
  // The ray follows this object's forward axis, so the trigger's own orientation decides what a
  // touch can hit.
  if (!engine::Physics::Raycast(origin, transform()->forward(), hit, 50.f, sortingLayerMask.value)) return;
  // The list is public and may have been emptied since Awake; the write below needs one entry.
  if (renderers.empty()) renderers.assign(1, nullptr);
  renderers[0] = hit.collider->GetComponent<IRenderer>();
  // Fires even when the hit object has no IRenderer: organisers that ignore the targets still
  // renumber the full list.
  Trigger(renderers);
}

SwipeDirection SwipeDirectionOf(float dx, float dy) {
  // The larger magnitude picks the axis and its sign picks the direction: (3, -5) is Down, (4, 4)
  // is Right. A zero delta comes out as Left.
  if (std::fabs(dy) > std::fabs(dx)) return dy > 0.f ? SwipeDirection::Up : SwipeDirection::Down;
  return dx > 0.f ? SwipeDirection::Right : SwipeDirection::Left;
}

void TriggerOnSwipe::Awake() { renderers.assign(1, nullptr); }

void TriggerOnSwipe::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerSwipe, this, &TriggerOnSwipe::OnFingerSwipe);
}

void TriggerOnSwipe::OnFingerSwipe(engine::Finger* finger) {
  // A swipe is judged where it began as well: one that starts on the interface belongs to it.
  if (finger == nullptr || finger->isOverInterface || finger->startedOverInterface) return;
  const engine::Vector2 delta = finger->swipeScreenDelta;
  if (SwipeDirectionOf(delta.x, delta.y) != direction) return;
  Trigger(renderers);
  // The entry is never filled, so its text is empty.
  engine::Log::Error("alo: ");
}

// ---- Controller

void OrderLayerController::Awake() {
  // Cleared first so that a repeated call doesn't list the renderers twice.
  renderers.clear();
  if (engine::GameObject* parent = rendererParent.get()) {
    for (IRenderer* r : parent->GetComponentsInChildren<IRenderer>()) renderers.emplace_back(r);
  } else {
    engine::Log::Error("OrderLayerController on \"" + name() + "\": rendererParent is not set");
  }
  for (const Rule& rule : rules) {
    BaseSortingOrderTrigger* trigger = rule.Trigger();
    if (trigger == nullptr || rule.Organizer() == nullptr) {
      engine::Log::Error("OrderLayerController on \"" + name() + "\": a rule lacks its trigger or organizer");
      // Only the incomplete rule is skipped; the remaining ones are still wired.
      continue;
    }
    trigger->Initialize(renderers);
    // Handles, not pointers: the trigger may outlive the controller or the organiser.
    engine::Ref<BaseSortingOrderOrganizer> organizer = rule.organizer;
    engine::Ref<OrderLayerController> self(this);
    // Each rule adds its own listener, so rules may share a trigger. The full list is read from
    // the controller when the trigger fires, not captured here.
    trigger->SubscribeOnTriggered([self, organizer](const RendererList& targets) {
      OrderLayerController* controller = self.get();
      BaseSortingOrderOrganizer* o = organizer.get();
      if (controller != nullptr && o != nullptr) o->Organize(targets, controller->renderers);
    });
  }
}

}  // namespace scripting
