/*
 * Flies coins from a pool to a target and takes each one back on arrival. Awake fills the queue
 * with inactive copies; AddCoins takes coins from its front, and the tween's completion puts them
 * at its back, so a coin in flight cannot be picked twice.
 */
#include "screens/gameplay/coin_collect_fx.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(CoinCollectFx)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(animatedCoinPrefab, target, maxCoins, minAnimDuration, maxAnimDuration, spread,
                          easeType));

void CoinCollectFx::Awake() {
  engine::GameObject* original = animatedCoinPrefab.get();
  if (original == nullptr) {
    engine::Log::Error("CoinCollectFx on " + gameObject()->name() + ": no animatedCoinPrefab");
    return;
  }
  for (int i = 0; i < maxCoins; ++i) {
    engine::GameObject* coin = engine::Object::Instantiate(original, transform(), false);
    coin->SetActive(false);
    coinsQueue_.emplace_back(coin);
  }
}

void CoinCollectFx::AddCoins(const engine::Vector3& position, int amount) {
  engine::Transform* to = target.get();
  if (to == nullptr) {
    engine::Log::Error("CoinCollectFx on " + gameObject()->name() + ": no target");
    return;
  }
  // Asking for 12 coins with 10 left in the pool launches 10; the other 2 are dropped, not queued
  // for later.
  for (int i = 0; i < amount && !coinsQueue_.empty(); ++i) {
    engine::Ref<engine::GameObject> held = coinsQueue_.front();
    coinsQueue_.pop_front();
    engine::GameObject* coin = held.get();
    if (coin == nullptr) continue;  // destroyed with the scene
    engine::Transform* t = coin->transform();
    t->SetLocalScale(engine::Vector3::one());
    t->SetPosition(position + engine::Vector3(engine::Random::Range(-spread, spread), 0.f, 0.f));
    coin->SetActive(true);
    engine::Ref<CoinCollectFx> self = this;
    // The target's position is read once at launch, so a coin does not follow a target that moves
    // meanwhile. The random durations spread out the arrivals.
    engine::Tweens::Move(t, to->position(), engine::Random::Range(minAnimDuration, maxAnimDuration))
        .SetEase(easeType)
        .OnComplete([self, held] {
          engine::GameObject* arrived = held.get();
          if (arrived == nullptr) return;
          arrived->SetActive(false);
          // The effect may be gone before its coin lands, hence the check through a Ref.
          if (CoinCollectFx* fx = self.get()) fx->coinsQueue_.push_back(held);
        });
  }
}

}  // namespace screens
