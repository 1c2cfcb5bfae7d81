#include "mechanics/scrub/book_flip.h"

#include <exception>

#include "engine/core/type_registry.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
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
  hooks_ += pages.OnFlipCompleted.Subscribe(this, &BookFlip::OnFlipCompletedHandler);
  hooks_ += pages.OnFlipStarted.Subscribe(this, &BookFlip::OnFlipStartedHandler);
  hooks_ += pages.OnPageReleased.Subscribe(this, &BookFlip::OnPageReleaseHandler);
  std::exception_ptr ended;
  try {
    co_await WaitForFlag(completed, *this, token);
  } catch (...) {
    ended = std::current_exception();
  }
  // Unhooked however the run ends: a cancelled run must not go on hearing the book.
  Unhook();
  if (ended) {
    if (soundOn_) scripting::StopStepSound(*this, dragFX);
    soundOn_ = false;
    std::rethrow_exception(ended);
  }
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

void BookFlip::Unhook() { hooks_.Dispose(); }

void BookFlip::Dispose() {
  VisualAction::Dispose();
  Unhook();
}

}  // namespace mechanics
