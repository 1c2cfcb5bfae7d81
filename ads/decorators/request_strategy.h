#pragma once

#include <cstdint>
#include <memory>

#include "engine/events/event.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"

namespace ads {

// Decides when a failed ad load is tried again. Request asks for a reload some time later; the
// strategy answers by raising OnRequest. MarkSuccess reports a successful load.
class IRequestStrategy {
 public:
  virtual ~IRequestStrategy() = default;

  engine::Event<> OnRequest;

  virtual void Request() = 0;
  virtual void MarkSuccess() = 0;
};

// Exponential back-off in whole seconds of scaled game time: the n-th wait since the last success
// lasts baseValue^min(maxRetryAttempt, n) seconds, at most kMaxWaitSeconds. A Request while a wait
// is pending is dropped and does not count. The waits stand still while the time scale is 0.
class ExponentialCooldown final : public IRequestStrategy {
 public:
  // 2^11 s (about 34 minutes): beyond it a wait would stop meaning "retry soon", and beyond 2^21 s
  // its milliseconds would not fit an int.
  static constexpr int kMaxWaitSeconds = 2048;

  ExponentialCooldown(std::uint16_t maxRetryAttempt, std::uint16_t baseValue);
  // Ends a pending wait quietly: no OnRequest after the strategy is gone.
  ~ExponentialCooldown() override;
  ExponentialCooldown(const ExponentialCooldown&) = delete;
  ExponentialCooldown& operator=(const ExponentialCooldown&) = delete;

  // Returns at once; the wait runs as a task of its own.
  void Request() override;
  // Restarts the count. A pending wait still ends with OnRequest.
  void MarkSuccess() override;
  // Ends the cooldown and raises OnRequest at once.
  void OnNextRequest();

  // The wait after the attempt-th failure in a row, in milliseconds.
  static int WaitMilliseconds(int maxRetryAttempt, std::uint16_t baseValue, int attempt);

  bool Cooldown() const { return cooldown; }
  int RetryAttempt() const { return retryAttempt; }

 private:
  static engine::Task<> Wait(std::weak_ptr<int> alive, ExponentialCooldown* self, int milliseconds,
                             engine::CancellationToken token);

  bool cooldown = false;
  int maxRetryAttempt;
  std::uint16_t baseValue;
  int retryAttempt = 0;
  engine::CancellationTokenSource cancelSource;
  // A pending wait holds this weakly, so it does nothing once the strategy is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ads
