#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "scripting/core/visual_condition.h"

namespace scripting {

class AlwaysFalse : public VisualCondition {
 public:
  bool Check() override { return false; }
};

class AlwaysTrue : public VisualCondition {
 public:
  bool Check() override { return true; }
};

class Invert : public VisualCondition {
 public:
  engine::Ref<VisualCondition> condition;
  bool Check() override;
};

// True at the first entry that holds, in list order; false with no entries.
class IsAnyConditionMet : public VisualCondition {
 public:
  std::vector<engine::Ref<VisualCondition>> conditions;
  bool Check() override;
};

}  // namespace scripting
