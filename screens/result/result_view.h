#pragma once

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "framework/presentation/base_view.h"

namespace screens {

// The tick and the cross that pop up over the level for a right or a wrong move, then fade.
class ResultView final : public framework::BaseView {
 public:
  void ShowCorrectIcon();
  void ShowWrongIcon();

  // Content fields.
  engine::Ref<engine::GameObject> correctIcon;
  engine::Ref<engine::Image> correctImage;
  engine::Ref<engine::GameObject> wrongIcon;
  engine::Ref<engine::Image> wrongImage;

 private:
  void Pop(engine::GameObject* icon, engine::Image* image, engine::CoroutineHandle& handle);
  static engine::Routine IconRoutine(engine::Ref<engine::GameObject> icon, engine::Ref<engine::Image> image);

  engine::CoroutineHandle correctRoutine_;
  engine::CoroutineHandle wrongRoutine_;
};

}  // namespace screens
