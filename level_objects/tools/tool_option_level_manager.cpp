/*
 * Runs a level as a chain of steps and judges the tool the player holds against the open one.
 * Opening a step sets the flag its StartStep waits on; when the script reaches EndStep, NextStep
 * advances currentStep and opens the next starter. Alongside, a press records the selected tool at
 * the end of its frame, finger updates test that tool against the interaction area, and lifting
 * the finger forgets it. selectedTool and isAreaEmpty together form the once-per-press gate. The
 * variant with step lists replaces only how tools are found and judged, and shares the gate, the
 * feedback and the step chain.
 */
#include "level_objects/tools/tool_option_level_manager.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "mechanics/objects/draggable_object.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

ENGINE_REGISTER(StartStep)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(stepStarted))
    .Method("SetStepStarted", &StartStep::SetStepStarted);
ENGINE_REGISTER(EndStep).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(toolOptionLevelManager));
ENGINE_REGISTER(ToolOptionLevelManager)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(tools, starters, interactArea, wrongAction, correctSound, wrongSound,
                          isReturnToolWhenWrong))
    .Method("NextStep", &ToolOptionLevelManager::NextStep)
    .Method("ReturnCurrentTool", &ToolOptionLevelManager::ReturnCurrentTool)
    .Method("WrongToolCoroutine", &ToolOptionLevelManager::WrongToolCoroutine);
ENGINE_REGISTER(ListWrapper).Fields(ENGINE_FIELDS(items));
ENGINE_REGISTER(ToolsOptionLevelManager)
    .Base<ToolOptionLevelManager>()
    .Fields(ENGINE_FIELDS(selectablesTools));

// ---- StartStep, EndStep

engine::Task<> StartStep::OnExecuting(engine::CancellationToken token) {
  // The flag is polled, so a step opened before the script arrives here is not missed.
  engine::Task<> opened = engine::Tasks::WaitUntil([this] { return stepStarted; }, token);
  co_await opened;
}

engine::Task<> EndStep::OnExecuting(engine::CancellationToken) {
  // NextStep runs to its end inside this call, so the next starter's flag is already set when this
  // action completes.
  scripting::Require(toolOptionLevelManager, *this).NextStep();
  return engine::Task<>::CompletedTask();
}

// ---- ToolOptionLevelManager

void ToolOptionLevelManager::OnEnable() {
  engine::LifetimeScope& hooks = whileEnabled();
  // Down and update through the virtual slots: a variant's handlers are the ones heard.
  hooks.Listen(engine::TouchInput::OnFingerDown,
               [this](engine::Finger* finger) { FingerDownHandler(finger); });
  hooks.Listen(engine::TouchInput::OnFingerUpdate,
               [this](engine::Finger* finger) { FingerUpdateHandler(finger); });
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &ToolOptionLevelManager::FingerUpHandler);
  // OpenStep indexes starters without a bounds check, so an empty list must stop here. The finger
  // handlers are already attached by then.
  if (starters.empty()) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no starters, no step opens");
    return;
  }
  OpenStep(0);
}

void ToolOptionLevelManager::OpenStep(int step) {
  // A hole in the list would leave the level stuck; it is named rather than crashed on.
  if (StartStep* starter = starters[static_cast<size_t>(step)].get())
    starter->SetStepStarted(true);
  else
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": starters[" + std::to_string(step) +
                       "] is empty");
}

void ToolOptionLevelManager::FingerDownHandler(engine::Finger*) { TakeSelectedToolAtEndOfFrame().Forget(); }

engine::Task<> ToolOptionLevelManager::TakeSelectedToolAtEndOfFrame() {
  // By then selection by finger has applied the press.
  co_await engine::Tasks::WaitForEndOfFrame();
  // The manager may have been destroyed during the wait, and its members must not be touched after
  // that.
  if (IsDestroyed()) co_return;
  // When nothing is selected the old value stays, so this late write does not wipe out a tool set
  // through SetSelectedTool.
  if (engine::SelectableObject* tool = FindSelectedTool()) selectedTool = tool;
}

engine::SelectableObject* ToolOptionLevelManager::FindSelectedTool() const {
  for (const engine::Ref<engine::SelectableObject>& tool : tools)
    if (engine::SelectableObject* t = tool.get(); t != nullptr && t->isSelected()) return t;
  return nullptr;
}

bool ToolOptionLevelManager::HeldToolEntersArea() {
  const engine::SelectableObject* held = selectedTool.get();
  // isAreaEmpty is the gate. It closes on the first entry, so a tool that leaves the area and
  // comes back during the same press is not judged again; FingerUpHandler and SetSelectedTool
  // reopen it.
  if (held == nullptr || !isAreaEmpty) return false;
  scripting::BaseArea* area = interactArea.get();
  if (area == nullptr) return false;
  const engine::Vector3 at = held->transform()->position();
  if (!area->ContainsWorldSpace({at.x, at.y})) return false;
  // Reached only once the tool is inside: updates outside the area leave the gate open, so a tool
  // dragged in late is still judged.
  isAreaEmpty = false;
  return true;
}

void ToolOptionLevelManager::FingerUpdateHandler(engine::Finger*) {
  if (!HeldToolEntersArea()) return;
  // Every selected tool is judged, not only the held one, all on the selection of this moment: a
  // feedback that sends the held tool home does not spare the rest.
  int wrong = 0;
  // With step 1 open and tools 0, 1 and 2 selected, wrong becomes 2. Counting is finished before
  // any feedback starts, because ReturnCurrentTool changes the selection being counted.
  for (size_t i = 0; i < tools.size(); ++i) {
    const engine::SelectableObject* t = tools[i].get();
    if (t != nullptr && t->isSelected() && static_cast<int>(i) != currentStep) ++wrong;
  }
  StartWrongToolFeedback(wrong);
}

void ToolOptionLevelManager::StartWrongToolFeedback(int runs) {
  for (int i = 0; i < runs; ++i) WrongToolCoroutine();
}

void ToolOptionLevelManager::FingerUpHandler(engine::Finger*) {
  // With no tool held there is nothing to forget, and the gate is left as it is.
  if (!selectedTool) return;
  selectedTool = nullptr;
  isAreaEmpty = true;
}

void ToolOptionLevelManager::SetSelectedTool(engine::SelectableObject* selectable) {
  selectedTool = selectable;
  // Reopening the gate lets the new tool be judged within the same press, even if the previous one
  // had already entered the area.
  isAreaEmpty = true;
}

void ToolOptionLevelManager::NextStep() {
  const int count = static_cast<int>(starters.size());
  // The last step stays open for good, without a word.
  if (currentStep == count - 1) return;
  // With three starters currentStep goes 0, 1, 2, and a call at 2 returns above. With none, count
  // is 0 and the test above compares 0 with -1, so the index rises to 1 and the next line keeps
  // OpenStep from reading an empty list.
  ++currentStep;
  if (currentStep >= count) return;
  OpenStep(currentStep);
  framework::Messenger::Broadcast(framework::MessageNames::ShowCorrectIcon);
  engine::Log::Info("Correct Icon");
  scripting::PlayStepSound(*this, correctSound);
}

void ToolOptionLevelManager::ReturnCurrentTool() {
  engine::SelectableObject* held = selectedTool.get();
  if (held == nullptr) return;
  held->Deselect();
  // A tool without a DraggableObject is only deselected and stays where it is.
  if (auto* object = held->gameObject()->GetComponent<mechanics::DraggableObject>()) object->ReturnStartPos();
}

void ToolOptionLevelManager::WrongToolCoroutine() { WrongTool().Forget(); }

engine::Task<> ToolOptionLevelManager::WrongTool() {
  // The return, vibration, sound and icon all come before the first co_await, so they do not wait
  // for wrongAction; only the rest of this run does.
  if (isReturnToolWhenWrong) ReturnCurrentTool();
  if (auto* vibration = framework::ServiceLocator::GetService<framework::IVibrationService>())
    vibration->PlayLoopStrong();
  scripting::PlayStepSound(*this, wrongSound);
  framework::Messenger::Broadcast(framework::MessageNames::ShowWrongIcon);
  engine::Log::Info("Wrong Icon");
  // Unawaited by anyone: a failure here ends this run only, at the unhandled-failure hook.
  if (scripting::VisualAction* step = wrongAction.get()) {
    engine::Task<> run = step->Execute(engine::CancellationToken::None());
    co_await run;
  }
}

// ---- ToolsOptionLevelManager

void ToolsOptionLevelManager::OnEnable() {
  ToolOptionLevelManager::OnEnable();
  // Cleared first, since a second enable would otherwise append the same steps to each tool's list
  // again.
  mapToolToSteps.clear();
  // A tool listed under steps 0 and 2 ends up with {0, 2}. Empty entries are skipped, but step
  // still counts their list, so the indices match currentStep.
  for (size_t step = 0; step < selectablesTools.size(); ++step)
    for (const engine::Ref<engine::SelectableObject>& tool : selectablesTools[step].items)
      if (const engine::SelectableObject* t = tool.get())
        mapToolToSteps[t->GetInstanceID()].push_back(static_cast<int>(step));
}

engine::SelectableObject* ToolsOptionLevelManager::FindSelectedTool() const {
  engine::SelectableObject* found = nullptr;
  for (const ListWrapper& list : selectablesTools) {
    for (const engine::Ref<engine::SelectableObject>& tool : list.items) {
      engine::SelectableObject* t = tool.get();
      if (t == nullptr || !t->isSelected()) continue;
      found = t;
      // Leaves the inner loop only. With A selected in list 0 and B in list 1, found is first A
      // and then B, and B is returned.
      break;
    }
  }
  return found;
}

void ToolsOptionLevelManager::FingerUpdateHandler(engine::Finger*) {
  if (!HeldToolEntersArea()) return;
  // A tool is met once per list it is in: a wrong one listed under k steps is faulted k times.
  int wrong = 0;
  for (const ListWrapper& list : selectablesTools) {
    for (const engine::Ref<engine::SelectableObject>& tool : list.items) {
      const engine::SelectableObject* t = tool.get();
      if (t == nullptr || !t->isSelected()) continue;
      auto steps = mapToolToSteps.find(t->GetInstanceID());
      // Validity depends on the tool's whole step list, not on the list being walked. A tool under
      // steps 0 and 2 is met twice: with step 1 open both meetings are wrong, with step 2 open
      // neither is.
      const bool valid =
          steps != mapToolToSteps.end() &&
          std::find(steps->second.begin(), steps->second.end(), currentStep) != steps->second.end();
      if (!valid) ++wrong;
    }
  }
  StartWrongToolFeedback(wrong);
}

}  // namespace level_objects
