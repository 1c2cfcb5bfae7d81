#pragma once

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "screens/setting/setting_toggles.h"

namespace screens {

// The pause panel over a level: the setting toggles, Close, Resume, Home and Skip.
class PauseView : public SettingTogglesView {
 public:
  // Content fields, beside the toggles and the layer.
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> homeBtn;
  engine::Ref<engine::Button> resumeBtn;
  engine::Ref<engine::Button> skipBtn;
  engine::Ref<engine::GameObject> pausePanel;

  engine::Event<> OnClickClose;
  engine::Event<> OnClickHome;
  engine::Event<> OnClickResume;
  engine::Event<> OnClickSkip;

  void Initialize() override;
  void Show() override;
  void Hide() override;

  void EnableSkipButton(bool set);
  // The layer from clear to dark over 0.3 s; kept for content, the screen does not call it.
  void FadeOut();
};

}  // namespace screens
