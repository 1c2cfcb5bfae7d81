#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Scales the target from startScale to endScale and waits for the tween. Cancelling stops the
// wait only: it is logged, the step ends normally and the tween runs on to its end.
class TweenScale : public VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 startScale{0.f, 0.f, 0.f};
  engine::Vector3 endScale{1.f, 1.f, 1.f};
  int ease = static_cast<int>(engine::Ease::Linear);
  float duration = 0.1f;
  bool setStartValueOnInit = false;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class SetColorSpriteRenderer : public VisualAction {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Color spriteColor = engine::Color::white();

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Fades an interface image to endAlpha and waits for the tween (the token is not watched).
class FadeImage : public VisualAction {
 public:
  engine::Ref<engine::Image> target;
  float endAlpha = 0.f;
  int ease = static_cast<int>(engine::Ease::Unset);
  float duration = 1.f;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Fades a sprite to endAlpha, waits for the tween (the token is not watched), then plays fadeSound.
class FadeSprite : public VisualAction {
 public:
  engine::Ref<engine::SpriteRenderer> target;
  float endAlpha = 0.f;
  int ease = static_cast<int>(engine::Ease::Unset);
  float duration = 1.f;
  std::string fadeSound;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Turns the target by an increment of Euler degrees from its world rotation, the short way, and
// waits for the tween (the token is not watched).
class TweenRotateIncrement : public VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  float duration = 0.f;
  engine::Vector3 rotationIncrementAxis{0.f, 0.f, 0.f};
  int ease = static_cast<int>(engine::Ease::Linear);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
