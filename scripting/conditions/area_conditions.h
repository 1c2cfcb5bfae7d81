#pragma once

#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_condition.h"

namespace scripting {

class IsAreaIntersect : public VisualCondition {
 public:
  engine::Ref<BaseArea> area1;
  engine::Ref<BaseArea> area2;
  bool Check() override;
};

// The x and y of the target's world position lie in the area.
class IsPointInsideArea : public VisualCondition {
 public:
  engine::Ref<BaseArea> targetArea;
  engine::Ref<engine::Transform> target;
  bool Check() override;
};

class IsPointOutsideArea : public VisualCondition {
 public:
  engine::Ref<BaseArea> targetArea;
  engine::Ref<engine::Transform> target;
  bool Check() override;
  void SetTarget(engine::Transform* target);
};

}  // namespace scripting
