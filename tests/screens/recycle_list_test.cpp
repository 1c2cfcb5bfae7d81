/*
 * A list of integers is shown through recycled cells in a viewport exactly one cell wide, so the
 * visible number tells which index the list is scrolled to. NumberList supplies the count and
 * fills cells, the scroller asks it for them, and the tests load, sort and jump through the list
 * and then read the scroller. Positions are index times cell size, and time passes only through
 * Step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "screens/recycle_list/base_recycle_list.h"

namespace screens_test {

class NumberCell : public engine::RecyclingListCell {
 public:
  // Starts at -1, a number that no test loads, so a cell that was never filled stands out.
  int shown = -1;
};
class OtherCell : public engine::RecyclingListCell {};
ENGINE_REGISTER(NumberCell).Base<engine::RecyclingListCell>();
ENGINE_REGISTER(OtherCell).Base<engine::RecyclingListCell>();

namespace {

constexpr float kCell = 500.f;

// A list of numbers, each cell showing its number.
class NumberList : public screens::BaseRecycleList<int, NumberCell> {
 public:
  int GetNumberOfCells(engine::RecyclingList*) override { return static_cast<int>(Items().size()); }
  NumberCell* OnGetCellView(engine::RecyclingList* list, int dataIndex, int) override {
    auto* cell = static_cast<NumberCell*>(list->GetCellView(CellPrefab()));
    // Written on every request, because a recycled cell still carries the number of the item it
    // showed before.
    cell->shown = GetItem(dataIndex);
    return cell;
  }
};

// Cells of 500 units in a viewport of one cell on the 1080 x 1920 screen, started.
class RecycleListTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Screen::SetResolution(1080, 1920);
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* go = engine::GameObject::CreateUI("Scroller");
    go->transform()->SetParent(canvas->transform(), false);
    // The width equals the cell size, so at rest on an index a single cell is active and Shown
    // returns one number.
    static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta({kCell, 600});
    go->AddComponent<engine::Image>();
    scroller = go->AddComponent<engine::RecyclingList>();
    engine::GameObject* cell = engine::GameObject::CreateUI("Cell");
    cellTemplate = cell->AddComponent<NumberCell>();
    // The template is only copied from; inactive, it does not appear as a cell itself.
    cell->SetActive(false);
    list = go->AddComponent<NumberList>();
    list->scroller = scroller;
    list->cellViewPrefab = cellTemplate;
    list->cellViewSize = kCell;
    list->scrollRect = scroller->scrollArea();
    // The references above must be set before this first step, which starts the list and connects
    // it to the scroller.
    Step();
  }

  std::vector<int> Shown() const {
    std::vector<int> out;
    for (engine::RecyclingListCell* c : scroller->ActiveCells())
      out.push_back(static_cast<NumberCell*>(c)->shown);
    return out;
  }

  engine::RecyclingList* scroller = nullptr;
  NumberCell* cellTemplate = nullptr;
  NumberList* list = nullptr;
};

TEST_F(RecycleListTest, ItFeedsItsListAndLoadDataReplacesTheItemsAtTheStart) {
  EXPECT_EQ(scroller->Delegate(), list);
  // The size is the same for any index; nothing is loaded yet and 7 is still answered.
  EXPECT_FLOAT_EQ(list->GetCellViewSize(scroller, 7), kCell);
  std::vector<NumberCell*> visible;
  list->OnCellVisibilityChanged.Add([&](NumberCell* cell) { visible.push_back(cell); });

  list->LoadData({10, 20, 30, 40, 50});
  EXPECT_EQ(Shown(), (std::vector<int>{10}));
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0], list->GetCellView(0));
  // Index 3 lies at 3 * 500 = 1500, which leaves 40 alone in view and the cell of index 0 no
  // longer active.
  list->JumpToDataIndexImmediately(3, 0.f);
  EXPECT_EQ(Shown(), (std::vector<int>{40}));
  EXPECT_EQ(list->GetCellView(0), nullptr);

  // New items replace the old ones completely and the list starts over.
  list->LoadData({7, 8});
  EXPECT_EQ(list->Items(), (std::vector<int>{7, 8}));
  EXPECT_EQ(scroller->NumberOfCells(), 2);
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 0.f);
  EXPECT_EQ(Shown(), (std::vector<int>{7}));

  // Descending order turns 7, 8 into 8, 7. The cell is checked after both the refresh and the
  // reload.
  list->Sort([](int a, int b) { return a > b; });
  list->RefreshActiveCellViews();
  list->ReloadData();
  EXPECT_EQ(list->Items(), (std::vector<int>{8, 7}));
  EXPECT_EQ(Shown(), (std::vector<int>{8}));
}

TEST_F(RecycleListTest, JumpsGlideLinearlyAndCallBackOnArrival) {
  list->LoadData({1, 2, 3, 4, 5, 6});
  int arrived = 0;
  list->JumpToDataIndex(4, [&] { ++arrived; });
  // Index 4 is at 2000, so halfway through a linear glide the position is near 1000; the tolerance
  // allows for rounding.
  Step(6);  // half of 0.2 s
  EXPECT_NEAR(scroller->ScrollPosition(), 2 * kCell, 1.f);
  // Thirteen steps in all, one more than the twelve of the glide, so that arrival and its callback
  // have happened.
  Step(7);
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 4 * kCell);
  EXPECT_EQ(arrived, 1);

  list->JumpToBeginning([&] { ++arrived; });
  Step(7);  // 0.1 s
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 0.f);
  list->JumpToEnd([&] { ++arrived; });
  Step(7);
  // The end is where the last of six cells fills the viewport: 6 * 500 - 500 = 2500.
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 5 * kCell);
  EXPECT_EQ(arrived, 3);

  list->JumpTo(3, 0.f, 0.f);  // the element 3 sits at index 2
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 2 * kCell);
}

TEST_F(RecycleListTest, OutOfRangeJumpsAreRefusedAndLookupsGiveTheEmptyValue) {
  list->LoadData({1, 2, 3});
  // Starting at 500 makes a refused jump differ from one that falls back to the beginning.
  list->JumpToDataIndexImmediately(1, 0.f);
  struct Case {
    const char* what;
    std::function<void()> jump;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"index equal to the count", [this] { list->JumpToDataIndex(3); }, "Out of range data index 3"},
      {"negative index", [this] { list->JumpToDataIndex(-2); }, "Out of range data index -2"},
      {"element not in the items", [this] { list->JumpTo(99, 0.f, 0.f); }, "Out of range data index -1"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message from the case before cannot satisfy this one.
    log->Clear();
    c.jump();
    // Longer than the twelve steps of a glide, so a jump that had started would have moved the
    // list by now.
    Step(15);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error)) << c.what;
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), kCell) << c.what;
  }

  // 0 is the empty value of int, so for this list it cannot be told from a stored 0.
  for (int index : {-1, 3, 100}) EXPECT_EQ(list->GetItem(index), 0) << index;
  EXPECT_EQ(list->GetItem(2), 3);
  EXPECT_EQ(list->GetCellView(2), nullptr);  // not on screen

  list->SetInteractable(false);
  EXPECT_FALSE(scroller->scrollArea()->enabled());
  list->SetInteractable(true);
  EXPECT_TRUE(scroller->scrollArea()->enabled());
}

// A cell of another kind on the list is reported as absent.
TEST_F(RecycleListTest, VisibilityOfACellOfAnotherKindIsReportedAsAbsent) {
  std::vector<NumberCell*> seen;
  list->OnCellVisibilityChanged.Add([&](NumberCell* cell) { seen.push_back(cell); });
  engine::GameObject* other = engine::GameObject::CreateUI("Other");
  // Raised by hand, since NumberList itself only hands out number cells. The listener is still
  // called once, with null in place of the cell.
  scroller->cellViewVisibilityChanged.Invoke(other->AddComponent<OtherCell>());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], nullptr);
}

}  // namespace
}  // namespace screens_test
