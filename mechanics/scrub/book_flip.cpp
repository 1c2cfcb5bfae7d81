/*
 * Runs a step that waits until the player turns a page of a page-curl book. OnExecuting subscribes
 * three handlers to the book's events, then waits on completed, which the flip-completed handler
 * sets. The start and release handlers switch dragFX and keep soundOn_ in step, so the end of the
 * run knows whether a sound is left to stop.
 */
#include "mechanics/scrub/book_flip.h"

#include "engine/core/type_registry.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(BookFlip).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(book, dragFX));

std::string BookFlip::GetEventName() const {
  const engine::PageCurlBook* b = book.get();
  const engine::Sprite* first = b != nullptr && !b->bookPages.empty() ? b->bookPages.front().get() : nullptr;
  return "BookFlip " + (first != nullptr ? first->name() : std::string());
}

engine::Task<> BookFlip::OnExecuting(engine::CancellationToken token) {
  engine::PageCurlBook& pages = Require(book, *this);
  bool turned = false;  // outlives the scope, which reads it as it ends
  {
    // Unhooked however the run ends: a cancelled run must not go on hearing the book.
    scripting::StepScope run(*this);
    // Covers a run that ends before its wait does, for example with a page still held; after a
    // normal end the sound is left alone.
    run.OnEnd([this, &turned] {
      if (turned) return;
      if (soundOn_) scripting::StopStepSound(*this, dragFX);
      soundOn_ = false;
    });
    run.Listen(pages.OnFlipCompleted, this, &BookFlip::OnFlipCompletedHandler);
    run.Listen(pages.OnFlipStarted, this, &BookFlip::OnFlipStartedHandler);
    run.Listen(pages.OnPageReleased, this, &BookFlip::OnPageReleaseHandler);
    co_await WaitForFlag(completed, *this, token);
    turned = true;
  }
  // Looked up again instead of using pages, because the book may be gone after the wait.
  if (engine::PageCurlBook* b = book.get()) b->interactable = false;
}

void BookFlip::OnFlipStartedHandler() {
  scripting::PlayStepSound(*this, dragFX);
  soundOn_ = true;
}

void BookFlip::OnPageReleaseHandler() {
  scripting::StopStepSound(*this, dragFX);
  soundOn_ = false;
}

void BookFlip::OnFlipCompletedHandler() {
  OnTriggered.Invoke(this, true);
  completed = true;
}

}  // namespace mechanics
