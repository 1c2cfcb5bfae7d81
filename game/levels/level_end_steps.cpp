/*
 * Implements the steps at the end of a level script and registers them as visual actions. The win
 * and bonus steps broadcast a message and complete at once, and some others complete without doing
 * anything. WaitPlayAgain is the one that waits: a message handler sets its playAgain flag, a
 * repeated check reads it, and a true answer starts the reset timeline.
 */
#include "game/levels/level_end_steps.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "scripting/core/step_errors.h"

namespace game {

ENGINE_REGISTER(LevelWin).Base<scripting::VisualAction>();
ENGINE_REGISTER(LevelComplete).Base<scripting::VisualAction>();
ENGINE_REGISTER(LevelBonusComplete).Base<scripting::VisualAction>();
ENGINE_REGISTER(WaitPlayAgain)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(choiceTrue, playAgain))
    .Method("CheckPlayAgain", &WaitPlayAgain::CheckPlayAgain);
ENGINE_REGISTER(LevelLose).Base<scripting::VisualAction>();
ENGINE_REGISTER(PlayCompleteStage)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(CheckComplete, IndexStage));
ENGINE_REGISTER(ShowPopupContinue).Base<scripting::VisualAction>();

namespace {

// Not a coroutine: the message goes out during the call itself, so the returned task is already
// complete.
engine::Task<> Broadcast(const framework::MessageName<>& name) {
  framework::Messenger::Broadcast(name);
  return engine::Task<>::CompletedTask();
}

}  // namespace

engine::Task<> LevelWin::OnExecuting(engine::CancellationToken) {
  return Broadcast(framework::MessageNames::LevelWin);
}

engine::Task<> LevelComplete::OnExecuting(engine::CancellationToken) {
  return Broadcast(framework::MessageNames::LevelWin);
}

engine::Task<> LevelBonusComplete::OnExecuting(engine::CancellationToken) {
  return Broadcast(framework::MessageNames::LevelBonusComplete);
}

// A false answer leaves the wait running until a later true.
void WaitPlayAgain::CheckPlayAgain(bool value) { playAgain = value; }

bool WaitPlayAgain::Predicate() {
  engine::Log::Info(std::string("Predicate") + (playAgain ? "True" : "False"));
  return playAgain;
}

engine::Task<> WaitPlayAgain::OnExecuting(engine::CancellationToken token) {
  if (listening_.Count() == 0)
    listening_.Listen(framework::MessageNames::PlayLevelAgain, this, &WaitPlayAgain::CheckPlayAgain);
  try {
    // The flag is not cleared beforehand, so one already true ends the wait at its first check.
    // Testing disposed_ first skips the Predicate log once the step is disposed.
    co_await engine::Tasks::WaitUntil([this] { return disposed_ || Predicate(); }, token);
  } catch (...) {
    // Cancellation leaves through here, and the handler must not outlast the wait.
    StopListening();
    throw;
  }
  StopListening();
  // Its level is gone: there is nothing left to reset, and the step never completes.
  if (disposed_) throw engine::OperationCanceledException();
  engine::Task<> reset = scripting::Require(choiceTrue, *this).PlayResets();
  reset.Forget();
  // Cleared so that the next run waits for a new answer.
  playAgain = false;
}

// Ends as soon as the wait does, not with the step: the step may wait again.
void WaitPlayAgain::StopListening() { listening_.End(); }

void WaitPlayAgain::Dispose() {
  VisualAction::Dispose();
  StopListening();
  // A pending wait sees this at its next check and then ends as cancelled.
  disposed_ = true;
}

engine::Task<> LevelLose::OnExecuting(engine::CancellationToken) { return engine::Task<>::CompletedTask(); }

engine::Task<> PlayCompleteStage::OnExecuting(engine::CancellationToken) {
  return engine::Task<>::CompletedTask();
}

engine::Task<> ShowPopupContinue::OnExecuting(engine::CancellationToken) {
  return engine::Task<>::CompletedTask();
}

}  // namespace game
