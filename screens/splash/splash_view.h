#pragma once

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "framework/presentation/base_view.h"

namespace screens {

// The loading screen: the animated logo, a "Loading." text whose dots cycle, and the progress bar.
class SplashView final : public framework::BaseView {
 public:
  void Show() override;
  void Hide() override;
  // The bar's fill, clamped to [0, 1].
  void SetLoadingPercentage(float percentage);

  // Content fields.
  engine::Ref<engine::Image> loadingImage;
  engine::Ref<engine::Text> txtLoading;
  engine::Ref<engine::BaseSkeletonAnimation> logo;

 private:
  static engine::Routine TextRoutine(engine::Ref<engine::Text> text);
  static engine::Routine LogoRoutine(engine::Ref<engine::BaseSkeletonAnimation> logo);

  engine::CoroutineHandle textRoutine_;
  engine::CoroutineHandle logoRoutine_;
};

}  // namespace screens
