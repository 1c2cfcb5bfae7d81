/*
 * Shows a long list through a few reused cell objects. ReloadData asks the delegate for the sizes
 * and turns them into start positions, which the later searches, placement and jumps all read.
 * Each move of the scroll area leads to ShowVisible, which recycles cells outside the window and
 * asks the delegate for the missing ones; the delegate usually calls back into GetCellView for a
 * pooled or new copy. Jumps, snaps and flicks meet in MoveTo, and Update carries out the timed
 * ones. Nothing is shown until a delegate is set and ReloadData has run.
 */
#include "engine/ui/recycling_list.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/math/ease.h"

namespace engine {

ENGINE_REGISTER(RecyclingListCell).Base<Behaviour>();
ENGINE_REGISTER(RecyclingList)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(spacing, paddingStart, paddingEnd, snapping, snapWatchOffset, snapJumpToOffset,
                          snapCellCenterOffset, snapUseCellSpacing, snapTweenType, snapTweenTime,
                          flickVelocity))
    .Method("Snap", &RecyclingList::Snap)
    .Method("RefreshActiveCellViews", &RecyclingList::RefreshActiveCellViews);

RecyclingList::RecyclingList() {
  active_.reserve(8);
  pools_.reserve(2);
}

// Finds or creates the area and its content on demand, so it can be called before Awake. Methods
// that read area_ directly rely on this having run first.
ScrollArea* RecyclingList::scrollArea() {
  if (!area_) {
    area_ = GetComponent<ScrollArea>();
    if (!area_) area_ = gameObject()->AddComponent<ScrollArea>();
  }
  ScrollArea* area = area_.get();
  if (area->content() == nullptr) {
    GameObject* content = GameObject::CreateUI("Content");
    content->transform()->SetParent(transform(), false);
    area->SetContent(static_cast<RectTransform*>(content->transform()));
  }
  return area;
}

void RecyclingList::Awake() { scrollArea(); }

void RecyclingList::OnEnable() { Hook(); }

// A jump in flight is dropped here and its completion callback does not run.
void RecyclingList::OnDisable() {
  moved_.Reset();
  dragBegan_.Reset();
  dragEnded_.Reset();
  tweenActive_ = false;
  tweenDone_ = nullptr;
}

void RecyclingList::OnDestroy() {
  active_.clear();
  pools_.clear();
}

void RecyclingList::Hook() {
  ScrollArea* area = scrollArea();
  moved_ = area->onValueChanged.Subscribe([this](Vector2 normalized) {
    // Moves raised while ShowVisible is adding cells are ignored, so it is not re-entered while
    // active_ is changing.
    if (showing_) return;
    ShowVisible();
    scrolled.Invoke(normalized);
  });
  dragBegan_ = area->OnDragBegan.Subscribe([this] {
    // A finger takes over from any jump in flight.
    tweenActive_ = false;
    tweenDone_ = nullptr;
    // Remembers the cell under the watch point at the start, because a flick counts from there and
    // not from where the finger lets go.
    dragStartIndex_ =
        GetCellViewIndexAtPosition(ScrollPosition() + area_->ViewportLength() * snapWatchOffset);
  });
  dragEnded_ = area->OnDragEnded.Subscribe([this](float velocity) {
    const int n = NumberOfCells();
    if (n == 0) return;
    // A flick works even with snapping off. From cell 3, a velocity of 1200 against a threshold of
    // 1000 goes to cell 4, and -1200 goes to cell 2.
    if (std::fabs(velocity) >= flickVelocity && dragStartIndex_ >= 0) {
      SnapTo(std::clamp(dragStartIndex_ + (velocity > 0.f ? 1 : -1), 0, n - 1));
    } else if (snapping) {
      Snap();
    }
  });
}

void RecyclingList::ReloadData(float scrollPositionFactor) {
  ScrollArea* area = scrollArea();
  // Going backwards leaves the lowest index on top of its pool, so with one template and an
  // unchanged window each index gets its former cell back.
  for (size_t i = active_.size(); i-- > 0;) Recycle(active_[i]);
  active_.clear();
  const int n = delegate_ != nullptr ? std::max(0, delegate_->GetNumberOfCells(this)) : 0;
  sizes_.resize(static_cast<size_t>(n));
  starts_.resize(static_cast<size_t>(n));
  float at = paddingStart;
  for (int i = 0; i < n; ++i) {
    // A negative size counts as zero. The binary searches need starts_ in ascending order.
    sizes_[i] = std::max(0.f, delegate_->GetCellViewSize(this, i));
    starts_[i] = at;
    // With paddingStart 10, spacing 5 and sizes 100 and 50, the cells start at 10 and 115.
    at += sizes_[i] + (i + 1 < n ? spacing : 0.f);
  }
  // Must come before SetPosition, since ScrollSize depends on the new content length.
  Layout();
  area->SetPosition(std::clamp(scrollPositionFactor, 0.f, 1.f) * ScrollSize());
  // Called directly because active_ was just emptied and must be refilled whether or not the
  // position changed.
  ShowVisible();
}

void RecyclingList::Layout() {
  ScrollArea* area = scrollArea();
  RectTransform* content = area->content();
  const int n = NumberOfCells();
  const float length = n > 0 ? starts_.back() + sizes_.back() + paddingEnd : paddingStart + paddingEnd;
  // The content is pinned to the list's starting edge, left or top, and stretched across the other
  // axis, so only its length is set.
  if (area->axis() == ScrollAxis::Horizontal) {
    content->SetAnchorMin({0.f, 0.f});
    content->SetAnchorMax({0.f, 1.f});
    content->SetPivot({0.f, 0.5f});
    content->SetSizeDelta({length, 0.f});
  } else {
    content->SetAnchorMin({0.f, 1.f});
    content->SetAnchorMax({1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetSizeDelta({0.f, length});
  }
  content->SetAnchoredPosition({0.f, 0.f});
  area->Refresh();
}

// Takes a cell out of its pool for good until Recycle returns it, and Recycle handles just the
// cells in active_. A delegate should therefore return what it gets here from its own GetCellView.
RecyclingListCell* RecyclingList::GetCellView(RecyclingListCell* cellTemplate) {
  if (cellTemplate == nullptr) return nullptr;
  const int key = cellTemplate->gameObject()->GetInstanceID();
  auto pool = std::find_if(pools_.begin(), pools_.end(), [key](const Pool& p) { return p.template_ == key; });
  if (pool == pools_.end()) {
    pools_.push_back(Pool{key, {}});
    // The iterator is taken again because push_back may have moved the pools.
    pool = pools_.end() - 1;
  }
  RecyclingListCell* cell = nullptr;
  while (!pool->cells.empty() && cell == nullptr) {
    RecyclingListCell* kept = pool->cells.back();
    pool->cells.pop_back();
    // Kept cells that are being destroyed are discarded and the search goes on.
    if (!kept->IsDestroyPending()) cell = kept;
  }
  if (cell == nullptr) {
    GameObject* copy = Object::Instantiate(cellTemplate->gameObject(), scrollArea()->content(), false);
    cell = copy->GetComponent<RecyclingListCell>();
    if (cell == nullptr) return nullptr;
    cell->template_ = key;
  }
  cell->gameObject()->SetActive(true);
  return cell;
}

// Leaves active_ alone; the caller removes the cell. A cell whose template_ matches no pool is
// hidden but not kept for reuse.
void RecyclingList::Recycle(RecyclingListCell* cell) {
  cell->active_ = false;
  cell->dataIndex_ = cell->cellIndex_ = -1;
  cell->gameObject()->SetActive(false);
  for (Pool& p : pools_)
    if (p.template_ == cell->template_) p.cells.push_back(cell);
  // Raised after the reset, so listeners see active() false and a data index of -1.
  cellViewVisibilityChanged.Invoke(cell);
}

// Needs dataIndex_ set and within the current sizes.
void RecyclingList::Place(RecyclingListCell* cell) const {
  auto* rt = dynamic_cast<RectTransform*>(cell->transform());
  if (rt == nullptr) return;
  const size_t i = static_cast<size_t>(cell->dataIndex_);
  const bool horizontal = area_->axis() == ScrollAxis::Horizontal;
  const Vector2 anchorMin = horizontal ? Vector2(0.f, 0.f) : Vector2(0.f, 1.f);
  const Vector2 anchorMax = horizontal ? Vector2(0.f, 1.f) : Vector2(1.f, 1.f);
  const Vector2 pivot = horizontal ? Vector2(0.f, 0.5f) : Vector2(0.5f, 1.f);
  const Vector2 size = horizontal ? Vector2(sizes_[i], 0.f) : Vector2(0.f, sizes_[i]);
  // A reused cell has its frame already; changing a rectangle walks the whole cell.
  if (!(rt->anchorMin() == anchorMin)) rt->SetAnchorMin(anchorMin);
  if (!(rt->anchorMax() == anchorMax)) rt->SetAnchorMax(anchorMax);
  if (!(rt->pivot() == pivot)) rt->SetPivot(pivot);
  if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
  // The vertical axis points up while the list runs down, hence the minus: a start of 115 becomes
  // y = -115.
  rt->SetAnchoredPosition(horizontal ? Vector2(starts_[i], 0.f) : Vector2(0.f, -starts_[i]));
}

void RecyclingList::ShowVisible() {
  const int n = NumberOfCells();
  // This empty range stays when there are no cells or no delegate, and then every active cell is
  // recycled.
  int first = 0, last = -1;
  if (n > 0 && delegate_ != nullptr) {
    const float lo = ScrollPosition(), hi = lo + area_->ViewportLength();
    // The cells that overlap [lo, hi): those ending after lo and starting before hi.
    first = static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), lo) - starts_.begin()) - 1;
    first = std::max(first, 0);
    // The found cell may end before the window, which then begins in the gap after it. With cells
    // at 10 to 110 and 115 to 165, lo = 112 finds cell 0 and moves on to cell 1.
    if (starts_[first] + sizes_[first] <= lo && first + 1 < n) ++first;
    last = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), hi) - starts_.begin()) - 1;
    // At least one cell stays shown, even when the window covers nothing but padding.
    last = std::clamp(last, first, n - 1);
  }
  // Runs backwards so that erasing does not shift entries still to be visited, and before the
  // additions so that freed cells can be reused at once.
  for (size_t i = active_.size(); i-- > 0;) {
    RecyclingListCell* cell = active_[i];
    if (cell->dataIndex_ >= first && cell->dataIndex_ <= last) continue;
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    Recycle(cell);
  }
  showing_ = true;
  for (int d = first; d <= last; ++d) {
    if (GetCellViewAtDataIndex(d) != nullptr) continue;
    RecyclingListCell* cell = delegate_->GetCellView(this, d, d);
    // A cell already showing another index cannot be placed twice. The index stays empty and is
    // asked for again on the next pass.
    if (cell == nullptr || cell->active_) continue;
    cell->dataIndex_ = cell->cellIndex_ = d;
    cell->active_ = true;
    Place(cell);
    // Keeps active_ sorted by data index.
    auto at = std::lower_bound(active_.begin(), active_.end(), d,
                               [](const RecyclingListCell* c, int index) { return c->dataIndex_ < index; });
    active_.insert(at, cell);
    cellViewVisibilityChanged.Invoke(cell);
  }
  showing_ = false;
}

float RecyclingList::ScrollPosition() const { return area_ ? area_->Position() : 0.f; }

// Cancels any jump in flight without running its callback.
void RecyclingList::SetScrollPosition(float position) {
  tweenActive_ = false;
  tweenDone_ = nullptr;
  scrollArea()->SetPosition(position);
}

float RecyclingList::ScrollSize() const { return area_ ? area_->Range() : 0.f; }

Vector2 RecyclingList::NormalizedScrollPosition() const {
  return area_ ? area_->normalizedPosition() : Vector2();
}

float RecyclingList::GetScrollPositionForDataIndex(int dataIndex, bool beforeCell) const {
  if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0.f;
  const size_t i = static_cast<size_t>(dataIndex);
  return beforeCell ? starts_[i] : starts_[i] + sizes_[i];
}

int RecyclingList::GetCellViewIndexAtPosition(float position) const {
  const int n = NumberOfCells();
  if (n == 0) return -1;
  // Picks the last cell starting at or before the position, so a gap belongs to the cell before
  // it: with starts 10 and 115, position 112 gives 0. The clamp turns a point in the start padding
  // into cell 0.
  const int i =
      static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
  return std::clamp(i, 0, n - 1);
}

bool RecyclingList::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing,
                                    int tweenType, float tweenTime, std::function<void()> onComplete) {
  const int n = NumberOfCells();
  if (dataIndex < 0 || dataIndex >= n) {
    Log::Error("RecyclingList \"" + gameObject()->name() + "\": no cell at data index " +
               std::to_string(dataIndex) + " to jump to (" + std::to_string(n) + " cells)");
    return false;
  }
  const size_t i = static_cast<size_t>(dataIndex);
  const float cell = sizes_[i] + (useSpacing ? spacing : 0.f);
  // For a start of 115, size 50, spacing 5, both offsets 0.5 and a viewport of 200: 115 + 27.5 -
  // 100 = 42.5.
  const float target = starts_[i] + cellOffset * cell - scrollerOffset * area_->ViewportLength();
  // Because of the clamp, cells near either end may come to rest away from the requested offset.
  MoveTo(std::clamp(target, 0.f, ScrollSize()), tweenType, tweenTime, std::move(onComplete));
  return true;
}

// Replaces any jump in flight, whose callback is dropped. With no time to spend, the move and the
// callback both happen before this returns.
void RecyclingList::MoveTo(float position, int ease, float seconds, std::function<void()> onComplete) {
  tweenActive_ = false;
  tweenDone_ = nullptr;
  if (seconds <= 0.f) {
    scrollArea()->SetPosition(position);
    if (onComplete) onComplete();
    return;
  }
  tweenFrom_ = ScrollPosition();
  tweenTo_ = position;
  tweenTime_ = seconds;
  tweenElapsed_ = 0.f;
  tweenEase_ = ease;
  tweenDone_ = std::move(onComplete);
  tweenActive_ = true;
}

void RecyclingList::Update() {
  if (!tweenActive_) return;
  tweenElapsed_ += Time::unscaledDeltaTime();
  const float t = std::min(1.f, tweenElapsed_ / tweenTime_);
  // The jump ends exactly on its target.
  const float at =
      t >= 1.f ? tweenTo_ : tweenFrom_ + (tweenTo_ - tweenFrom_) * Eases::Evaluate(tweenEase_, t);
  scrollArea()->SetPosition(at);
  // Listeners run inside SetPosition and may have cancelled the jump, in which case it must not
  // complete.
  if (t < 1.f || !tweenActive_) return;
  tweenActive_ = false;
  // Moved out first, so the callback can start a new jump without its state being cleared
  // afterwards.
  std::function<void()> done = std::move(tweenDone_);
  tweenDone_ = nullptr;
  if (done) done();
}

// A snap interrupted by a drag or another move does not raise snapped.
void RecyclingList::SnapTo(int dataIndex) {
  JumpToDataIndex(dataIndex, snapJumpToOffset, snapCellCenterOffset, snapUseCellSpacing, snapTweenType,
                  snapTweenTime, [this, dataIndex] { snapped.Invoke(dataIndex); });
}

void RecyclingList::Snap() {
  if (NumberOfCells() == 0) return;
  SnapTo(GetCellViewIndexAtPosition(ScrollPosition() + scrollArea()->ViewportLength() * snapWatchOffset));
}

// RefreshCellView must not scroll or reload the list, as that can change active_ during this loop.
void RecyclingList::RefreshActiveCellViews() {
  for (RecyclingListCell* cell : active_) cell->RefreshCellView();
}

RecyclingListCell* RecyclingList::GetCellViewAtDataIndex(int dataIndex) const {
  for (RecyclingListCell* cell : active_)
    if (cell->dataIndex_ == dataIndex) return cell;
  return nullptr;
}

}  // namespace engine
