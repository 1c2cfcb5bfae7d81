#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/events/subscription.h"
#include "engine/log/log.h"
#include "engine/math/ease.h"
#include "engine/scene/component.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/scroll_area.h"

namespace screens {

// Feeds a list of items into a recycling scroll list: it answers the list's questions, keeps the
// items and offers jumps, refreshes and lookups. A concrete list counts its cells and fills a cell
// view of type TCell for a data index.
template <typename TItem, typename TCell>
class BaseRecycleList : public engine::Behaviour, public engine::IRecyclingListDelegate {
 public:
  BaseRecycleList() { items.reserve(5); }

  // Content fields.
  engine::Ref<engine::RecyclingList> scroller;
  engine::Ref<engine::RecyclingListCell> cellViewPrefab;
  float cellViewSize = 0.f;
  engine::Ref<engine::ScrollArea> scrollRect;

  // A cell came into view or left it; absent when that cell is not a TCell.
  engine::Event<TCell*> OnCellVisibilityChanged;

  float CellViewSize() const { return cellViewSize; }
  const std::vector<TItem>& Items() const { return items; }

  void Start() override {
    engine::RecyclingList* list = scroller.get();
    if (list == nullptr) return;
    list->SetDelegate(this);
    visibility_ = list->cellViewVisibilityChanged.Subscribe([this](engine::RecyclingListCell* cell) {
      if (OnCellVisibilityChanged.IsEmpty()) return;
      OnCellVisibilityChanged.Invoke(dynamic_cast<TCell*>(cell));
    });
  }

  float GetCellViewSize(engine::RecyclingList*, int) override { return cellViewSize; }
  engine::RecyclingListCell* GetCellView(engine::RecyclingList* list, int dataIndex, int cellIndex) override {
    return OnGetCellView(list, dataIndex, cellIndex);
  }
  int GetNumberOfCells(engine::RecyclingList* list) override = 0;
  virtual TCell* OnGetCellView(engine::RecyclingList* list, int dataIndex, int cellIndex) = 0;

  template <typename Compare>
  void Sort(Compare comparer) {
    std::sort(items.begin(), items.end(), comparer);
  }

  void LoadData(std::vector<TItem> newItems) {
    items.clear();
    for (TItem& item : newItems) items.push_back(std::move(item));
    ReloadData();
  }

  void ReloadData() {
    if (engine::RecyclingList* list = scroller.get()) list->ReloadData(0.f);
  }

  // At once to the first place of element (with the cell spacing); an element not in the items is
  // refused as an out-of-range index (-1) rather than jumping before the list.
  void JumpTo(const TItem& element, float scrollerOffset, float cellOffset) {
    const auto at = std::find(items.begin(), items.end(), element);
    const int index = at == items.end() ? -1 : static_cast<int>(at - items.begin());
    if (!InRange(index)) return;
    if (engine::RecyclingList* list = scroller.get())
      list->JumpToDataIndex(index, scrollerOffset, cellOffset, true);
  }

  void JumpToDataIndexImmediately(int dataIndex, float offset) {
    if (engine::RecyclingList* list = scroller.get())
      list->SetScrollPosition(list->GetScrollPositionForDataIndex(dataIndex) + offset);
  }

  void JumpToDataIndex(int dataIndex, std::function<void()> onComplete = {}) {
    if (!InRange(dataIndex)) return;
    Glide(dataIndex, kJumpSeconds, std::move(onComplete));
  }

  void JumpToBeginning(std::function<void()> onComplete = {}) {
    Glide(0, kEndJumpSeconds, std::move(onComplete));
  }
  void JumpToEnd(std::function<void()> onComplete = {}) {
    Glide(static_cast<int>(items.size()) - 1, kEndJumpSeconds, std::move(onComplete));
  }

  void RefreshActiveCellViews() {
    if (engine::RecyclingList* list = scroller.get()) list->RefreshActiveCellViews();
  }

  TItem GetItem(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(items.size())) return TItem{};
    return items[static_cast<size_t>(dataIndex)];
  }

  void SetInteractable(bool interactable) {
    if (engine::ScrollArea* area = scrollRect.get()) area->SetEnabled(interactable);
  }

  TCell* GetCellView(int dataIndex) const {
    engine::RecyclingList* list = scroller.get();
    return list != nullptr ? dynamic_cast<TCell*>(list->GetCellViewAtDataIndex(dataIndex)) : nullptr;
  }

 protected:
  engine::RecyclingListCell* CellPrefab() const { return cellViewPrefab.get(); }

 private:
  std::vector<TItem> items;
  static constexpr float kJumpSeconds = 0.2f;
  static constexpr float kEndJumpSeconds = 0.1f;

  bool InRange(int dataIndex) const {
    if (dataIndex >= 0 && dataIndex < static_cast<int>(items.size())) return true;
    engine::Log::Error("Out of range data index " + std::to_string(dataIndex));
    return false;
  }

  void Glide(int dataIndex, float seconds, std::function<void()> onComplete) {
    if (engine::RecyclingList* list = scroller.get())
      list->JumpToDataIndex(dataIndex, 0.f, 0.f, true, static_cast<int>(engine::Ease::Linear), seconds,
                            std::move(onComplete));
  }

  engine::Subscription visibility_;
};

}  // namespace screens
