#pragma once

#include <deque>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/math/ease.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace screens {

// Coins that fly from where they were earned to a target (the coin counter). A fixed pool of
// `maxCoins` is made at creation; a burst takes what the pool has left.
class CoinCollectFx : public engine::Behaviour {
 public:
  // Content fields.
  engine::AssetRef<engine::GameObject> animatedCoinPrefab;
  engine::Ref<engine::Transform> target;
  int maxCoins = 10;
  float minAnimDuration = 0.5f;
  float maxAnimDuration = 1.f;
  float spread = 50.f;
  engine::Ease easeType = engine::Ease::InOutBack;

  void Awake() override;
  // Up to `amount` coins from `position` (each shifted in x by up to `spread`), fewer when the
  // pool runs dry; each goes back to the pool when it arrives.
  void AddCoins(const engine::Vector3& position, int amount);

  int CoinsLeft() const { return static_cast<int>(coinsQueue_.size()); }

 private:
  std::deque<engine::Ref<engine::GameObject>> coinsQueue_;
};

}  // namespace screens
