#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/core/ref.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/visual_action.h"
#include "scripting/objects/game_object_data.h"

// Steps that talk to the rest of the game: messenger broadcasts (heard before the step ends),
// analytics, the action-sequence record and the selection of touch-selectable objects.
namespace scripting {

// Broadcasts "playAgain": the game scene replays the level.
class PlayAgain : public VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Broadcasts "updatehintstage": the gameplay screen raises its hint stage.
class IncreaseHintStage : public VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Broadcasts "showcorrecticon": the result overlay shows its correct-answer icon.
class ShowCorrectIcon : public VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Broadcasts "turnofftimer" (nobody listens at present).
class TurnOffTimer : public VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Logs one analytics event named eventName whose only parameter is "step_info" = value.
class StageTracking : public VisualAction {
 public:
  std::string eventName;
  std::string value;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// A parameter row of TrackingAction, kept in content; nothing reads it.
struct TrackingParameter {
  std::string propertyName;
  std::string value;
  std::string typeOfValue;
};

// What a declared but unbuilt operation throws.
class NotImplementedException : public std::logic_error {
 public:
  NotImplementedException() : std::logic_error("The method or operation is not implemented.") {}
};

// Declared with its fields but without behaviour: every run fails with NotImplementedException.
class TrackingAction : public VisualAction {
 public:
  std::string level_event;
  std::vector<TrackingParameter> trackingParameters;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Raises OnTriggered(this, isEnd) when it has handlers; completes at once.
class LogAction : public VisualAction, public ILoggableAction {
 public:
  std::string eventName;
  bool isEnd = false;

  const std::string& EventName() const override { return EventName_; }
  void SetEventName(const std::string& name) override { EventName_ = name; }
  // The content's eventName, not the recorder's EventName.
  std::string GetEventName() const override { return eventName; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  std::string EventName_;
};

// Ends at the first per-frame test (never at once) that finds the selectable selected.
class ContinueIfSelect : public VisualAction {
 public:
  engine::Ref<engine::SelectableObject> selectable;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class DeselectLeanSelectable : public VisualAction {
 public:
  engine::Ref<engine::SelectableObject> selectable;

  void SetLeanSelectable(engine::SelectableObject* target) { selectable = target; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Deselects the held object's first selectable; an object without one is left alone.
class DeselectLeanSelectableFromGameObjectData : public VisualAction {
 public:
  engine::Ref<GameObjectData> data;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
