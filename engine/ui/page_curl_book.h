#pragma once

#include <vector>

#include "engine/content/asset.h"
#include "engine/events/event.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

// A book whose pages the player turns by curling them over. Headless it holds only its state: the
// page sprites, the page shown first (the left page of the open spread), the flip in progress and
// whether the player may turn pages. A flip goes: started (the page is picked up), released (the
// finger lets go), and completed when the release turns the page; a release that lets the page fall
// back completes nothing.
class PageCurlBook : public Behaviour {
 public:
  enum class FlipSide { Forward = 0, Backward = 1 };

  // Content fields.
  std::vector<AssetRef<Sprite>> bookPages;
  int currentPage = 0;  // even: a spread shows pages currentPage and currentPage + 1
  bool interactable = true;

  Event<> OnFlipStarted;
  Event<> OnFlipCompleted;
  Event<> OnPageReleased;

  bool flipInProgress() const { return flipping_; }
  // Whether a page can be turned that way from the open spread.
  bool CanFlip(FlipSide side) const;

  // The player picks up a page. Refused (false, nothing raised) while not interactable, while a
  // flip is in progress, or when no page lies that way.
  bool StartFlip(FlipSide side);
  // The player lets go of the picked-up page; with `turn` the page goes over and the flip completes.
  // Does nothing without a flip in progress.
  void ReleasePage(bool turn);
  // StartFlip then ReleasePage(true): one whole turn; false when the flip was refused.
  bool Flip(FlipSide side);

 private:
  bool flipping_ = false;
  FlipSide side_ = FlipSide::Forward;
};

}  // namespace engine
