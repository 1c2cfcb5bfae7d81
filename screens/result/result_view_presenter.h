#pragma once

#include "framework/services/service.h"
#include "game/context/boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens {

class ResultView;

// The overlay that marks right and wrong moves: while shown, "showcorrecticon" pops the tick and
// "showwrongicon" the cross, each with its sound.
class ResultViewPresenter final : public ScreenShell, public game::IResultScreen {
 public:
  static constexpr const char* kName = "ResultViewPresenter";
  static constexpr const char* kViewAddress = "screens/ResultView";
  ResultViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                      framework::IAudioService* audioService);

  ResultView* View() const { return view_; }

 protected:
  void AddViews() override;
  void OnShow() override;

 private:
  void ShowCorrectIcon();
  void ShowWrongIcon();

  framework::IAudioService* audioService_;
  ResultView* view_ = nullptr;
};

}  // namespace screens
