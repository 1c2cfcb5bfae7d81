/*
 * Passes vibration requests to the device package and lets a button or toggle in the scene trigger
 * them. Start hooks the controls and keeps the listener tokens that OnDestroy needs to unhook
 * them. A click or switch then goes through the service's Play, where the player's switch is
 * checked, so the listeners make no check of their own.
 */
#include "game/vibration/native_vibration.h"

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "framework/services/service_locator.h"
#include "platform/device/vibration.h"

namespace game {

ENGINE_REGISTER(EventVibration).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(timeMs));

using platform::Vibration;

NativeVibration::NativeVibration() { Vibration::Init(); }

void NativeVibration::Play(long long duration) {
  if (enabled_) Vibration::Vibrate(duration);
}
void NativeVibration::PlayLoopDefault() {
  if (enabled_) Vibration::Vibrate();
}
void NativeVibration::PlayLoopStrong() {
  if (enabled_) Vibration::VibrateStrong();
}
void NativeVibration::PlayLoopWeak() {
  if (enabled_) Vibration::VibrateWeak();
}
void NativeVibration::Stop() { Vibration::Cancel(); }
bool NativeVibration::HasVibrator() { return Vibration::HasVibrator(); }
// Both switches change together. The new value applies to later plays; Cancel is not called here,
// so ending a running vibration is left to Stop.
void NativeVibration::SetEnable(bool enable) {
  enabled_ = enable;
  platform::Haptics::SetEnabled(enable);
}

void EventVibration::Start() {
  // Looked up once. If the result is null, the listeners are still attached but do nothing.
  service_ = framework::ServiceLocator::GetService<framework::IVibrationService>();
  if (auto* button = gameObject()->GetComponent<engine::Button>()) {
    button_ = button;
    clickToken_ = button->onClick.AddListener([this] {
      if (service_ != nullptr) service_->Play(NativeVibration::kButtonMs);
    });
  }
  if (auto* toggle = gameObject()->GetComponent<engine::Toggle>()) {
    toggle_ = toggle;
    toggleToken_ = toggle->onValueChanged.AddListener([this](const bool& isOn) {
      if (isOn && service_ != nullptr) service_->Play(timeMs);
    });
  }
}

void EventVibration::OnDestroy() {
  // The controls may outlive this component; their listeners must not call into it afterwards.
  if (auto* button = button_.get()) button->onClick.RemoveListener(clickToken_);
  if (auto* toggle = toggle_.get()) toggle->onValueChanged.RemoveListener(toggleToken_);
}

}  // namespace game
