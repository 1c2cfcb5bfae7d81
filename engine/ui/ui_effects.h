#pragma once

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"

namespace engine {

// Cuts a hole in the graphic it masks, the shape of its own rectangle. Fitted to a target, its
// rectangle covers the target's on the screen (headless: only the rectangle is kept).
class UnmaskEffect : public Behaviour {
 public:
  RectTransform* fitTargetValue() const { return fitTarget.get(); }
  // Covers the target's rectangle now and remembers it as the fit target.
  void FitTo(RectTransform* target);
  // Its own rectangle's anchored position, where the hole lies in its parent.
  Vector2 anchoredPosition() const;
  RectTransform* rectTransform() const;

  void Start() override;
  void LateUpdate() override;

  // Content fields.
  Ref<RectTransform> fitTarget;
  bool fitOnLateUpdate = false;  // follow a moving target every frame
};

// Particles drawn inside the interface. Play plays every particle system on its object and below.
class UiParticleEffect : public Behaviour {
 public:
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // How often it was played, for tests.
  int playCount() const { return plays_; }

 private:
  bool playing_ = false;
  int plays_ = 0;
};

// Draws the graphics it sits on in shades of grey by `effectFactor` (0 none, 1 full).
class GrayscaleEffect : public Behaviour {
 public:
  float effectFactor = 1.f;
};

}  // namespace engine
