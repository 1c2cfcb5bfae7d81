#pragma once

#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "scripting/core/visual_action.h"
#include "scripting/objects/game_object_data.h"

// One-shot steps that edit the level's own scene. Unless noted, each does its work inside
// OnExecuting and completes in the same frame. An unassigned reference fails the run with an
// error naming the step and the field.
namespace scripting {

class SetActiveGameObject : public VisualAction {
 public:
  engine::Ref<engine::GameObject> go;
  bool active = false;

  void SetGO(engine::GameObject* target) { go = target; }
  void SetStatus(bool isActive) { active = isActive; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetActiveMultipleGameObjects : public VisualAction {
 public:
  std::vector<engine::Ref<engine::GameObject>> gos;
  bool active = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// An empty variable is no error: the step does nothing.
class SetActiveGameObjectFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> gameObjectData;
  bool isActive = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetEnableComponent : public VisualAction {
 public:
  engine::Ref<engine::Behaviour> component;
  bool enable = false;

  void SetComponent(engine::Behaviour* target) { component = target; }
  void SetEnable(bool isEnable) { enable = isEnable; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Switches the held object's first component of the registered type named by nameType (a
// behaviour or a 3D collider; anything else is left alone). Never fails: an unknown name, an empty
// variable or any other fault is written to the log as one exception line.
class SetEnableComponentFromGameObjectData : public VisualAction {
 public:
  std::string nameType;
  engine::Ref<GameObjectData> data;
  bool enable = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Switches the first 3D collider of go, when it has one.
class SetEnableCollider : public VisualAction {
 public:
  engine::Ref<engine::GameObject> go;
  bool enable = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Switches the button component itself (not its interactable flag).
class EnabledButton : public VisualAction {
 public:
  engine::Ref<engine::Button> btnChoice;
  bool isActive = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the sorting layer id (not the order within it).
class SetLayerImage : public VisualAction {
 public:
  engine::Ref<engine::SpriteRenderer> image;
  int layer = 0;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetOrderLayerRenderer : public VisualAction {
 public:
  engine::Ref<engine::Renderer> _renderer;
  int orderLayer = 0;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Re-bases the sorting orders of the held object's active renderers (itself and below) so the
// lowest becomes targetOrder and their differences stay.
class SetOrderLayerFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> _gameObjectData;
  int targetOrder = 0;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetSprite : public VisualAction {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::AssetRef<engine::Sprite> sprite;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the sprites on entry and completes at the next per-frame test (never at once). `completed`
// stays set after the first entry.
class SetSpriteManySpriteRenderer : public VisualAction {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
  engine::AssetRef<engine::Sprite> spriteToSet;
  bool completed = false;

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// World position.
class SetPosition : public VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 position{};

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetPositionByTransform : public VisualAction {
 public:
  engine::Ref<engine::Transform> targetToSet;
  engine::Ref<engine::Transform> targetForSet;

  void SetTargetToSet(engine::Transform* target) { targetToSet = target; }
  engine::Transform* GetDestinationTransform() const { return targetForSet.get(); }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetPositionByTransformFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> data;
  engine::Ref<engine::Transform> targetForSet;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class CopyPosition : public VisualAction {
 public:
  engine::Ref<engine::Transform> dest;
  engine::Ref<engine::Transform> source;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Jumps moveObject to targetPos (no animation).
class MoveGameObject : public VisualAction {
 public:
  engine::Ref<engine::Transform> moveObject;
  engine::Ref<engine::Transform> targetPos;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Records go's world x and y when the level is made; a run puts it back there at depth 0.
class ReturnToStartPosition : public VisualAction {
 public:
  engine::Ref<engine::Transform> go;
  engine::Vector2 startPos{};

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the world rotation at the end of the frame it runs in (the wait ignores cancellation).
class SetRotation : public VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  engine::Quaternion rotation = engine::Quaternion::identity();

  void SetTarget(engine::Transform* t) { target = t; }
  void SetRotate(const engine::Quaternion& q) { rotation = q; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Sets the held object's world rotation at once.
class SetRotationFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> data;
  engine::Quaternion rotation = engine::Quaternion::identity();

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Local scale.
class SetScale : public VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 targetScale{};

  void SetTarget(engine::Transform* t) { target = t; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Turns fromTf so its local x axis points at targetLookAt. When the two coincide the object is
// given no turn at all (the identity rotation).
class LookAtGameObject : public VisualAction {
 public:
  engine::Ref<engine::Transform> fromTf;
  engine::Ref<engine::Transform> targetLookAt;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// The re-parenting steps keep the child's world pose.
class SetParent : public VisualAction {
 public:
  engine::Ref<engine::Transform> parent;
  engine::Ref<engine::GameObject> child;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class ChangeGameObjectParentRoot : public VisualAction {
 public:
  engine::Ref<engine::Transform> go;
  engine::Ref<engine::Transform> newParent;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetParentManyChild : public VisualAction {
 public:
  engine::Ref<engine::GameObject> parent;
  std::vector<engine::Ref<engine::GameObject>> children;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// An unassigned variable is no error: the step does nothing.
class SetParentFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> data;
  engine::Ref<engine::GameObject> parentGameObject;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Copies the template to the top of the scene at the template's own position and rotation.
class SpawnPrefab : public VisualAction {
 public:
  engine::AssetRef<engine::GameObject> prefab;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class DestroyGameObject : public VisualAction {
 public:
  engine::Ref<engine::GameObject> target;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Adds a 2D body with default settings. The 3D form is not available on this engine: it is
// logged as an error naming the object, and the step goes on.
class AddRigidbody : public VisualAction {
 public:
  engine::Ref<engine::GameObject> target;
  bool is2DGameObject = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Adds fillAmount to the image's fill amount (the image keeps it within 0 to 1).
class IncreaseFillAmount : public VisualAction {
 public:
  engine::Ref<engine::Image> fillImage;
  float fillAmount = 0.f;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
