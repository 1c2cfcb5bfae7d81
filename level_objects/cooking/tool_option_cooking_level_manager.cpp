/*
 * Runs a cooking level as a row of steps shared between the level script and the touch handlers.
 * The manager opens a starter by raising its flag, which releases the script waiting in that
 * StartCookingStep; when the script later reaches an EndCookingStep, NextStep opens the following
 * one. In between, a press picks the selected tool at the end of the frame, finger updates test it
 * against the open step's area, and a release re-arms the test. Opening a step also swaps
 * interactArea, so the flag, the area and currentStep have to change together.
 */
#include "level_objects/cooking/tool_option_cooking_level_manager.h"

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
#include "mechanics/objects/labeled_object.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

ENGINE_REGISTER(StartCookingStep)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(stepStarted, stepArea, toolLabel))
    .Method("SetStepStarted", &StartCookingStep::SetStepStarted);
ENGINE_REGISTER(EndCookingStep)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(toolOptionCookingLevelManager));
ENGINE_REGISTER(ToolOptionCookingLevelManager)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(tools, starters, interactArea))
    .Method("NextStep", &ToolOptionCookingLevelManager::NextStep)
    .Method("WrongToolCoroutine", &ToolOptionCookingLevelManager::WrongToolCoroutine);

// ---- StartCookingStep, EndCookingStep

engine::Task<> StartCookingStep::OnExecuting(engine::CancellationToken token) {
  // The flag is polled and not signalled, so a step opened before the script gets here lets it
  // through as well. Cancelling the token ends the wait.
  engine::Task<> opened = engine::Tasks::WaitUntil([this] { return stepStarted; }, token);
  co_await opened;
}

engine::Task<> EndCookingStep::OnExecuting(engine::CancellationToken) {
  // The next starter's flag is already up when this returns, so the step can finish with a
  // completed task and has nothing to wait for.
  scripting::Require(toolOptionCookingLevelManager, *this).NextStep();
  return engine::Task<>::CompletedTask();
}

// ---- ToolOptionCookingLevelManager

void ToolOptionCookingLevelManager::OnEnable() {
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &ToolOptionCookingLevelManager::FingerDownHandler);
  hooks.Listen(engine::TouchInput::OnFingerUpdate, this, &ToolOptionCookingLevelManager::FingerUpdateHandler);
  hooks.Listen(engine::TouchInput::OnFingerUp, this, &ToolOptionCookingLevelManager::FingerUpHandler);
  if (starters.empty()) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no starters, no step opens");
    return;
  }
  Open(0);
}

// Moves neither currentStep nor any earlier starter's flag: the caller picks the index and must
// keep it inside starters.
void ToolOptionCookingLevelManager::Open(int step) {
  // A hole in the list would leave the level stuck for no visible reason: it is named instead.
  StartCookingStep* starter = starters[static_cast<size_t>(step)].get();
  if (starter == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": starters[" + std::to_string(step) +
                       "] is empty");
    // Without an area FingerUpdateHandler returns early, so no tool is judged against the place of
    // the previous step.
    interactArea = nullptr;
    return;
  }
  starter->SetStepStarted(true);
  interactArea = starter->stepArea;
}

void ToolOptionCookingLevelManager::FingerDownHandler(engine::Finger*) {
  TakeSelectedToolAtEndOfFrame().Forget();
}

engine::Task<> ToolOptionCookingLevelManager::TakeSelectedToolAtEndOfFrame() {
  // By then selection by finger has applied the press.
  co_await engine::Tasks::WaitForEndOfFrame();
  // The task was started without being awaited and can outlive the component, so this is checked
  // before any field is touched.
  if (IsDestroyed()) co_return;
  // The first selected tool in list order becomes the held one. If none is selected, selectedTool
  // keeps its value.
  for (const engine::Ref<engine::SelectableObject>& tool : tools) {
    if (engine::SelectableObject* t = tool.get(); t != nullptr && t->isSelected()) {
      selectedTool = t;
      co_return;
    }
  }
}

// The pointer refers to the string inside the component, so it is meant for use at once and not
// for keeping.
const std::string* ToolOptionCookingLevelManager::LabelOf(const engine::SelectableObject& tool) {
  if (const auto* labeled = tool.gameObject()->GetComponent<mechanics::LabeledObject>())
    return &labeled->label;
  engine::Log::Error(GetType().name() + " on \"" + name() + "\": the tool \"" + tool.gameObject()->name() +
                     "\" has no LabeledObject and is not judged");
  return nullptr;
}

void ToolOptionCookingLevelManager::FingerUpdateHandler(engine::Finger*) {
  const engine::SelectableObject* held = selectedTool.get();
  if (held == nullptr || !isAreaEmpty) return;
  scripting::BaseArea* area = interactArea.get();
  if (area == nullptr) return;
  const engine::Vector3 at = held->transform()->position();
  // Only x and y count; the depth of the tool plays no part.
  if (!area->ContainsWorldSpace({at.x, at.y})) return;
  // Cleared before the judging, so later updates of the same press stop at the first check and a
  // tool resting in the area is not charged again each frame.
  isAreaEmpty = false;
  const StartCookingStep* open = currentStep >= 0 && currentStep < static_cast<int>(starters.size())
                                     ? starters[static_cast<size_t>(currentStep)].get()
                                     : nullptr;
  if (open == nullptr) return;
  // Every selected tool is judged, not only the held one.
  for (const engine::Ref<engine::SelectableObject>& tool : tools) {
    const engine::SelectableObject* t = tool.get();
    if (t == nullptr || !t->isSelected()) continue;
    const std::string* label = LabelOf(*t);
    // Each mismatch is charged separately: with toolLabel "knife" and the tools "knife" and
    // "spoon" both selected, one heart is lost; with "spoon" and "fork" selected, two are. A tool
    // without a label costs nothing.
    if (label != nullptr && *label != open->toolLabel) WrongToolCoroutine();
  }
}

void ToolOptionCookingLevelManager::FingerUpHandler(engine::Finger*) {
  if (!selectedTool) return;
  selectedTool = nullptr;
  isAreaEmpty = true;
}

// With three starters currentStep goes 0, 1, 2 and further calls leave it at 2.
void ToolOptionCookingLevelManager::NextStep() {
  const int count = static_cast<int>(starters.size());
  // The last step stays open for good.
  if (currentStep == count - 1) return;
  ++currentStep;
  if (currentStep < count) Open(currentStep);
}

void ToolOptionCookingLevelManager::WrongToolCoroutine() {
  // Vibration is optional: with no such service the sound and the lost heart still follow.
  if (auto* vibration = framework::ServiceLocator::GetService<framework::IVibrationService>())
    vibration->PlayLoopStrong();
  scripting::PlayStepSound(*this, kFailureSound);
  framework::Messenger::Broadcast(framework::MessageNames::MinusHeart);
}

}  // namespace level_objects
