#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"

namespace level_objects {

class JumpThenDrop;

// Throws its object up with a force pushed on a few physics steps, then, 3 s after the last push,
// removes its 2D body so that it rests where it landed. The jump runs once per life of the object.
class TransformEffect : public engine::Behaviour {
 public:
  static constexpr float kRestDelay = 3.f;

  // Run time: its own object's body (a content value is replaced).
  engine::Ref<engine::Rigidbody2D> myRigidbody2D;
  engine::Vector2 jumForce;
  // Physics steps left to push on.
  std::uint8_t jumpTime = 0;
  // Run time: its own object.
  engine::Ref<engine::GameObject> currentObject;
  bool isJumpEffect = false;
  // Run time.
  std::shared_ptr<JumpThenDrop> jumpThenDrop;

  void Awake() override;
  void FixedUpdate() override;
};

// The jump's state, made by its TransformEffect and never placed on an object.
class JumpThenDrop : public TransformEffect {
 public:
  JumpThenDrop() = default;
  JumpThenDrop(std::uint8_t steps, engine::Vector2 force, engine::GameObject* object);

  // One physics step of the jump.
  void JumpAction();

 private:
  static engine::Routine DestroyBodyLater(engine::Ref<engine::GameObject> object);
};

}  // namespace level_objects
