#pragma once

#include "engine/math/ease.h"
#include "engine/scene/component.h"

namespace screens {

// A repeated wiggle of the element about z: `loop` swings between -angle and +angle, back upright
// over half a swing, a pause of `delay`, again for ever. Started by itself (autoStart) or by code.
class TweenShake : public engine::Behaviour {
 public:
  float angle = 10.f;  // degrees to each side
  float duration = 0.1f;
  float delay = 1.f;
  engine::Ease ease = engine::Ease::Linear;
  int loop = 2;
  bool autoStart = false;

  // Starts over from -angle, ending any shake that runs.
  void DoShake();
  // Stops and leaves the element upright.
  void StopShake();

  void Start() override;
  void OnDisable() override;
};

// An endless spin about z, one turn per `duration`.
class TweenRotation : public engine::Behaviour {
 public:
  float duration = 1.f;
  bool autoStart = false;
  // Kept for the content; the spin does not use them.
  float angle = 0.f;
  float delay = 0.f;
  engine::Ease ease = engine::Ease::Linear;
  int loop = -1;

  void DoRotation();

  void Start() override;
  void OnDisable() override;
};

// An endless pulse: after `delay` it grows to endValue, shrinks back to startValue, and again.
class TweenScaleAuto : public engine::Behaviour {
 public:
  float startValue = 1.f;
  float endValue = 1.1f;
  float durationStart = 0.5f;
  float durationEnd = 0.5f;
  float delay = 0.f;
  engine::Ease easeStart = engine::Ease::Linear;
  engine::Ease easeEnd = engine::Ease::Linear;
  bool autoStart = true;
  // Kept for the content; the pulse does not use them.
  float angle = 0.f;
  int loop = -1;

  // One pulse, which starts the next.
  void DoRotation();
  // Stops at scale 1.
  void StopScaling();

  void Start() override;
  void OnDisable() override;
};

}  // namespace screens
