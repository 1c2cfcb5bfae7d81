/*
 * Hooks the loggable steps of a level, collects their names into one comma-joined string as they
 * trigger, and hands that string out in chunks. SetActions gives each step its name and stores the
 * listener token, the handler appends names, and GetSequenceAction only reads. ClearActions uses
 * the stored tokens to unhook, and destruction goes through it too.
 */
#include "analytics/level_sequence/sequence_action_logger.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/core/visual_action.h"

namespace analytics {

ENGINE_REGISTER(SequenceActionLogger).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(minLength));

namespace {

constexpr size_t kChunkLimit = 100;  // a chunk stays below this many characters

}  // namespace

void SequenceActionLogger::SetActions(
    const std::vector<engine::Ref<scripting::VisualAction>>& visualActions) {
  sequenceAction = DefaultValue;
  engine::Log::Info("Maximum " + std::to_string(actions.size()) + " visual actions " +
                    std::to_string(visualActions.size()));
  for (size_t i = 0; i < visualActions.size(); ++i) {
    scripting::VisualAction* step = visualActions[i].get();
    auto* loggable = dynamic_cast<scripting::ILoggableAction*>(step);
    // Skipped entries still use up their position: loggable, plain, loggable gives the names "0"
    // and "2".
    if (loggable == nullptr) continue;
    loggable->SetEventName(std::to_string(i));
    // The handler holds the recorder by handle: a step outliving it calls back into nothing.
    engine::Ref<SequenceActionLogger> self(this);
    engine::ListenerToken token =
        loggable->AddOnTriggered([self](scripting::ILoggableAction* source, bool isEnd) {
          if (SequenceActionLogger* logger = self.get()) logger->OnTriggerHandler(source, isEnd);
        });
    actions.push_back({engine::Ref<scripting::VisualAction>(step), loggable, token});
  }
}

void SequenceActionLogger::OnTriggerHandler(scripting::ILoggableAction* action, bool) {
  if (action == nullptr) return;
  // The placeholder has to go before the first name is added, or the record would begin with
  // "-1,".
  if (sequenceAction == DefaultValue) sequenceAction.clear();
  if (sequenceAction.empty())
    sequenceAction = action->EventName();
  else
    sequenceAction += "," + action->EventName();
}

std::vector<std::string> SequenceActionLogger::GetSequenceAction() const {
  std::vector<std::string> result;
  std::string current;
  size_t start = 0;
  bool first = true;
  while (true) {
    const size_t comma = sequenceAction.find(',', start);
    const std::string piece =
        sequenceAction.substr(start, comma == std::string::npos ? comma : comma - start);
    if (first) {
      current = piece;
      // The 1 counts the joining comma: 97 characters plus a piece of 2 would make 100, so the
      // piece opens a new chunk.
      first = false;
    } else if (current.size() + 1 + piece.size() >= kChunkLimit) {
      result.push_back(std::move(current));
      current = piece;
    } else {
      current += "," + piece;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  result.push_back(std::move(current));
  const size_t length = minLength < 0 ? 0 : static_cast<size_t>(minLength);
  while (result.size() < length) result.push_back(DefaultValue);
  // Chunks beyond minLength are dropped from the end, so the earliest actions survive.
  result.resize(length);
  return result;
}

void SequenceActionLogger::ClearActions() {
  // The raw action pointer may only be used while the step's handle still resolves.
  for (const Hooked& hooked : actions)
    if (hooked.step) hooked.action->RemoveOnTriggered(hooked.token);
  actions.clear();
  sequenceAction = DefaultValue;
}

void SequenceActionLogger::OnDestroy() { ClearActions(); }

}  // namespace analytics
