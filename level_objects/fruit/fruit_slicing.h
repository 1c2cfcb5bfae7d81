#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

// The fruit-slicing level: fruit is thrown up, a finger passing over it cuts it, and each kind
// stops being thrown once enough of it was cut.
namespace level_objects::FruitSlicing {

enum class FruitType : int { Apple = 0, Kiwi = 1, Pineapple = 2, Watermelon = 3, Strawberry = 4, Banana = 5 };
inline constexpr int kFruitKinds = 6;

class Spawner;

// The swipe trail: shown under the finger while it is down.
class Blade : public engine::Behaviour {
 public:
  static constexpr float kDepth = 5.f;

  engine::Ref<engine::GameObject> blade;
  bool touched = false;

  void OnEnable() override;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
};

// The cut animation of a sliced copy.
class Slice : public engine::Behaviour {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  std::string animation;

  void Explode();
};

// One thrown fruit: any finger update inside fruitBox cuts it, once.
class Fruit : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> fruit;
  engine::Ref<engine::GameObject> slices;
  engine::Ref<scripting::BaseArea> fruitBox;
  FruitType fruitType = FruitType::Apple;
  // Run time: the spawner that threw it, which keeps its sliced copy for the level's lifetime.
  engine::Ref<Spawner> thrower;

  void OnEnable() override;
  void FingerUpdateHandler(engine::Finger* finger);
  void Cut();

 private:
  bool cut_ = false;
};

// Throws fruit of the kinds not yet removed, from spawnArea, after a first wait of 3 s.
class Spawner : public engine::Behaviour {
 public:
  static constexpr float kFirstWait = 3.f;

  std::vector<engine::Ref<engine::GameObject>> fruitPrefabs;
  engine::Ref<engine::BoxCollider2D> spawnArea;
  float minSpawnDelay = 1.f;
  float maxSpawnDelay = 1.5f;
  float minAngle = -15.f;
  float maxAngle = 15.f;
  float minForce = 18.f;
  float maxForce = 22.f;
  float maxLifetime = 5.f;
  // Run time.
  std::vector<engine::Ref<engine::GameObject>> fruits;
  bool spawnable = true;
  std::vector<FruitType> removedFruits;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void RemoveFruit(FruitType fruitType) { removedFruits.push_back(fruitType); }
  int CountRemovedFruits() const { return static_cast<int>(removedFruits.size()); }
  bool CheckRemovedFruits(FruitType fruitType) const;
  // Sliced copies stand at the top level of the scene; they go with the level that made them.
  void KeepSlice(engine::GameObject* slice) { slices_.emplace_back(slice); }

 private:
  engine::Routine Spawn();
  // Whether some listed kind is still thrown.
  bool AnyKindLeft() const;
  void Throw(engine::GameObject* prefab);

  std::vector<engine::Ref<engine::GameObject>> slices_;
};

// The level's step: counts the cuts of each kind and completes once every kind is removed.
class FruitManager : public scripting::VisualAction {
 public:
  std::vector<engine::Ref<engine::Text>> scoreTexts;
  std::vector<int> fruitPoints;
  engine::Ref<Spawner> spawner;
  int winningScore = 0;
  std::string chemSound;
  bool completed = false;

  void Update() override;
  void IncreaseScore(FruitType fruitType);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace level_objects::FruitSlicing
