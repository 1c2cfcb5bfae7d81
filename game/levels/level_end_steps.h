#pragma once

#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "scripting/core/timeline.h"
#include "scripting/core/visual_action.h"

namespace game {

// The steps a level script ends with, telling the game how the level ended. Broadcasts are
// synchronous: the game's whole handling has run when the step completes.

// Broadcasts "lvwin": the level is won.
class LevelWin : public scripting::VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// The same as LevelWin, under the name older levels use.
class LevelComplete : public scripting::VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Broadcasts "lvbncoml".
class LevelBonusComplete : public scripting::VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Waits for the player's answer to "play again?" ("playlvagain" with true), then starts the reset
// run of choiceTrue without waiting for it. It listens only while it runs, and the wait ends
// cancelled with the run's token or when the step goes with its level.
class WaitPlayAgain : public scripting::VisualAction {
 public:
  engine::Ref<scripting::TimelineReset> choiceTrue;
  bool playAgain = false;

  void CheckPlayAgain(bool value);
  // Logs "Predicate" and the flag ("PredicateTrue"), and gives the flag.
  bool Predicate();
  void Dispose() override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void StopListening();
  engine::LifetimeScope listening_;
  bool disposed_ = false;
};

// Steps kept for the levels that carry them; each completes at once and does nothing.
class LevelLose : public scripting::VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class PlayCompleteStage : public scripting::VisualAction {
 public:
  bool CheckComplete = false;
  int IndexStage = 0;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

class ShowPopupContinue : public scripting::VisualAction {
 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace game
