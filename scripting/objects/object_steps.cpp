/*
 * Carries out the script steps that change scene objects directly: activity, enabled flags,
 * sprites, draw order, poses, parents, spawning and physics bodies. A typical step resolves its
 * references through Require or RequireHeld, which throw when one is unset, makes its change at
 * once and returns a finished task. Three depend on timing: SetRotation writes at the end of the
 * frame, SetSpriteManySpriteRenderer works on entry, and ReturnToStartPosition uses a position
 * recorded at initialisation. The FromGameObjectData variants read their object from a variable
 * when they run, so whatever fills it must come first.
 */
#include "scripting/objects/object_steps.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/object.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(SetActiveGameObject)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(go, active))
    .Method("SetGO", &SetActiveGameObject::SetGO)
    .Method("SetStatus", &SetActiveGameObject::SetStatus);
ENGINE_REGISTER(SetActiveMultipleGameObjects).Base<VisualAction>().Fields(ENGINE_FIELDS(gos, active));
ENGINE_REGISTER(SetActiveGameObjectFromGameObjectData)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(gameObjectData, isActive));
ENGINE_REGISTER(SetEnableComponent)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(component, enable))
    .Method("SetComponent", &SetEnableComponent::SetComponent)
    .Method("SetEnable", &SetEnableComponent::SetEnable);
ENGINE_REGISTER(SetEnableComponentFromGameObjectData)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(nameType, data, enable));
ENGINE_REGISTER(SetEnableCollider).Base<VisualAction>().Fields(ENGINE_FIELDS(go, enable));
ENGINE_REGISTER(EnabledButton).Base<VisualAction>().Fields(ENGINE_FIELDS(btnChoice, isActive));
ENGINE_REGISTER(SetLayerImage).Base<VisualAction>().Fields(ENGINE_FIELDS(image, layer));
ENGINE_REGISTER(SetOrderLayerRenderer).Base<VisualAction>().Fields(ENGINE_FIELDS(_renderer, orderLayer));
ENGINE_REGISTER(SetOrderLayerFromGameObjectData)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(_gameObjectData, targetOrder));
ENGINE_REGISTER(SetSprite).Base<VisualAction>().Fields(ENGINE_FIELDS(spriteRenderer, sprite));
ENGINE_REGISTER(SetSpriteManySpriteRenderer)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(renderers, spriteToSet));
ENGINE_REGISTER(SetPosition).Base<VisualAction>().Fields(ENGINE_FIELDS(target, position));
ENGINE_REGISTER(SetPositionByTransform)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(targetToSet, targetForSet))
    .Method("SetTargetToSet", &SetPositionByTransform::SetTargetToSet);
ENGINE_REGISTER(SetPositionByTransformFromGameObjectData)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(data, targetForSet));
ENGINE_REGISTER(CopyPosition).Base<VisualAction>().Fields(ENGINE_FIELDS(dest, source));
ENGINE_REGISTER(MoveGameObject).Base<VisualAction>().Fields(ENGINE_FIELDS(moveObject, targetPos));
ENGINE_REGISTER(ReturnToStartPosition).Base<VisualAction>().Fields(ENGINE_FIELDS(go));
ENGINE_REGISTER(SetRotation)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(target, rotation))
    .Method("SetTarget", &SetRotation::SetTarget);
ENGINE_REGISTER(SetRotationFromGameObjectData).Base<VisualAction>().Fields(ENGINE_FIELDS(data, rotation));
ENGINE_REGISTER(SetScale)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(target, targetScale))
    .Method("SetTarget", &SetScale::SetTarget);
ENGINE_REGISTER(LookAtGameObject).Base<VisualAction>().Fields(ENGINE_FIELDS(fromTf, targetLookAt));
ENGINE_REGISTER(SetParent).Base<VisualAction>().Fields(ENGINE_FIELDS(parent, child));
ENGINE_REGISTER(ChangeGameObjectParentRoot).Base<VisualAction>().Fields(ENGINE_FIELDS(go, newParent));
ENGINE_REGISTER(SetParentManyChild).Base<VisualAction>().Fields(ENGINE_FIELDS(parent, children));
ENGINE_REGISTER(SetParentFromGameObjectData)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(data, parentGameObject));
ENGINE_REGISTER(SpawnPrefab).Base<VisualAction>().Fields(ENGINE_FIELDS(prefab));
ENGINE_REGISTER(DestroyGameObject).Base<VisualAction>().Fields(ENGINE_FIELDS(target));
ENGINE_REGISTER(AddRigidbody).Base<VisualAction>().Fields(ENGINE_FIELDS(target, is2DGameObject));
ENGINE_REGISTER(IncreaseFillAmount).Base<VisualAction>().Fields(ENGINE_FIELDS(fillImage, fillAmount));

namespace {

// For steps with nothing to await. Their bodies are plain functions, not coroutines, so an
// exception from Require leaves the OnExecuting call itself instead of travelling in the task.
engine::Task<> Done() { return engine::Task<>::CompletedTask(); }

// Shared by the parenting steps that hold a GameObject. ChangeGameObjectParentRoot holds a
// Transform and makes the same call itself, so a change to the flag here does not reach it.
void Reparent(engine::GameObject& child, engine::Transform* parent) {
  child.transform()->SetParent(parent, true);
}

}  // namespace

engine::Task<> SetActiveGameObject::OnExecuting(engine::CancellationToken) {
  Require(go, *this).SetActive(active);
  return Done();
}

engine::Task<> SetActiveMultipleGameObjects::OnExecuting(engine::CancellationToken) {
  // Entries are resolved one by one, so an unset entry throws after those before it have changed:
  // with the second of three unset, only the first is switched.
  for (const auto& entry : gos) Require(entry, *this).SetActive(active);
  return Done();
}

engine::Task<> SetActiveGameObjectFromGameObjectData::OnExecuting(engine::CancellationToken) {
  // A variable that holds nothing is tolerated and the step does nothing; only an unset reference
  // to the variable itself throws. The steps built on RequireHeld throw in both cases.
  if (engine::GameObject* held = Require(gameObjectData, *this).GetGameObject()) held->SetActive(isActive);
  return Done();
}

engine::Task<> SetEnableComponent::OnExecuting(engine::CancellationToken) {
  Require(component, *this).SetEnabled(enable);
  return Done();
}

// Looks the component type up by name and switches the first component of that type on the held
// object. Unlike its neighbours, it does not let a failure out of the step.
engine::Task<> SetEnableComponentFromGameObjectData::OnExecuting(engine::CancellationToken) {
  try {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(nameType);
    if (type == nullptr) throw std::invalid_argument("no component type is named \"" + nameType + "\"");
    engine::GameObject& held = RequireHeld(data, *this);
    for (const auto& candidate : held.components()) {
      if (!type->IsInstance(candidate.get())) continue;
      // 3D colliders are behaviours on this engine, so one switch serves both kinds; renderers
      // and other plain components have none and are left as they are.
      if (auto* behaviour = dynamic_cast<engine::Behaviour*>(candidate.get())) behaviour->SetEnabled(enable);
      // Only the first match counts: with two colliders of the named type the second keeps its
      // state, and a match that is not a Behaviour ends the search too.
      break;
    }
  } catch (...) {
    // An unknown type name, an unset variable and an empty one all end up here. They are logged
    // and the step still finishes normally, so the log is the only sign that nothing was switched.
    LogExceptionRecord(std::current_exception());
  }
  return Done();
}

engine::Task<> SetEnableCollider::OnExecuting(engine::CancellationToken) {
  // An object without a Collider is left alone and the step ends normally; an unset go still
  // throws.
  if (auto* collider = Require(go, *this).GetComponent<engine::Collider>()) collider->SetEnabled(enable);
  return Done();
}

engine::Task<> EnabledButton::OnExecuting(engine::CancellationToken) {
  Require(btnChoice, *this).SetEnabled(isActive);
  return Done();
}

engine::Task<> SetLayerImage::OnExecuting(engine::CancellationToken) {
  Require(image, *this).SetSortingLayerID(layer);
  return Done();
}

engine::Task<> SetOrderLayerRenderer::OnExecuting(engine::CancellationToken) {
  Require(_renderer, *this).SetSortingOrder(orderLayer);
  return Done();
}

// Shifts the renderers found under the held object as a group: the lowest order becomes
// targetOrder and the gaps between them stay. Orders 3, 5 and 9 with a targetOrder of 10 become
// 10, 12 and 16.
engine::Task<> SetOrderLayerFromGameObjectData::OnExecuting(engine::CancellationToken) {
  engine::GameObject& held = RequireHeld(_gameObjectData, *this);
  const std::vector<engine::Renderer*> found = held.GetComponentsInChildren<engine::Renderer>(false);
  // Must start at or above the lowest order found, or the shift comes out wrong. With no renderers
  // the value goes unused, as both loops are empty.
  int lowest = 100000;
  for (const engine::Renderer* r : found) lowest = std::min(lowest, r->sortingOrder());
  // Needs a second pass: the lowest order has to be known before the first one is overwritten.
  for (engine::Renderer* r : found) r->SetSortingOrder(targetOrder + r->sortingOrder() - lowest);
  return Done();
}

engine::Task<> SetSprite::OnExecuting(engine::CancellationToken) {
  // Only the renderer is required; the sprite is passed on without a check in this step.
  Require(spriteRenderer, *this).SetSprite(sprite.shared());
  return Done();
}

// The sprites change on entry, ahead of the executing phase, which merely waits for the flag. The
// flag is set after the last renderer, so an unset entry throws before reaching it, with the
// earlier renderers already changed.
engine::Task<> SetSpriteManySpriteRenderer::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  for (const auto& entry : renderers) Require(entry, *this).SetSprite(spriteToSet.shared());
  completed = true;
}

engine::Task<> SetSpriteManySpriteRenderer::OnExecuting(engine::CancellationToken token) {
  // Neither method clears the flag, so a repeated run finds it already true. The token lets a
  // cancelled run leave the wait.
  co_await engine::Tasks::WaitUntil([this] { return completed; }, token);
}

engine::Task<> SetPosition::OnExecuting(engine::CancellationToken) {
  Require(target, *this).SetPosition(position);
  return Done();
}

// Copies the position once and does not follow targetForSet afterwards. Both references are
// resolved before the write, so an unset one leaves the object where it was. CopyPosition and
// MoveGameObject work the same way on their own fields.
engine::Task<> SetPositionByTransform::OnExecuting(engine::CancellationToken) {
  Require(targetToSet, *this).SetPosition(Require(targetForSet, *this).position());
  return Done();
}

engine::Task<> SetPositionByTransformFromGameObjectData::OnExecuting(engine::CancellationToken) {
  RequireHeld(data, *this).transform()->SetPosition(Require(targetForSet, *this).position());
  return Done();
}

engine::Task<> CopyPosition::OnExecuting(engine::CancellationToken) {
  Require(dest, *this).SetPosition(Require(source, *this).position());
  return Done();
}

engine::Task<> MoveGameObject::OnExecuting(engine::CancellationToken) {
  Require(moveObject, *this).SetPosition(Require(targetPos, *this).position());
  return Done();
}

// The start is wherever the object stands at initialisation, so moves made by steps that run later
// do not alter it. An unset go already throws here, before the step is executed.
engine::Task<> ReturnToStartPosition::OnInitializing() {
  co_await VisualAction::OnInitializing();
  const engine::Vector3 start = Require(go, *this).position();
  startPos = engine::Vector2(start.x, start.y);
}

engine::Task<> ReturnToStartPosition::OnExecuting(engine::CancellationToken) {
  // Depth is not remembered: an object that started at (2, 3, 5) returns to (2, 3, 0).
  Require(go, *this).SetPosition(engine::Vector3(startPos.x, startPos.y, 0.f));
  return Done();
}

engine::Task<> SetRotation::OnExecuting(engine::CancellationToken) {
  // Waiting for the end of the frame lets this rotation replace one written earlier in the same
  // frame. The target is resolved after the wait, so a SetTarget call made in between still
  // counts.
  co_await engine::Tasks::WaitForEndOfFrame();
  Require(target, *this).SetRotation(rotation);
}

engine::Task<> SetRotationFromGameObjectData::OnExecuting(engine::CancellationToken) {
  // Written at once, without the end-of-frame wait of SetRotation, so a later write in the same
  // frame replaces it.
  RequireHeld(data, *this).transform()->SetRotation(rotation);
  return Done();
}

engine::Task<> SetScale::OnExecuting(engine::CancellationToken) {
  // The scale is relative to the parent, so the size on screen also depends on the scales above
  // it.
  Require(target, *this).SetLocalScale(targetScale);
  return Done();
}

// Turns fromTf until its x axis points at the target. For a target 5 units straight up, d is (0,
// 5, 0), the length is 5 and the unit direction (0, 1, 0), which gives a quarter turn from right.
engine::Task<> LookAtGameObject::OnExecuting(engine::CancellationToken) {
  engine::Transform& from = Require(fromTf, *this);
  const engine::Vector3 d = Require(targetLookAt, *this).position() - from.position();
  // Serves as both the guard and the divisor. When the two points coincide the rotation is reset
  // to identity, so an earlier turn of fromTf is lost rather than kept.
  const float length = d.magnitude();
  // A zero direction gives no turn at all rather than an undefined one.
  from.SetRotation(length > 0.00001f
                       ? engine::Quaternion::FromToRotation(engine::Vector3::right(), d / length)
                       : engine::Quaternion::identity());
  return Done();
}

engine::Task<> SetParent::OnExecuting(engine::CancellationToken) {
  Reparent(Require(child, *this), &Require(parent, *this));
  return Done();
}

engine::Task<> ChangeGameObjectParentRoot::OnExecuting(engine::CancellationToken) {
  Require(go, *this).SetParent(&Require(newParent, *this), true);
  return Done();
}

engine::Task<> SetParentManyChild::OnExecuting(engine::CancellationToken) {
  engine::Transform* to = Require(parent, *this).transform();
  // The parent is resolved before the loop, so an unset parent moves nothing. An unset child
  // throws partway, leaving the children listed before it already attached.
  for (const auto& entry : children) Reparent(Require(entry, *this), to);
  return Done();
}

engine::Task<> SetParentFromGameObjectData::OnExecuting(engine::CancellationToken) {
  // An unset variable reference skips the step quietly, before the parent is even checked. A
  // variable that is set but holds nothing still throws in RequireHeld.
  if (data.get() == nullptr) return Done();
  engine::Transform* to = Require(parentGameObject, *this).transform();
  Reparent(RequireHeld(data, *this), to);
  return Done();
}

engine::Task<> SpawnPrefab::OnExecuting(engine::CancellationToken) {
  engine::GameObject* original = prefab.get();
  if (original == nullptr) throw MissingReference(*this, "prefab");
  const engine::Transform* pose = original->transform();
  // The copy appears at the prefab's own position and rotation. Its handle is dropped, so other
  // steps cannot reach it through this one, and each run adds another copy.
  engine::Object::Instantiate(original, pose->position(), pose->rotation(), nullptr);
  return Done();
}

engine::Task<> DestroyGameObject::OnExecuting(engine::CancellationToken) {
  engine::Object::Destroy(&Require(target, *this));
  return Done();
}

engine::Task<> AddRigidbody::OnExecuting(engine::CancellationToken) {
  engine::GameObject& body = Require(target, *this);
  if (is2DGameObject) {
    // The 2D body keeps its default settings; only the 3D branch adds a constraint.
    body.AddComponent<engine::Rigidbody2D>();
  } else {
    // Free to move along x and y and to turn; held at its depth.
    body.AddComponent<engine::Rigidbody>()->constraints = engine::RigidbodyConstraints::FreezePositionZ;
  }
  return Done();
}

engine::Task<> IncreaseFillAmount::OnExecuting(engine::CancellationToken) {
  engine::Image& image = Require(fillImage, *this);
  // Adds to the current fill instead of setting it, so runs build up: from 0.25 with a fillAmount
  // of 0.25, two runs ask for 0.5 and then 0.75. A negative amount lowers the fill.
  image.SetFillAmount(image.fillAmount() + fillAmount);
  return Done();
}

}  // namespace scripting
