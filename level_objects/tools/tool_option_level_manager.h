#pragma once

#include <map>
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

// Holds the level script back until the tool manager opens its step. The flag is never cleared:
// a step that runs again after it was opened completes at the first test of its wait.
class StartStep : public scripting::VisualAction {
 public:
  bool stepStarted = false;

  void SetStepStarted(bool started) { stepStarted = started; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class ToolOptionLevelManager;

// Closes the manager's open step and opens the next one.
class EndStep : public scripting::VisualAction {
 public:
  engine::Ref<ToolOptionLevelManager> toolOptionLevelManager;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// A level that asks for its tools in a fixed order: tools[i] is the one right tool of step i, and
// starters[i] opens step i. A held tool is judged once per press, in the first frame it lies in
// interactArea; a selected tool other than the open step's then gets the wrong-tool feedback. What
// the right tool does is the level script's business.
class ToolOptionLevelManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SelectableObject>> tools;
  std::vector<engine::Ref<StartStep>> starters;
  engine::Ref<scripting::BaseArea> interactArea;
  engine::Ref<scripting::VisualAction> wrongAction;
  std::string correctSound;
  std::string wrongSound;
  bool isReturnToolWhenWrong = false;
  // Run time.
  engine::Ref<engine::SelectableObject> selectedTool;
  int currentStep = 0;
  bool isAreaEmpty = true;

  void OnEnable() override;
  virtual void FingerDownHandler(engine::Finger* finger);
  virtual void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

  // Makes `selectable` the held tool, to be judged afresh (a tool that picked an item up).
  void SetSelectedTool(engine::SelectableObject* selectable);
  void NextStep();
  // Drops the held tool (every selection of it) and sends it home when it is a draggable object;
  // selectedTool stays set.
  void ReturnCurrentTool();
  // Starts the wrong-tool feedback and returns at once; runs may overlap.
  void WrongToolCoroutine();

 protected:
  // The gate of a finger update: true once, in the first update of a press that finds the held
  // tool in the interaction area.
  bool HeldToolEntersArea();
  // The selected tool that a press holds, or null; tested at the end of the press's frame.
  virtual engine::SelectableObject* FindSelectedTool() const;
  void StartWrongToolFeedback(int runs);

 private:
  engine::Task<> TakeSelectedToolAtEndOfFrame();
  engine::Task<> WrongTool();
  void OpenStep(int step);
};

// The tools valid at one step.
struct ListWrapper {
  std::vector<engine::Ref<engine::SelectableObject>> items;
};

// The manager with several valid tools per step: selectablesTools[i] lists the tools of step i
// (empty entries skipped); the inherited `tools` is not read. A wrong tool listed under k steps
// gets the feedback k times in one frame.
class ToolsOptionLevelManager : public ToolOptionLevelManager {
 public:
  std::vector<ListWrapper> selectablesTools;
  // Run time: the steps each tool is valid for, rebuilt at every enable (keyed by instance id).
  std::map<int, std::vector<int>> mapToolToSteps;

  void OnEnable() override;
  void FingerUpdateHandler(engine::Finger* finger) override;

 protected:
  // Per step list the first selected tool; a later list overrules an earlier one.
  engine::SelectableObject* FindSelectedTool() const override;
};

}  // namespace level_objects
