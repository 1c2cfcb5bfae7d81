#pragma once

#include <string>

#include "engine/animation/skeleton.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

// Components that keep level objects in shape on their own, beside the player and the script.
namespace level_objects {

// A line that sags like a rope between two points, redrawn every frame.
class WavyLine : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> startPoint;
  engine::Ref<engine::Transform> endPoint;
  int segments = 20;
  float sagFactor = 1.5f;
  // Run time.
  engine::Ref<engine::LineRenderer> lr;

  void Start() override;
  void Update() override;
};

// Clamps an object's world position into limits: right, left, upper, lower, in that order, so a
// later limit wins where two disagree.
class ObjectMovementLimit : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> go;
  float upperPositionLimit = 0.f;
  float lowerPositionLimit = 0.f;
  float rightPositionLimit = 0.f;
  float leftPositionLimit = 0.f;

  void Update() override;
};

// Keeps the world rotation the object had when enabled, however its parent turns.
class FixedWorldRotation : public engine::Behaviour {
 public:
  // Run time, in degrees.
  engine::Vector3 target;

  void OnEnable() override;
  void Update() override;
};

// Makes one bone of a skeleton follow a scene object while active.
class IKSpine : public engine::Behaviour {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  std::string ikBoneName;
  engine::Ref<engine::Transform> target;
  // Run time.
  engine::Ref<engine::Transform> skeletonTrans;
  engine::Bone* targetBone = nullptr;
  bool active = false;

  void Start() override;
  void OnEnable() override;
  // Bindable in content.
  void SetIKActive(bool isActive) { active = isActive; }

 private:
  void UpdateLocal(engine::BaseSkeletonAnimation* animation);
  // The skeleton targetBone was found in: a re-initialised animation has new bones.
  const engine::Skeleton* boneOf_ = nullptr;
};

// Enlarges its object on very wide screens.
class ScreenSizeScaler : public engine::Behaviour {
 public:
  static constexpr float size4_3 = 1.f;
  static constexpr float size16_9 = 1.f;
  static constexpr float size21_9 = 1.15f;
  static constexpr float sizeDefault = 1.f;
  static engine::Vector3 initialScale() { return engine::Vector3::one(); }

  // The factor for a screen of width / height `ratio`.
  static float FactorFor(float ratio);

  void Start() override;
};

// Draws its polygon collider's outline with its line renderer.
class SpriteBorderHint : public engine::Behaviour {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::PolygonCollider2D> polygonCollider;

  // Bindable in content.
  void SetUpLineRenderer();
};

// Placeholders that levels carry without behaviour in the game.
class CountBtn : public engine::Behaviour {};
class FoldoutAllWhenQuitGame : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> go;
};

// Writes a message to the engine log; bindable in content.
class DebugLog : public engine::Behaviour {
 public:
  void Log(std::string message);
};

}  // namespace level_objects
