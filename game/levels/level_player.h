#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/core/timeline.h"
#include "scripting/hints/hint_steps.h"

namespace game {

// Runs a level's script: sits on the root of every level's object tree.
class LevelPlayer : public engine::Behaviour {
 public:
  engine::Ref<scripting::Timeline> timeline;

  // Ends when the script ends; fails when it fails or is cancelled.
  engine::Task<> Play();
  void StartPlay();
  void Cancel();
};

// What the two hint players share: the level's hint steps in order, shown one at a time. A hint
// is dropped once the step it explains is done, never before, so asking again while the player
// has not done that step shows the same hint again.
template <typename THint>
class BasicHintPlayer : public engine::Behaviour {
 public:
  std::vector<engine::Ref<THint>> hints;
  std::vector<engine::Ref<THint>> availableHints;
  engine::CancellationTokenSource tokenSource;

  bool HasHint() const { return !availableHints.empty(); }

  void Awake() override { availableHints = hints; }

  // Runs the first hint whose step is not done yet; ends with it (at once when there is none).
  engine::Task<> ShowNextHint() {
    if (availableHints.empty()) co_return;
    for (size_t i = availableHints.size(); i > 0; --i) {
      const engine::Ref<THint>& hint = availableHints[i - 1];
      // A hint whose object is gone can't be shown any more either.
      if (!hint || IsDone(*hint))
        availableHints.erase(availableHints.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
    if (availableHints.empty()) co_return;
    engine::Ref<THint> next = availableHints.front();
    co_await next->Execute(tokenSource.Token());
  }

  void CancelHint() { tokenSource.Cancel(); }
  // For level authors: shows the next hint without waiting.
  void TestNextHint() { ShowNextHint().Forget(); }
  // For level authors: collects the hint steps on this object and below it, in hierarchy order.
  void GetHints() {
    hints.clear();
    for (THint* hint : GetComponentsInChildren<THint>(true)) hints.emplace_back(hint);
  }

 protected:
  virtual bool IsDone(const THint& hint) const = 0;
};

class HintPlayer : public BasicHintPlayer<scripting::BaseHint> {
 protected:
  bool IsDone(const scripting::BaseHint& hint) const override { return hint.Completed(); }
};

// The hint player of the older levels, over their path hints.
class HintPlayerOldMechanic : public BasicHintPlayer<scripting::ShowHintPathOldMechanic> {
 protected:
  bool IsDone(const scripting::ShowHintPathOldMechanic& hint) const override {
    return hint.HintedActionComplete();
  }
};

}  // namespace game
