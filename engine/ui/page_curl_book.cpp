/*
 * Keeps a book's page position and its one flip in progress, moving two pages per turn. StartFlip
 * records the side, and ReleasePage later uses it to move currentPage.
 */
#include "engine/ui/page_curl_book.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace engine {

ENGINE_REGISTER(PageCurlBook).Base<Behaviour>().Fields(ENGINE_FIELDS(bookPages, currentPage, interactable));

bool PageCurlBook::CanFlip(FlipSide side) const {
  const int pages = static_cast<int>(bookPages.size());
  // With 4 pages, page 2 can still go forward, to 4.
  if (side == FlipSide::Forward) return currentPage + 2 <= pages;
  return currentPage >= 2;
}

bool PageCurlBook::StartFlip(FlipSide side) {
  if (!interactable || flipping_ || !CanFlip(side)) return false;
  flipping_ = true;
  side_ = side;
  OnFlipStarted.Invoke();
  return true;
}

void PageCurlBook::ReleasePage(bool turn) {
  if (!flipping_) return;
  flipping_ = false;
  OnPageReleased.Invoke();
  if (!turn) return;
  // OnPageReleased listeners see the old page, OnFlipCompleted listeners the new one.
  currentPage += side_ == FlipSide::Forward ? 2 : -2;
  OnFlipCompleted.Invoke();
}

bool PageCurlBook::Flip(FlipSide side) {
  if (!StartFlip(side)) return false;
  ReleasePage(true);
  return true;
}

}  // namespace engine
