#pragma once

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "screens/setting/setting_toggles.h"

namespace screens {

// The settings panel: sound, music and vibration toggles and a close button over a dark layer.
class SettingView : public SettingTogglesView {
 public:
  // Content fields, beside the toggles and the layer.
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::GameObject> settingPanel;

  engine::Event<> OnClickClose;

  void Initialize() override;
  void Show() override;
  void Hide() override;
};

}  // namespace screens
