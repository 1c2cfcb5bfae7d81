#pragma once

#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "scripting/conditions/correct_area.h"
#include "scripting/conditions/switch_state.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

namespace scripting {

// Every group's own check holds (true with no groups).
class IsAllAreaMatch : public VisualCondition {
 public:
  std::vector<engine::Ref<ICorrectArea>> groups;
  bool Check() override;
};

// Every listed object's own active flag is on, whatever its parents' flags (true with none).
class IsGameObjectActive : public VisualCondition {
 public:
  std::vector<engine::Ref<engine::GameObject>> gameObjects;
  bool Check() override;
};

// Every listed sprite renderer is switched off (true with none).
class IsAllDeactive : public VisualCondition {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> gameObjects;
  bool Check() override;
};

class IsActionComplete : public VisualCondition {
 public:
  engine::Ref<VisualAction> visualAction;
  bool Check() override;
};

enum class TargetState { True = 0, False = 1, None = 2 };

// All switches of one list agree, and their common state is the one asked for (None: any). The
// first list is used when it has items, else the second; true when both are empty.
class IsAllCorrectSwitchState : public VisualCondition {
 public:
  std::vector<engine::Ref<ISwitchState>> switchItems;
  std::vector<engine::Ref<ISwitchState>> switchAnimItems;
  TargetState targetState = TargetState::True;
  bool Check() override;
};

}  // namespace scripting
