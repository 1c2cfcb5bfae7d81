#pragma once

#include <string>
#include <vector>

#include "engine/events/subscription.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "game/analytics/analytics_services.h"
#include "scripting/core/loggable_action.h"

namespace scripting {
class VisualAction;
}

namespace analytics {

// Records, for the level being played, the order in which the player completes its logged steps:
// each step is named by its position in the level's step list, and the record is the comma-joined
// list of those names, one per completed interaction ("-1" while nothing has been recorded).
class SequenceActionLogger : public engine::Behaviour, public game::ISequenceActionLogger {
 public:
  static inline const std::string DefaultValue = "-1";

  // How many chunks GetSequenceAction hands out.
  int minLength = 5;

  SequenceActionLogger() { actions.reserve(300); }

  // Starts recording: hooks every loggable entry and names it by its position in the list. It does
  // not unhook what an earlier call hooked; ClearActions does.
  void SetActions(const std::vector<engine::Ref<scripting::VisualAction>>& visualActions) override;
  void OnTriggerHandler(scripting::ILoggableAction* action, bool isEnding);
  // The record cut at its commas into chunks under 100 characters, padded with "-1" or cut to
  // minLength chunks. The record itself is left as it is.
  std::vector<std::string> GetSequenceAction() const override;
  // Unhooks every hooked step and resets the record.
  void ClearActions() override;

  const std::string& SequenceAction() const { return sequenceAction; }
  // How many hooks are held (a step listed twice counts twice).
  size_t HookedCount() const { return actions.size(); }

  void OnDestroy() override;

 private:
  struct Hooked {
    // Tells whether the step still exists, so that a destroyed one is never touched.
    engine::Ref<scripting::VisualAction> step;
    scripting::ILoggableAction* action = nullptr;
    engine::ListenerToken token;
  };

  std::vector<Hooked> actions;
  std::string sequenceAction = DefaultValue;
};

}  // namespace analytics
