#pragma once

#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace find_sort_match {

// A copy of targetRenderer's sprite laid over it, whose material's "_Threshold" (0 to 1, bound by
// content) dissolves it. The copy is made when the component is created.
class DissolveEffect : public engine::Behaviour {
 public:
  static constexpr const char* kThresholdProperty = "_Threshold";

  engine::Ref<engine::SpriteRenderer> targetRenderer;

  // Run time.
  engine::Ref<engine::SpriteRenderer> fxRenderer;
  engine::Ref<engine::Transform> fxTransform;
  int threshold = -1;

  void Awake() override;
  // Outside [0, 1] (or not a number) the value is refused with an error line.
  void SetThreshold(float value);
};

}  // namespace find_sort_match
