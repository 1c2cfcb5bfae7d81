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
#include "engine/scene/object.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(SetActiveGameObject, "SetActiveGameObject", "scripting::SetActiveGameObject")
    .Base<VisualAction>()
    .Field("go", &SetActiveGameObject::go)
    .Field("active", &SetActiveGameObject::active)
    .Method("SetGO", &SetActiveGameObject::SetGO)
    .Method("SetStatus", &SetActiveGameObject::SetStatus);
ENGINE_REGISTER(SetActiveMultipleGameObjects, "SetActiveMultipleGameObjects",
                "scripting::SetActiveMultipleGameObjects")
    .Base<VisualAction>()
    .Field("gos", &SetActiveMultipleGameObjects::gos)
    .Field("active", &SetActiveMultipleGameObjects::active);
ENGINE_REGISTER(SetActiveGameObjectFromGameObjectData, "SetActiveGameObjectFromGameObjectData",
                "scripting::SetActiveGameObjectFromGameObjectData")
    .Base<VisualAction>()
    .Field("gameObjectData", &SetActiveGameObjectFromGameObjectData::gameObjectData)
    .Field("isActive", &SetActiveGameObjectFromGameObjectData::isActive);
ENGINE_REGISTER(SetEnableComponent, "SetEnableComponent", "scripting::SetEnableComponent")
    .Base<VisualAction>()
    .Field("component", &SetEnableComponent::component)
    .Field("enable", &SetEnableComponent::enable)
    .Method("SetComponent", &SetEnableComponent::SetComponent)
    .Method("SetEnable", &SetEnableComponent::SetEnable);
ENGINE_REGISTER(SetEnableComponentFromGameObjectData, "SetEnableComponentFromGameObjectData",
                "scripting::SetEnableComponentFromGameObjectData")
    .Base<VisualAction>()
    .Field("nameType", &SetEnableComponentFromGameObjectData::nameType)
    .Field("data", &SetEnableComponentFromGameObjectData::data)
    .Field("enable", &SetEnableComponentFromGameObjectData::enable);
ENGINE_REGISTER(SetEnableCollider, "SetEnableCollider", "scripting::SetEnableCollider")
    .Base<VisualAction>()
    .Field("go", &SetEnableCollider::go)
    .Field("enable", &SetEnableCollider::enable);
ENGINE_REGISTER(EnabledButton, "EnabledButton", "scripting::EnabledButton")
    .Base<VisualAction>()
    .Field("btnChoice", &EnabledButton::btnChoice)
    .Field("isActive", &EnabledButton::isActive);
ENGINE_REGISTER(SetLayerImage, "SetLayerImage", "scripting::SetLayerImage")
    .Base<VisualAction>()
    .Field("image", &SetLayerImage::image)
    .Field("layer", &SetLayerImage::layer);
ENGINE_REGISTER(SetOrderLayerRenderer, "SetOrderLayerRenderer", "scripting::SetOrderLayerRenderer")
    .Base<VisualAction>()
    .Field("_renderer", &SetOrderLayerRenderer::_renderer)
    .Field("orderLayer", &SetOrderLayerRenderer::orderLayer);
ENGINE_REGISTER(SetOrderLayerFromGameObjectData, "SetOrderLayerFromGameObjectData",
                "scripting::SetOrderLayerFromGameObjectData")
    .Base<VisualAction>()
    .Field("_gameObjectData", &SetOrderLayerFromGameObjectData::_gameObjectData)
    .Field("targetOrder", &SetOrderLayerFromGameObjectData::targetOrder);
ENGINE_REGISTER(SetSprite, "SetSprite", "scripting::SetSprite")
    .Base<VisualAction>()
    .Field("spriteRenderer", &SetSprite::spriteRenderer)
    .Field("sprite", &SetSprite::sprite);
ENGINE_REGISTER(SetSpriteManySpriteRenderer, "SetSpriteManySpriteRenderer",
                "scripting::SetSpriteManySpriteRenderer")
    .Base<VisualAction>()
    .Field("renderers", &SetSpriteManySpriteRenderer::renderers)
    .Field("spriteToSet", &SetSpriteManySpriteRenderer::spriteToSet);
ENGINE_REGISTER(SetPosition, "SetPosition", "scripting::SetPosition")
    .Base<VisualAction>()
    .Field("target", &SetPosition::target)
    .Field("position", &SetPosition::position);
ENGINE_REGISTER(SetPositionByTransform, "SetPositionByTransform", "scripting::SetPositionByTransform")
    .Base<VisualAction>()
    .Field("targetToSet", &SetPositionByTransform::targetToSet)
    .Field("targetForSet", &SetPositionByTransform::targetForSet)
    .Method("SetTargetToSet", &SetPositionByTransform::SetTargetToSet);
ENGINE_REGISTER(SetPositionByTransformFromGameObjectData, "SetPositionByTransformFromGameObjectData",
                "scripting::SetPositionByTransformFromGameObjectData")
    .Base<VisualAction>()
    .Field("data", &SetPositionByTransformFromGameObjectData::data)
    .Field("targetForSet", &SetPositionByTransformFromGameObjectData::targetForSet);
ENGINE_REGISTER(CopyPosition, "CopyPosition", "scripting::CopyPosition")
    .Base<VisualAction>()
    .Field("dest", &CopyPosition::dest)
    .Field("source", &CopyPosition::source);
ENGINE_REGISTER(MoveGameObject, "MoveGameObject", "scripting::MoveGameObject")
    .Base<VisualAction>()
    .Field("moveObject", &MoveGameObject::moveObject)
    .Field("targetPos", &MoveGameObject::targetPos);
ENGINE_REGISTER(ReturnToStartPosition, "ReturnToStartPosition", "scripting::ReturnToStartPosition")
    .Base<VisualAction>()
    .Field("go", &ReturnToStartPosition::go);
ENGINE_REGISTER(SetRotation, "SetRotation", "scripting::SetRotation")
    .Base<VisualAction>()
    .Field("target", &SetRotation::target)
    .Field("rotation", &SetRotation::rotation)
    .Method("SetTarget", &SetRotation::SetTarget);
ENGINE_REGISTER(SetRotationFromGameObjectData, "SetRotationFromGameObjectData",
                "scripting::SetRotationFromGameObjectData")
    .Base<VisualAction>()
    .Field("data", &SetRotationFromGameObjectData::data)
    .Field("rotation", &SetRotationFromGameObjectData::rotation);
ENGINE_REGISTER(SetScale, "SetScale", "scripting::SetScale")
    .Base<VisualAction>()
    .Field("target", &SetScale::target)
    .Field("targetScale", &SetScale::targetScale)
    .Method("SetTarget", &SetScale::SetTarget);
ENGINE_REGISTER(LookAtGameObject, "LookAtGameObject", "scripting::LookAtGameObject")
    .Base<VisualAction>()
    .Field("fromTf", &LookAtGameObject::fromTf)
    .Field("targetLookAt", &LookAtGameObject::targetLookAt);
ENGINE_REGISTER(SetParent, "SetParent", "scripting::SetParent")
    .Base<VisualAction>()
    .Field("parent", &SetParent::parent)
    .Field("child", &SetParent::child);
ENGINE_REGISTER(ChangeGameObjectParentRoot, "ChangeGameObjectParentRoot",
                "scripting::ChangeGameObjectParentRoot")
    .Base<VisualAction>()
    .Field("go", &ChangeGameObjectParentRoot::go)
    .Field("newParent", &ChangeGameObjectParentRoot::newParent);
ENGINE_REGISTER(SetParentManyChild, "SetParentManyChild", "scripting::SetParentManyChild")
    .Base<VisualAction>()
    .Field("parent", &SetParentManyChild::parent)
    .Field("children", &SetParentManyChild::children);
ENGINE_REGISTER(SetParentFromGameObjectData, "SetParentFromGameObjectData",
                "scripting::SetParentFromGameObjectData")
    .Base<VisualAction>()
    .Field("data", &SetParentFromGameObjectData::data)
    .Field("parentGameObject", &SetParentFromGameObjectData::parentGameObject);
ENGINE_REGISTER(SpawnPrefab, "SpawnPrefab", "scripting::SpawnPrefab")
    .Base<VisualAction>()
    .Field("prefab", &SpawnPrefab::prefab);
ENGINE_REGISTER(DestroyGameObject, "DestroyGameObject", "scripting::DestroyGameObject")
    .Base<VisualAction>()
    .Field("target", &DestroyGameObject::target);
ENGINE_REGISTER(AddRigidbody, "AddRigidbody", "scripting::AddRigidbody")
    .Base<VisualAction>()
    .Field("target", &AddRigidbody::target)
    .Field("is2DGameObject", &AddRigidbody::is2DGameObject);
ENGINE_REGISTER(IncreaseFillAmount, "IncreaseFillAmount", "scripting::IncreaseFillAmount")
    .Base<VisualAction>()
    .Field("fillImage", &IncreaseFillAmount::fillImage)
    .Field("fillAmount", &IncreaseFillAmount::fillAmount);

namespace {

engine::Task<> Done() { return engine::Task<>::CompletedTask(); }

void Reparent(engine::GameObject& child, engine::Transform* parent) {
  child.transform()->SetParent(parent, true);
}

}  // namespace

engine::Task<> SetActiveGameObject::OnExecuting(engine::CancellationToken) {
  Require(go, *this, "go").SetActive(active);
  return Done();
}

engine::Task<> SetActiveMultipleGameObjects::OnExecuting(engine::CancellationToken) {
  for (const auto& entry : gos) Require(entry, *this, "gos").SetActive(active);
  return Done();
}

engine::Task<> SetActiveGameObjectFromGameObjectData::OnExecuting(engine::CancellationToken) {
  if (engine::GameObject* held = Require(gameObjectData, *this, "gameObjectData").GetGameObject())
    held->SetActive(isActive);
  return Done();
}

engine::Task<> SetEnableComponent::OnExecuting(engine::CancellationToken) {
  Require(component, *this, "component").SetEnabled(enable);
  return Done();
}

engine::Task<> SetEnableComponentFromGameObjectData::OnExecuting(engine::CancellationToken) {
  try {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(nameType);
    if (type == nullptr) throw std::invalid_argument("no component type is named \"" + nameType + "\"");
    engine::GameObject& held = RequireHeld(data, *this, "data");
    for (const auto& candidate : held.components()) {
      if (!type->IsInstance(candidate.get())) continue;
      // 3D colliders are behaviours on this engine, so one switch serves both kinds; renderers
      // and other plain components have none and are left as they are.
      if (auto* behaviour = dynamic_cast<engine::Behaviour*>(candidate.get())) behaviour->SetEnabled(enable);
      break;
    }
  } catch (...) {
    LogExceptionRecord(std::current_exception());
  }
  return Done();
}

engine::Task<> SetEnableCollider::OnExecuting(engine::CancellationToken) {
  if (auto* collider = Require(go, *this, "go").GetComponent<engine::Collider>())
    collider->SetEnabled(enable);
  return Done();
}

engine::Task<> EnabledButton::OnExecuting(engine::CancellationToken) {
  Require(btnChoice, *this, "btnChoice").SetEnabled(isActive);
  return Done();
}

engine::Task<> SetLayerImage::OnExecuting(engine::CancellationToken) {
  Require(image, *this, "image").SetSortingLayerID(layer);
  return Done();
}

engine::Task<> SetOrderLayerRenderer::OnExecuting(engine::CancellationToken) {
  Require(_renderer, *this, "_renderer").SetSortingOrder(orderLayer);
  return Done();
}

engine::Task<> SetOrderLayerFromGameObjectData::OnExecuting(engine::CancellationToken) {
  engine::GameObject& held = RequireHeld(_gameObjectData, *this, "_gameObjectData");
  const std::vector<engine::Renderer*> found = held.GetComponentsInChildren<engine::Renderer>(false);
  int lowest = 100000;
  for (const engine::Renderer* r : found) lowest = std::min(lowest, r->sortingOrder());
  for (engine::Renderer* r : found) r->SetSortingOrder(targetOrder + r->sortingOrder() - lowest);
  return Done();
}

engine::Task<> SetSprite::OnExecuting(engine::CancellationToken) {
  Require(spriteRenderer, *this, "spriteRenderer").SetSprite(sprite.shared());
  return Done();
}

engine::Task<> SetSpriteManySpriteRenderer::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  for (const auto& entry : renderers) Require(entry, *this, "renderers").SetSprite(spriteToSet.shared());
  completed = true;
}

engine::Task<> SetSpriteManySpriteRenderer::OnExecuting(engine::CancellationToken token) {
  co_await engine::Tasks::WaitUntil([this] { return completed; }, token);
}

engine::Task<> SetPosition::OnExecuting(engine::CancellationToken) {
  Require(target, *this, "target").SetPosition(position);
  return Done();
}

engine::Task<> SetPositionByTransform::OnExecuting(engine::CancellationToken) {
  Require(targetToSet, *this, "targetToSet")
      .SetPosition(Require(targetForSet, *this, "targetForSet").position());
  return Done();
}

engine::Task<> SetPositionByTransformFromGameObjectData::OnExecuting(engine::CancellationToken) {
  RequireHeld(data, *this, "data")
      .transform()
      ->SetPosition(Require(targetForSet, *this, "targetForSet").position());
  return Done();
}

engine::Task<> CopyPosition::OnExecuting(engine::CancellationToken) {
  Require(dest, *this, "dest").SetPosition(Require(source, *this, "source").position());
  return Done();
}

engine::Task<> MoveGameObject::OnExecuting(engine::CancellationToken) {
  Require(moveObject, *this, "moveObject").SetPosition(Require(targetPos, *this, "targetPos").position());
  return Done();
}

engine::Task<> ReturnToStartPosition::OnInitializing() {
  co_await VisualAction::OnInitializing();
  const engine::Vector3 start = Require(go, *this, "go").position();
  startPos = engine::Vector2(start.x, start.y);
}

engine::Task<> ReturnToStartPosition::OnExecuting(engine::CancellationToken) {
  Require(go, *this, "go").SetPosition(engine::Vector3(startPos.x, startPos.y, 0.f));
  return Done();
}

engine::Task<> SetRotation::OnExecuting(engine::CancellationToken) {
  co_await engine::Tasks::WaitForEndOfFrame();
  Require(target, *this, "target").SetRotation(rotation);
}

engine::Task<> SetRotationFromGameObjectData::OnExecuting(engine::CancellationToken) {
  RequireHeld(data, *this, "data").transform()->SetRotation(rotation);
  return Done();
}

engine::Task<> SetScale::OnExecuting(engine::CancellationToken) {
  Require(target, *this, "target").SetLocalScale(targetScale);
  return Done();
}

engine::Task<> LookAtGameObject::OnExecuting(engine::CancellationToken) {
  engine::Transform& from = Require(fromTf, *this, "fromTf");
  const engine::Vector3 d = Require(targetLookAt, *this, "targetLookAt").position() - from.position();
  const float length = d.magnitude();
  // A zero direction gives no turn at all rather than an undefined one.
  from.SetRotation(length > 0.00001f
                       ? engine::Quaternion::FromToRotation(engine::Vector3::right(), d / length)
                       : engine::Quaternion::identity());
  return Done();
}

engine::Task<> SetParent::OnExecuting(engine::CancellationToken) {
  Reparent(Require(child, *this, "child"), &Require(parent, *this, "parent"));
  return Done();
}

engine::Task<> ChangeGameObjectParentRoot::OnExecuting(engine::CancellationToken) {
  Require(go, *this, "go").SetParent(&Require(newParent, *this, "newParent"), true);
  return Done();
}

engine::Task<> SetParentManyChild::OnExecuting(engine::CancellationToken) {
  engine::Transform* to = Require(parent, *this, "parent").transform();
  for (const auto& entry : children) Reparent(Require(entry, *this, "children"), to);
  return Done();
}

engine::Task<> SetParentFromGameObjectData::OnExecuting(engine::CancellationToken) {
  if (data.get() == nullptr) return Done();
  engine::Transform* to = Require(parentGameObject, *this, "parentGameObject").transform();
  Reparent(RequireHeld(data, *this, "data"), to);
  return Done();
}

engine::Task<> SpawnPrefab::OnExecuting(engine::CancellationToken) {
  engine::GameObject* original = prefab.get();
  if (original == nullptr) throw MissingReference(*this, "prefab");
  const engine::Transform* pose = original->transform();
  engine::Object::Instantiate(original, pose->position(), pose->rotation(), nullptr);
  return Done();
}

engine::Task<> DestroyGameObject::OnExecuting(engine::CancellationToken) {
  engine::Object::Destroy(&Require(target, *this, "target"));
  return Done();
}

engine::Task<> AddRigidbody::OnExecuting(engine::CancellationToken) {
  engine::GameObject& body = Require(target, *this, "target");
  if (is2DGameObject) {
    body.AddComponent<engine::Rigidbody2D>();
  } else {
    // Free to move along x and y and to turn; held at its depth.
    body.AddComponent<engine::Rigidbody>()->constraints = engine::RigidbodyConstraints::FreezePositionZ;
  }
  return Done();
}

engine::Task<> IncreaseFillAmount::OnExecuting(engine::CancellationToken) {
  engine::Image& image = Require(fillImage, *this, "fillImage");
  image.SetFillAmount(image.fillAmount() + fillAmount);
  return Done();
}

}  // namespace scripting
