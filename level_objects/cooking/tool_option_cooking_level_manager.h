#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/scene/component.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

namespace level_objects {

// Holds the level script back until the cooking manager opens its step; names where the step's
// tool is used and the label of that tool. The flag is never cleared.
class StartCookingStep : public scripting::VisualAction {
 public:
  bool stepStarted = false;
  engine::Ref<scripting::BaseArea> stepArea;
  // Compared exactly (case counts) with the tool's LabeledObject label.
  std::string toolLabel;

  void SetStepStarted(bool started) { stepStarted = started; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class ToolOptionCookingLevelManager;

// Opens the cooking manager's next step.
class EndCookingStep : public scripting::VisualAction {
 public:
  engine::Ref<ToolOptionCookingLevelManager> toolOptionCookingLevelManager;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// A cooking level: tools judged by their labels, each step at its own place. A held tool is judged
// once per press, in the first update that finds it in the open step's area; every selected tool
// whose label is not the step's then costs the player a heart. The right tool's own work is the
// level script's.
class ToolOptionCookingLevelManager : public engine::Behaviour {
 public:
  static constexpr const char* kFailureSound = "SFX_Game_Failure";

  std::vector<engine::Ref<engine::SelectableObject>> tools;
  std::vector<engine::Ref<StartCookingStep>> starters;
  // The open step's area: taken from its starter whenever a step opens.
  engine::Ref<scripting::BaseArea> interactArea;
  // Run time.
  engine::Ref<engine::SelectableObject> selectedTool;
  int currentStep = 0;
  bool isAreaEmpty = true;

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

  void NextStep();
  // The failure feedback, done before it returns.
  void WrongToolCoroutine();

 private:
  engine::Task<> TakeSelectedToolAtEndOfFrame();
  void Open(int step);
  // The label of a tool, or null (named once in the log) when it carries none.
  const std::string* LabelOf(const engine::SelectableObject& tool);
};

}  // namespace level_objects
