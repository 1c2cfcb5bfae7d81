/*
 * Drops interstitial shows for a set time after one closes. A close passes through the base
 * handler first; StartCooldown then raises the flags, stores a fresh cancellation source and
 * launches WaitCooldown, which calls EndCooldown when its time is up. The local flag gates Show,
 * and its twin in the shared game data tells other code. A successful show or the destructor ends
 * the pause early, resetting this state before cancelling the source.
 */
#include "ads/decorators/throttle_interstitial_by_cooldown.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/log/log.h"
#include "engine/tasks/tasks.h"

namespace ads {

namespace {

// Rounds up, so a fraction of a millisecond lengthens the pause: 0.0101 s becomes about 10.1 and
// then 11 ms. The range tests come before the cast because converting NaN or an out-of-range float
// to int is undefined behaviour.
int ToMilliseconds(float seconds) {
  const float mls = std::ceil(seconds * 1000.f);
  // NaN compares false with everything, so it would slip past both limit tests below and reach the
  // cast.
  if (std::isnan(mls)) {
    engine::Log::ErrorF("Interstitial cooldown: \"{}\" is not a number; using {} s",
                        ThrottleInterstitialByCooldown::kIntervalKey,
                        ThrottleInterstitialByCooldown::kDefaultIntervalSeconds);
    return static_cast<int>(ThrottleInterstitialByCooldown::kDefaultIntervalSeconds * 1000.f);
  }
  // The float nearest INT_MAX is 2^31, which an int no longer holds.
  constexpr float kIntLimit = 2147483648.f;
  // Positive infinity ends here as well.
  if (mls >= kIntLimit) {
    engine::Log::ErrorF("Interstitial cooldown: \"{}\" of {:g} s is too long; the pause is cut to {} ms",
                        ThrottleInterstitialByCooldown::kIntervalKey, seconds,
                        std::numeric_limits<int>::max());
    return std::numeric_limits<int>::max();
  }
  // -2^31 fits an int exactly, so only lower values are clamped. The result stays negative, which
  // WaitCooldown takes as no pause.
  if (mls < -kIntLimit) return std::numeric_limits<int>::min();
  return static_cast<int>(mls);
}

}  // namespace

ThrottleInterstitialByCooldown::ThrottleInterstitialByCooldown(
    std::shared_ptr<framework::IInterstitialAdapter> adapter, float cooldownInSeconds,
    std::shared_ptr<game::GameData> gameData)
    : InterstitialDecorator(std::move(adapter)),
      gameData(std::move(gameData)),
      cooldownMls(ToMilliseconds(cooldownInSeconds)) {}

ThrottleInterstitialByCooldown::~ThrottleInterstitialByCooldown() {
  if (!cooldownSource_) return;
  // EndCooldown empties cooldownSource_, so a copy is kept to cancel with.
  engine::CancellationTokenSource pause = *cooldownSource_;
  // alive_ is still held while this body runs, so a wait resumed inside Cancel would pass the
  // expiry test. With the source already reset it finds nothing to end.
  EndCooldown();
  pause.Cancel();
}

void ThrottleInterstitialByCooldown::Show(framework::AdPlacement placement) {
  // The request is not queued, so nothing is shown when the pause runs out.
  if (isCooldowning) return;
  InterstitialDecorator::Show(std::move(placement));
}

void ThrottleInterstitialByCooldown::ClosedHandler(framework::AdPlacement placement) {
  InterstitialDecorator::ClosedHandler(std::move(placement));
  // Nobody awaits the pause. StartCooldown is a plain function, so it has raised the flags before
  // WaitCooldown begins.
  StartCooldown().Forget();
  engine::Log::Error("Start interstitial ad cooldown");
}

void ThrottleInterstitialByCooldown::ShowSucceededHandler(framework::AdPlacement placement) {
  InterstitialDecorator::ShowSucceededHandler(std::move(placement));
  // The source is set only during a pause; without this test the next line could dereference an
  // empty optional.
  if (!isCooldowning) return;
  engine::CancellationTokenSource pause = *cooldownSource_;
  EndCooldown();
  pause.Cancel();
}

engine::Task<> ThrottleInterstitialByCooldown::StartCooldown() {
  // The old pause is cancelled before the flags go up. If its wait resumes inside Cancel and ends
  // the cooldown, the lines below raise the flags again for the new one.
  if (cooldownSource_) cooldownSource_->Cancel();
  isCooldowning = true;
  if (gameData) gameData->IsAdCoolDowning = true;
  engine::CancellationTokenSource pause;
  cooldownSource_ = pause;
  // alive_ is passed as a weak pointer, so a pending wait does not keep the throttle alive.
  return WaitCooldown(alive_, this, pause, cooldownMls);
}

engine::Task<> ThrottleInterstitialByCooldown::WaitCooldown(std::weak_ptr<int> alive,
                                                            ThrottleInterstitialByCooldown* self,
                                                            engine::CancellationTokenSource pause,
                                                            int milliseconds) {
  // Without a suspension on this branch, EndCooldown runs before StartCooldown returns. Zero takes
  // the other branch and goes through Delay.
  if (milliseconds < 0) {
    // A negative remote interval means no pause; the flags fall back at once.
    engine::Log::ErrorF("Interstitial cooldown: \"{}\" is negative ({} ms); no pause", kIntervalKey,
                        milliseconds);
  } else {
    auto delay = engine::Tasks::Delay(milliseconds, engine::DelayType::Unscaled, pause.Token());
    try {
      co_await delay;
    } catch (const engine::OperationCanceledException&) {
      // Ended early by a successful show, a newer pause or the throttle's end.
    }
  }
  if (alive.expired()) co_return;
  // Only the running pause may end the cooldown; a superseded one has nothing left to reset.
  if (self->cooldownSource_ && *self->cooldownSource_ == pause) self->EndCooldown();
}

// Resets the state without cancelling the wait, so whoever ends a pause early must copy the source
// beforehand and cancel the copy.
void ThrottleInterstitialByCooldown::EndCooldown() {
  if (gameData) gameData->IsAdCoolDowning = false;
  isCooldowning = false;
  cooldownSource_.reset();
}

}  // namespace ads
