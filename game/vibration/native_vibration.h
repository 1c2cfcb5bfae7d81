#pragma once

#include "engine/events/scene_event.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "framework/services/service.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace game {

// The vibration service over the device-vibration package, gated by the player's vibration switch.
// The switch also gates the haptic pulses that level steps play directly, so a player who turns
// vibration off feels none. Stop is never gated.
class NativeVibration : public framework::IVibrationService {
 public:
  static constexpr long long kButtonMs = 20;

  NativeVibration();

  void Play(long long duration) override;
  void PlayLoopDefault() override;
  void PlayLoopStrong() override;  // 100 ms
  void PlayLoopWeak() override;    // 50 ms
  void Stop() override;
  bool HasVibrator() override;
  void SetEnable(bool enable) override;

  bool enabled() const { return enabled_; }

 private:
  bool enabled_ = true;
};

// Makes the button and/or toggle on its object vibrate: a button for 20 ms on every click, a toggle
// for timeMs when it is switched on.
class EventVibration : public engine::Behaviour {
 public:
  long long timeMs = 1000;

  void Start() override;
  void OnDestroy() override;

 private:
  framework::IVibrationService* service_ = nullptr;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Toggle> toggle_;
  engine::ListenerToken clickToken_;
  engine::ListenerToken toggleToken_;
};

}  // namespace game
