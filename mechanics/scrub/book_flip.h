#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/page_curl_book.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// The player turns a page of the book: dragFX sounds from picking up a page until it is let go,
// every completed flip raises OnTriggered and the first completes the step. After a normal end the
// book no longer turns pages.
class BookFlip : public scripting::VisualAction, public scripting::ILoggableAction {
 public:
  engine::Ref<engine::PageCurlBook> book;
  std::string dragFX;

  // Run time.
  bool completed = false;  // never reset: a second run ends at once

  void OnFlipStartedHandler();
  void OnFlipCompletedHandler();
  void OnPageReleaseHandler();

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  std::string GetEventName() const override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  std::string eventName_;
  bool soundOn_ = false;  // dragFX asked for since it was last stopped
};

}  // namespace mechanics
