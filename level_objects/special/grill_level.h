#pragma once

#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_condition.h"

// The grill level: raw ingredients drop onto a grill, cook while they lie on it and burn if left
// there; the player drags cooked ones onto the dish of their kind.
namespace level_objects::SpecificLevel {

enum class IngredientStatus : int { Live = 0, Cooked = 1, Burn = 2 };
enum class IngredientType : int { Cauliflower = 0, Corn = 1, Meat = 2 };

class DishIngredient;

// One ingredient on the grill. Its countdown runs only while it lies in grillArea: raw, then
// cooked after timeForCooked, then burnt after a further timeForBurn. Dropped off the grill, a
// cooked one goes into its dish when the dish's area holds it, a burnt one falls away and a raw one
// flies back to where it was picked up.
class Ingredient : public engine::Behaviour {
 public:
  static constexpr float kFlipDuration = 0.5f;
  static constexpr float kFallDistance = 20.f;
  static constexpr float kFallDuration = 1.5f;

  // A further collider of the ingredient: its layer follows selection, and it is switched off once
  // a cooked ingredient leaves the grill.
  engine::Ref<engine::Transform> boxColliderGO;
  engine::LayerMask pickLayer;
  engine::LayerMask deselectLayer;
  engine::Ref<engine::SelectableObject> selectable;
  float defaultAngularDrag = 0.f;
  float pickUpAngularDrag = 20.f;
  float returnTime = 0.2f;
  engine::Ref<scripting::BaseArea> grillArea;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::AssetRef<engine::Sprite> liveSprite;
  engine::AssetRef<engine::Sprite> cookedSprite;
  engine::AssetRef<engine::Sprite> burnSprite;
  // Shown while raw.
  engine::Ref<engine::GameObject> smokeFx;
  // Must be cooked on both sides: flipped the first time it is picked up cooked.
  bool isNeedFlip = false;
  float timeForCooked = 0.f;
  float timeForBurn = 0.f;
  IngredientType ingredientType = IngredientType::Cauliflower;
  int selectedOrderLayer = 50;
  // Run time.
  engine::Ref<DishIngredient> targetDishIngredient;
  bool isFlip = false;
  float currentCountDownTime = 0.f;
  IngredientStatus currentStatus = IngredientStatus::Live;
  engine::Vector3 pickUpPos;
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::BoxCollider2D> selectedBoxCollider2D;
  int normalOrderLayer = 0;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  void OnSelected(engine::SelectableObject* selected);
  void OnDeSelected(engine::SelectableObject* deselected);

  void ChangeToLiveStatus();
  void ChangeToCookStatus();
  void ChangeToBurnStatus();
  // Stores the status only.
  void ChangeStatus(IngredientStatus status) { currentStatus = status; }
  bool IsInGrillArea() const;
  // The first dish of this ingredient's type in the scene, inactive ones included.
  void InitDishes();
  // Off both colliders: the ingredient can no longer be picked.
  void DisableSelect();
  // A raw ingredient released off the grill flies back to where it was picked up.
  void ReturnPos();
  // The layer of a one-layer mask: log2 of its value, rounded half to even; -1 for a mask with no
  // layer in it.
  static int GetLayerIndex(engine::LayerMask mask);
  engine::SpriteRenderer* GetSpriteRenderer() const { return spriteRenderer.get(); }
  void SetGrillArea(scripting::BaseArea* area) { grillArea = area; }

 private:
  void Show(const engine::AssetRef<engine::Sprite>& sprite, bool smoke);
  void SetColliderLayer(engine::LayerMask mask);
  void SetAngularDrag(float drag);
};

// Drops ingredients onto the grill one after another while fewer than maxChilds sit under
// `child`, the first one at once, then one every timeBetweenSpawn seconds, until Stopping().
class AutoGenerateIngredients : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> ingredientPrefabs;
  std::vector<engine::Ref<engine::Transform>> startPositions;
  // Corners of the rectangle where a dropped ingredient lands.
  engine::Ref<engine::Transform> upperLeftPos;
  engine::Ref<engine::Transform> lowerRightPos;
  float timeBetweenSpawn = 5.f;
  float timeMove = 0.f;
  engine::Ref<scripting::BaseArea> grillArea;
  // The parent of the spawned ingredients; served ones stay under it and count.
  engine::Ref<engine::Transform> child;
  int maxChilds = 0;
  std::string cookSound;
  // Run time.
  float currentTimeCountDown = 0.f;
  bool isStopping = false;

  void Update() override;

  void Spawn();
  engine::Vector3 GetRandomPosition() const;
  void Stopping() { isStopping = true; }

 private:
  // Named once: the spawner would otherwise repeat it at every spawn.
  bool ContentFault(const std::string& what);
  bool faultReported_ = false;
};

// A dish waiting for its number of ingredients; as a condition it holds once it has them all. A
// full dish takes more, reusing its landing spots in turn.
class DishIngredient : public scripting::VisualCondition {
 public:
  static constexpr float kServeDuration = 0.5f;

  int size = 0;
  IngredientType ingredientType = IngredientType::Cauliflower;
  // One shown per ingredient received.
  std::vector<engine::Ref<engine::GameObject>> ingredientsIcon;
  engine::Ref<engine::GameObject> tickIcon;
  engine::Ref<scripting::BaseArea> baseArea;
  // Landing spots, used in turn.
  std::vector<engine::Ref<engine::Transform>> order;
  // Run time.
  int currentSize = 0;

  bool Check() override { return currentSize >= size; }
  void AddIngredient(Ingredient* ingredient);
  bool CheckInsideArea(const engine::Vector3& position) const;
  IngredientType GetIngredientType() const { return ingredientType; }
};

}  // namespace level_objects::SpecificLevel
