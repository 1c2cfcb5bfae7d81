/*
 * Checks a scrolling list that keeps cells just for the pages in view and reuses those that scroll
 * out. The fixture is itself the list's delegate: on a reload or a scroll the list asks it for
 * counts, sizes and filled pages, and reports back through events the fixture records. Nothing is
 * shown until a test calls ReloadData. Plain scrolling takes effect at once, while eased jumps,
 * snaps and finger drags need the world to step.
 */
#include "engine/ui/recycling_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/fingers.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// A page that counts what the list asks of it.
class CountingPage : public RecyclingListCell {
 public:
  void RefreshCellView() override { ++refreshes; }
  int shown = -1;  // the data index the delegate filled it with
  int refreshes = 0;
};
ENGINE_REGISTER(CountingPage).Base<RecyclingListCell>();

namespace {

using testing::Fingers;

constexpr float kPage = 965.f;
constexpr int kPages = 14;

// 14 pages of 965 units in a viewport one page wide, centred on the 1080 x 1920 screen.
class RecyclingListTest : public testing::WorldTest, public IRecyclingListDelegate {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetResolution(1080, 1920);
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* go = GameObject::CreateUI("Scroller");
    go->transform()->SetParent(canvas->transform(), false);
    // The viewport is exactly as wide as a page, so one page shows at rest and two show between
    // rests.
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({kPage, 600});
    go->AddComponent<Image>();  // the viewport catches the fingers
    list = go->AddComponent<RecyclingList>();
    list->SetDelegate(this);
    list->snapTweenTime = 0.1f;
    GameObject* page = GameObject::CreateUI("Page");
    page->AddComponent<Image>();
    pageTemplate = page->AddComponent<CountingPage>();
    // The template stays inactive and is never shown itself; Visible checks that the cells the
    // list hands out are active.
    page->SetActive(false);
    // A cell coming into view logs its data index and one going out logs -1, so the log shows the
    // order of both.
    list->cellViewVisibilityChanged.Add([this](RecyclingListCell* c) {
      visibility.push_back(std::to_string(c->active() ? c->dataIndex() : -1));
    });
    list->snapped.Add([this](int index) { snaps.push_back(index); });
    list->scrolled.Add([this](Vector2 n) { lastNormalized = n.x; });
  }

  // Read from a field, so a test can change the count and reload.
  int GetNumberOfCells(RecyclingList*) override { return cells; }
  float GetCellViewSize(RecyclingList*, int) override { return kPage; }
  // The list may hand back a used page that still carries its former index, so the page is filled
  // on each request. The cast holds because the cells come from a CountingPage template.
  RecyclingListCell* GetCellView(RecyclingList* l, int dataIndex, int) override {
    auto* page = static_cast<CountingPage*>(l->GetCellView(pageTemplate));
    page->shown = dataIndex;
    ++filled;
    return page;
  }

  // Besides collecting the indices, it checks that each cell was filled for the index it now
  // stands for, which catches a reused page left with old data.
  std::vector<int> Visible() const {
    std::vector<int> out;
    for (RecyclingListCell* c : list->ActiveCells()) {
      EXPECT_EQ(static_cast<CountingPage*>(c)->shown, c->dataIndex());
      EXPECT_TRUE(c->gameObject()->activeInHierarchy());
      out.push_back(c->dataIndex());
    }
    return out;
  }

  // Counts the idle copies kept for reuse as well as the visible ones.
  int Copies() const { return static_cast<int>(list->scrollArea()->content()->childCount()); }

  RecyclingList* list = nullptr;
  CountingPage* pageTemplate = nullptr;
  int cells = kPages;
  int filled = 0;
  std::vector<std::string> visibility;
  std::vector<int> snaps;
  float lastNormalized = -1.f;
};

TEST_F(RecyclingListTest, OnlyVisiblePagesExistAndScrolledOutOnesAreReused) {
  list->ReloadData(0.f);
  EXPECT_EQ(Visible(), (std::vector<int>{0}));
  // The 14 pages less the one that fills the viewport leave 13 pages of travel.
  EXPECT_FLOAT_EQ(list->ScrollSize(), 13 * kPage);

  // The viewport now covers 500 to 1465, and page 1 begins at 965, so both pages show.
  list->SetScrollPosition(500.f);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
  list->SetScrollPosition(5 * kPage);
  // Page 6 begins just where the viewport ends; touching the edge does not count as visible.
  EXPECT_EQ(Visible(), (std::vector<int>{5}));
  list->SetScrollPosition(13 * kPage + 4000.f);  // clamped at the end
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 13 * kPage);
  EXPECT_EQ(Visible(), (std::vector<int>{13}));
  EXPECT_FLOAT_EQ(lastNormalized, 1.f);
  EXPECT_EQ(Copies(), 2);  // never more than two pages on screen at once
  // Pages 0 and 1 come in, both go out before 5 comes in, and 5 goes out before 13. Letting pages
  // go first is what makes them available for reuse and keeps the copies at two.
  EXPECT_EQ(visibility, (std::vector<std::string>{"0", "1", "-1", "-1", "5", "-1", "13"}));
  EXPECT_EQ(list->GetCellViewAtDataIndex(13), list->ActiveCells().front());
  EXPECT_EQ(list->GetCellViewAtDataIndex(5), nullptr);

  list->RefreshActiveCellViews();
  EXPECT_EQ(static_cast<CountingPage*>(list->ActiveCells().front())->refreshes, 1);
}

TEST_F(RecyclingListTest, JumpsPlaceTheCellByTheOffsetsAtOnceOrEased) {
  list->ReloadData(0.f);
  // The target is the cell's start plus cellOffset of the cell's size, less scrollerOffset of the
  // viewport's, held within 0 and 13 pages. For index 3 with 0.035 that is 2895 + 33.775 =
  // 2928.775; for index 0 with a scroller offset of 0.5 it is -482.5, which becomes 0.
  struct Case {
    int index;
    float scrollerOffset, cellOffset;
    float expected;
  } cases[] = {
      {3, 0.f, 0.f, 3 * kPage},    {3, 0.f, 0.035f, 3 * kPage + 0.035f * kPage},
      {3, 0.5f, 0.5f, 3 * kPage},   // the cell's centre at the viewport's centre
      {0, 0.5f, 0.f, 0.f},          // clamped at the start
      {13, 0.f, 0.5f, 13 * kPage},  // and at the end
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(list->JumpToDataIndex(c.index, c.scrollerOffset, c.cellOffset));
    EXPECT_NEAR(list->ScrollPosition(), c.expected, 0.01f) << c.index << " " << c.cellOffset;
  }

  list->SetScrollPosition(0.f);
  int completed = 0;
  list->JumpToDataIndex(2, 0.f, 0.f, true, 1, 0.15f, [&] { ++completed; });
  // Four steps land inside the 0.15 ease and six more carry it past the end. The callback must
  // wait for the arrival and then run once.
  Step(4);
  EXPECT_GT(list->ScrollPosition(), 0.f);
  EXPECT_LT(list->ScrollPosition(), 2 * kPage);
  EXPECT_EQ(completed, 0);
  Step(6);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 2 * kPage);
  EXPECT_EQ(Visible(), (std::vector<int>{2}));
}

TEST_F(RecyclingListTest, AJumpOutsideTheListIsRefusedAndNamesTheIndex) {
  list->ReloadData(0.f);
  list->SetScrollPosition(2 * kPage);
  int completed = 0;
  // The first index past the end and the last one before the start. A refused jump must neither
  // move the list nor run its callback.
  for (int index : {kPages, -1}) {
    EXPECT_FALSE(list->JumpToDataIndex(index, 0.f, 0.f, true, 1, 0.f, [&] { ++completed; }));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "data index " + std::to_string(index))) << index;
  }
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 2 * kPage);

  cells = 0;  // an empty list refuses every jump and snaps nowhere
  list->ReloadData(0.f);
  EXPECT_FALSE(list->JumpToDataIndex(0));
  list->Snap();
  Step(10);
  EXPECT_TRUE(snaps.empty());
  EXPECT_TRUE(Visible().empty());
}

TEST_F(RecyclingListTest, SnapComesToRestOnThePageUnderTheWatchPoint) {
  list->ReloadData(0.f);
  // The position is 2530 and the centre lies 482.5 further, at 3012.5. Page 3 covers 2895 to 3860,
  // so it wins although page 2 is still at the left edge.
  list->SetScrollPosition(2 * kPage + 600.f);  // the viewport's centre lies on page 3
  list->Snap();
  Step(8);
  EXPECT_EQ(snaps, (std::vector<int>{3}));
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 3 * kPage);
  EXPECT_FLOAT_EQ(lastNormalized, 3.f / 13.f);
}

TEST_F(RecyclingListTest, AReloadKeepsThePositionItIsGivenAndAsksForTheDataAgain) {
  list->ReloadData(0.f);
  list->SetScrollPosition(4 * kPage);
  const int before = filled;
  // The argument is a fraction of the scroll size, here 4/13, not a position in units.
  list->ReloadData(list->NormalizedScrollPosition().x);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 4 * kPage);
  EXPECT_EQ(Visible(), (std::vector<int>{4}));
  // Just one more fill: the reload goes straight to page 4 without first building page 0.
  EXPECT_EQ(filled, before + 1);
  EXPECT_EQ(Copies(), 1);
}

TEST_F(RecyclingListTest, AFingerDragsThePagesAndAFlickTurnsOnePage) {
  list->ReloadData(0.f);
  auto fingers = Fingers::Install();
  const int at = Time::frameCount();
  // A slow drag of a third of a page, held still before it lifts: back to page 0.
  fingers->Down(0, {700, 960}, at + 1, std::nullopt);
  // Ten moves of 30 bring the finger from 700 to 400, the last on frame at + 11. It then rests
  // until the lift on at + 16, so no speed is left to turn the page.
  for (int i = 1; i <= 10; ++i) fingers->Move(0, {700.f - 30.f * i, 960}, at + 1 + i);
  fingers->Up(0, at + 16);
  // Stops one frame short of the lift, to see the list still held. The position equals the
  // finger's full 300 of travel, with nothing lost to the drag threshold.
  Step(15);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 300.f);
  EXPECT_TRUE(list->scrollArea()->IsDragging());
  Step(10);
  // The centre lies at 300 + 482.5 = 782.5, still on page 0, so the list snaps back.
  EXPECT_EQ(snaps, (std::vector<int>{0}));
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0.f);

  // A quick flick of 200 units: one page on.
  const int now = Time::frameCount();
  fingers->Down(0, {700, 960}, now + 1, std::nullopt)
      .Move(0, {600, 960}, now + 2)
      .UpAt(0, {500, 960}, now + 3);
  Step(15);
  // At 200 the centre is only at 682.5, so position alone would return to page 0; the speed at the
  // lift turns the page. The 0 is left from the slow drag, as snaps is not cleared.
  EXPECT_EQ(snaps, (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(list->ScrollPosition(), kPage);

  // Switched off, the area takes no drag.
  list->scrollArea()->SetEnabled(false);
  const int later = Time::frameCount();
  fingers->Down(0, {700, 960}, later + 1, std::nullopt).Move(0, {400, 960}, later + 2).Up(0, later + 3);
  Step(15);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), kPage);
}

}  // namespace
}  // namespace engine
