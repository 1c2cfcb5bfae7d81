/*
 * Walks a four-page book through refused, abandoned and completed flips, and logs its three events
 * to check their order. A flip is either started and released by hand or done whole by one call;
 * both run without the world being stepped.
 */
#include "engine/ui/page_curl_book.h"

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using PageCurlBookTest = testing::WorldTest;

TEST_F(PageCurlBookTest, FlipsWithinItsPagesOneAtATimeWhileInteractable) {
  PageCurlBook& book = *GameObject::Create("Book")->AddComponent<PageCurlBook>();
  book.bookPages.resize(4);
  std::vector<std::string> seen;
  auto a = book.OnFlipStarted.Subscribe([&] { seen.push_back("started"); });
  auto b = book.OnPageReleased.Subscribe([&] { seen.push_back("released"); });
  auto c = book.OnFlipCompleted.Subscribe([&] { seen.push_back("completed"); });
  EXPECT_FALSE(book.StartFlip(PageCurlBook::FlipSide::Backward));  // at the cover
  ASSERT_TRUE(book.StartFlip(PageCurlBook::FlipSide::Forward));
  EXPECT_TRUE(book.flipInProgress());
  EXPECT_FALSE(book.StartFlip(PageCurlBook::FlipSide::Forward));  // one at a time
  // Releasing with false abandons the flip: the page number stays, and the log gets a release
  // without a completion.
  book.ReleasePage(false);                                        // falls back
  EXPECT_EQ(book.currentPage, 0);
  EXPECT_TRUE(book.Flip(PageCurlBook::FlipSide::Forward));
  EXPECT_TRUE(book.Flip(PageCurlBook::FlipSide::Forward));
  // Each completed flip turns a leaf of two pages, so two flips go from 0 to 2 to 4, the end of
  // the book.
  EXPECT_EQ(book.currentPage, 4);
  EXPECT_FALSE(book.Flip(PageCurlBook::FlipSide::Forward));  // no page left
  book.interactable = false;
  EXPECT_FALSE(book.Flip(PageCurlBook::FlipSide::Backward));
  book.ReleasePage(true);  // nothing in progress: nothing happens
  EXPECT_EQ(book.currentPage, 4);
  // One abandoned flip and two completed ones. The refused calls and the idle release add no
  // entry.
  const std::vector<std::string> expected = {"started",   "released", "started",  "released",
                                             "completed", "started",  "released", "completed"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace engine
