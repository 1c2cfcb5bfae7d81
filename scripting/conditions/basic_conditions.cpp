#include "scripting/conditions/basic_conditions.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(AlwaysFalse, "AlwaysFalse", "scripting::AlwaysFalse").Base<VisualCondition>();
ENGINE_REGISTER(AlwaysTrue, "AlwaysTrue", "scripting::AlwaysTrue").Base<VisualCondition>();
ENGINE_REGISTER(Invert, "Invert", "scripting::Invert")
    .Base<VisualCondition>()
    .Field("condition", &Invert::condition);
ENGINE_REGISTER(IsAnyConditionMet, "IsAnyConditionMet", "scripting::IsAnyConditionMet")
    .Base<VisualCondition>()
    .Field("conditions", &IsAnyConditionMet::conditions);

bool Invert::Check() { return !Require(condition, *this, "condition").Check(); }

bool IsAnyConditionMet::Check() {
  for (const auto& entry : conditions)
    if (Require(entry, *this, "conditions").Check()) return true;
  return false;
}

}  // namespace scripting
