/*
 * Spaces out retries with one flag and one counter. Request sets the flag, raises the count and
 * starts Wait as a detached task; Wait clears the flag and raises OnRequest, whose listeners may
 * fail again and call Request for a longer wait.
 */
#include "ads/decorators/request_strategy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tasks/tasks.h"

namespace ads {

ExponentialCooldown::ExponentialCooldown(std::uint16_t maxRetryAttempt, std::uint16_t baseValue)
    : maxRetryAttempt(maxRetryAttempt), baseValue(baseValue) {}

ExponentialCooldown::~ExponentialCooldown() { cancelSource.Cancel(); }

int ExponentialCooldown::WaitMilliseconds(int maxRetryAttempt, std::uint16_t baseValue, int attempt) {
  // With base 2 and a maximum of 6, attempt 3 gives 8 s and attempt 9 stays at 2^6 = 64 s,
  // returned as 64000.
  const double seconds = std::pow(static_cast<double>(baseValue), std::min(maxRetryAttempt, attempt));
  // Capped before the conversion: an uncapped power overflows the int of milliseconds.
  const double capped = std::min(seconds, static_cast<double>(kMaxWaitSeconds));
  return static_cast<int>(capped) * 1000;
}

void ExponentialCooldown::Request() {
  if (cooldown) return;
  cooldown = true;
  // Stops at the largest int, since signed overflow is undefined.
  if (retryAttempt < std::numeric_limits<int>::max()) ++retryAttempt;
  Wait(alive_, this, WaitMilliseconds(maxRetryAttempt, baseValue, retryAttempt), cancelSource.Token())
      .Forget();
}

void ExponentialCooldown::MarkSuccess() {
  retryAttempt = 0;
  cooldown = false;
}

void ExponentialCooldown::OnNextRequest() {
  cooldown = false;
  OnRequest.Invoke();
}

engine::Task<> ExponentialCooldown::Wait(std::weak_ptr<int> alive, ExponentialCooldown* self,
                                         int milliseconds, engine::CancellationToken token) {
  auto delay = engine::Tasks::Delay(milliseconds, engine::DelayType::Scaled, std::move(token));
  co_await delay;
  // Must come before any use of `self`, which dangles once the strategy is destroyed.
  if (alive.expired()) co_return;
  // Cleared before the event, so a Request made by a listener is accepted.
  self->cooldown = false;
  self->OnRequest.Invoke();
}

}  // namespace ads
