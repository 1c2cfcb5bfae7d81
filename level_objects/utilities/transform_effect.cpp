/*
 * Pushes a 2D body for a set number of physics steps and removes the body after a delay. The
 * component builds a helper in Awake and drives it from FixedUpdate. The helper counts down its
 * own copy of the step number and starts the delayed removal on the component.
 */
#include "level_objects/utilities/transform_effect.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"

namespace level_objects {

ENGINE_REGISTER(TransformEffect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(myRigidbody2D, jumForce, jumpTime, currentObject, isJumpEffect));

void TransformEffect::Awake() {
  currentObject = gameObject();
  myRigidbody2D = GetComponent<engine::Rigidbody2D>();
  // The helper copies the values here, so later changes to jumpTime or jumForce do not reach it.
  if (isJumpEffect) jumpThenDrop = std::make_shared<JumpThenDrop>(jumpTime, jumForce, gameObject());
}

void TransformEffect::FixedUpdate() {
  if (isJumpEffect && jumpThenDrop) jumpThenDrop->JumpAction();
}

JumpThenDrop::JumpThenDrop(std::uint8_t steps, engine::Vector2 force, engine::GameObject* object) {
  jumpTime = steps;
  jumForce = force;
  currentObject = object;
  if (object != nullptr) myRigidbody2D = object->GetComponent<engine::Rigidbody2D>();
}

void JumpThenDrop::JumpAction() {
  // Zero means spent, and stopping here keeps the unsigned counter from wrapping to 255. With 3
  // steps, calls one to three push, the third also schedules the removal, and later calls do
  // nothing. A count that starts at 0 never removes the body.
  if (jumpTime == 0) return;
  --jumpTime;
  if (engine::Rigidbody2D* body = myRigidbody2D.get())
    body->AddForce(jumForce * engine::Time::fixedDeltaTime(), engine::ForceMode2D::Force);
  if (jumpTime != 0) return;
  // The routine runs on the object's own effect, so it ends with the object.
  engine::GameObject* object = currentObject.get();
  if (object == nullptr) return;
  if (TransformEffect* owner = object->GetComponent<TransformEffect>())
    owner->StartCoroutine(DestroyBodyLater(currentObject));
}

engine::Routine JumpThenDrop::DestroyBodyLater(engine::Ref<engine::GameObject> object) {
  co_yield engine::WaitForSeconds{kRestDelay};
  // The object or its body may have gone during the wait, so both are looked up again.
  if (engine::GameObject* go = object.get())
    if (engine::Rigidbody2D* body = go->GetComponent<engine::Rigidbody2D>()) engine::Object::Destroy(body);
}

}  // namespace level_objects
