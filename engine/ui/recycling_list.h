#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/events/subscription.h"
#include "engine/scene/component.h"
#include "engine/ui/scroll_area.h"

namespace engine {

class RecyclingList;

// A cell view of a recycling list: one template's copy, showing one data index at a time.
class RecyclingListCell : public Behaviour {
 public:
  int dataIndex() const { return dataIndex_; }
  int cellIndex() const { return cellIndex_; }
  // On the list, showing a data index (false while it waits for reuse).
  bool active() const { return active_; }
  // Redraws the cell from its data; the list calls it from RefreshActiveCellViews.
  virtual void RefreshCellView() {}

 private:
  friend class RecyclingList;
  int dataIndex_ = -1;
  int cellIndex_ = -1;
  bool active_ = false;
  int template_ = 0;  // instance id of the template it was copied from
};

// What a recycling list asks of the one that feeds it.
class IRecyclingListDelegate {
 public:
  virtual ~IRecyclingListDelegate() = default;
  virtual int GetNumberOfCells(RecyclingList* list) = 0;
  // Length of the cell along the list's axis, in canvas units.
  virtual float GetCellViewSize(RecyclingList* list, int dataIndex) = 0;
  // The cell view for the data index, usually list->GetCellView(template) filled in.
  virtual RecyclingListCell* GetCellView(RecyclingList* list, int dataIndex, int cellIndex) = 0;
};

// A scroll list over many cells of which only the visible ones exist: cells that scroll out are
// kept per template and reused for the ones that scroll in. It sits on a ScrollArea's object (one
// is added when there is none) and lays its cells in the area's content, one after another along
// the axis with `spacing` between them and the paddings at both ends.
class RecyclingList : public Behaviour {
 public:
  RecyclingList();

  IRecyclingListDelegate* Delegate() const { return delegate_; }
  void SetDelegate(IRecyclingListDelegate* d) { delegate_ = d; }
  ScrollArea* scrollArea();

  int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
  // Asks the delegate again for the cells and their sizes and shows them with the scroll position
  // at `scrollPositionFactor` (0 to 1) of the scroll size.
  void ReloadData(float scrollPositionFactor = 0.f);
  // A free copy of the template (hidden cells of it first), placed in the content and active.
  RecyclingListCell* GetCellView(RecyclingListCell* cellTemplate);

  // Canvas units from the start of the content.
  float ScrollPosition() const;
  void SetScrollPosition(float position);
  float ScrollSize() const;
  Vector2 NormalizedScrollPosition() const;
  // Where the cell starts (or, with beforeCell false, ends) along the content.
  float GetScrollPositionForDataIndex(int dataIndex, bool beforeCell = true) const;
  // The data index of the cell under a content position (the last when past the end); -1 when empty.
  int GetCellViewIndexAtPosition(float position) const;

  // Moves so that the cell at `dataIndex`, offset by `cellOffset` of its length (spacing included
  // when useSpacing), lies at `scrollerOffset` of the viewport. With a tween time above 0 it eases
  // there (tweenType: an ease number) in unscaled time; onComplete runs when it arrives. An index
  // outside the list is refused with an error naming it and nothing moves: false.
  bool JumpToDataIndex(int dataIndex, float scrollerOffset = 0.f, float cellOffset = 0.f,
                       bool useSpacing = true, int tweenType = 1, float tweenTime = 0.f,
                       std::function<void()> onComplete = {});
  bool IsTweening() const { return tweenActive_; }
  // Comes to rest on the cell under the watch point (snapWatchOffset of the viewport), placed by
  // the snap offsets; snapped with its data index on arrival.
  void Snap();

  void RefreshActiveCellViews();
  // The visible cell at the data index, or null.
  RecyclingListCell* GetCellViewAtDataIndex(int dataIndex) const;
  const std::vector<RecyclingListCell*>& ActiveCells() const { return active_; }

  // The data index the list came to rest on after a snap or a flick.
  Event<int> snapped;
  // The normalised position after every move.
  Event<Vector2> scrolled;
  // A cell that came into view (active) or left it.
  Event<RecyclingListCell*> cellViewVisibilityChanged;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  // Content fields.
  float spacing = 0.f;
  float paddingStart = 0.f;
  float paddingEnd = 0.f;
  bool snapping = true;
  float snapWatchOffset = 0.5f;
  float snapJumpToOffset = 0.f;
  float snapCellCenterOffset = 0.f;
  bool snapUseCellSpacing = true;
  int snapTweenType = 1;  // an ease number; 1 is linear
  float snapTweenTime = 0.2f;
  // A release faster than this (canvas units per second) is a flick: one cell on from where the
  // drag began, in its direction.
  float flickVelocity = 1000.f;

 private:
  struct Pool {
    int template_ = 0;
    std::vector<RecyclingListCell*> cells;
  };

  void Layout();
  void ShowVisible();
  void Recycle(RecyclingListCell* cell);
  void Place(RecyclingListCell* cell) const;
  void MoveTo(float position, int ease, float seconds, std::function<void()> onComplete);
  void SnapTo(int dataIndex);
  void Hook();

  IRecyclingListDelegate* delegate_ = nullptr;
  Ref<ScrollArea> area_;
  std::vector<float> sizes_;
  std::vector<float> starts_;  // where each cell starts along the content
  std::vector<RecyclingListCell*> active_;
  std::vector<Pool> pools_;
  Subscription moved_, dragBegan_, dragEnded_;
  int dragStartIndex_ = -1;
  bool tweenActive_ = false;
  float tweenFrom_ = 0.f, tweenTo_ = 0.f, tweenTime_ = 0.f, tweenElapsed_ = 0.f;
  int tweenEase_ = 1;
  std::function<void()> tweenDone_;
  bool showing_ = false;  // inside ShowVisible: moves made there do not lay out again
};

}  // namespace engine
