/*
 * Plays child tweens, gaps and callbacks along one timeline. Add collects steps until the sequence
 * starts, and Layout turns them into items_, time ranges sorted by start, and sets the length.
 * Render splits a move in overall time into loops, RenderLoop mirrors the position for yoyo, and
 * RenderSpace moves the children and fires the callbacks between the last position, spacePos_, and
 * the new one. Callbacks can kill the sequence midway, so the rendering loops check for that after
 * running them.
 */
#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween_core.h"

namespace engine {
namespace detail {

// ---- SequenceTween -----------------------------------------------------------------------------

double SequenceTween::Span() {
  // The length comes from the children, so it is worked out afresh; a nested sequence lays itself
  // out in turn when Layout asks for its span.
  Layout();
  return TweenBase::Span();
}

bool SequenceTween::Add(Step step) {
  if (started) {
    Log::Error("Tween sequence: cannot add to a sequence that has already started");
    return false;
  }
  if (step.tween != nullptr) {
    TweenBase* child = step.tween;
    // Walks up through the parents, so adding an ancestor is refused as well as adding itself. A
    // cycle would make Span recurse without end.
    for (TweenBase* s = this; s != nullptr; s = s->parent) {
      if (s == child) {
        Log::Error("Tween sequence: a sequence cannot contain itself");
        return false;
      }
    }
    if (child->parent != nullptr) {
      Log::Error("Tween sequence: the tween is already in a sequence");
      return false;
    }
    if (child->started) {
      Log::Error("Tween sequence: the tween has already started and cannot be nested");
      return false;
    }
    if (child->loops < 0) Log::Warning("Tween sequence: a nested tween cannot loop endlessly; it plays once");
    if (child->speedBased) {
      Log::Warning("Tween sequence: a nested tween cannot be speed-based; its duration is taken as seconds");
      child->speedBased = false;
    }
    child->parent = this;
    child->playing = true;
    TweenManager::MarkStale();  // it leaves the top-level list
  }
  steps_.push_back(std::move(step));
  return true;
}

void SequenceTween::Layout() {
  // Rebuilt from steps_ each time, so repeated calls are harmless. `last` is the start of the
  // latest placed tween, where Join puts its own. Append 2 s, Join 3 s, Append 1 s gives 0-2, 0-3
  // and 3-4, with a total of 4.
  items_.clear();
  double total = 0.0;
  double last = 0.0;
  auto shift = [&](double by) {
    for (auto& it : items_) {
      it.start += by;
      it.end += by;
    }
  };
  for (int i = 0; i < static_cast<int>(steps_.size()); ++i) {
    Step& st = steps_[static_cast<size_t>(i)];
    double time = std::max(st.time, 0.f);
    switch (st.op) {
      case Op::Append: {
        double span = st.tween->Span();
        items_.push_back({st.tween, i, total, total + span});
        last = total;
        total += span;
        break;
      }
      case Op::Join: {
        double span = st.tween->Span();
        items_.push_back({st.tween, i, last, last + span});
        total = std::max(total, last + span);
        break;
      }
      case Op::Insert: {
        double span = st.tween->Span();
        items_.push_back({st.tween, i, time, time + span});
        last = time;
        total = std::max(total, time + span);
        break;
      }
      case Op::Prepend: {
        double span = st.tween->Span();
        // Everything placed so far moves later to make room. A second Prepend therefore plays
        // before the first, and a Join after it starts at 0 with the prepended tween.
        shift(span);
        items_.insert(items_.begin(), SequenceItem{st.tween, i, 0.0, span});
        total += span;
        last = 0.0;
        break;
      }
      case Op::AppendInterval:
        total += time;
        break;
      case Op::PrependInterval:
        shift(time);
        total += time;
        // The tween `last` refers to has just been shifted, so a following Join must shift with
        // it.
        last += time;
        break;
      case Op::AppendCallback:
        items_.push_back({nullptr, i, total, total});
        break;
      case Op::InsertCallback:
        items_.push_back({nullptr, i, time, time});
        total = std::max(total, time);
        break;
    }
  }
  // RenderSpace relies on this order to stop early. Stability keeps items with equal starts in the
  // order they were laid out, such as a callback appended just before the next tween.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const SequenceItem& a, const SequenceItem& b) { return a.start < b.start; });
  // The float is for the base class's field; positions are computed from the double to avoid
  // losing precision.
  duration = static_cast<float>(total);
  exactDuration_ = total;
}

bool SequenceTween::Startup() {
  Layout();
  rendered_ = false;
  spacePos_ = 0.0;
  return true;
}

void SequenceTween::RewindChildren() {
  // Goes from last to first, so when two children animate the same value the earlier one's start
  // value is written last and stays. Children that never started have nothing to restore.
  for (size_t k = items_.size(); k-- > 0;) {
    TweenBase* child = items_[k].tween;
    if (child != nullptr && child->started) child->GotoTime(0.0, true);
  }
  spacePos_ = 0.0;
}

// Moves from a to b within one pass of the timeline. `inclusive` says whether items exactly at a
// still count: a callback at 2.0 fires on the move 1.9 to 2.0 and must not fire again on 2.0 to
// 2.1.
void SequenceTween::RenderSpace(double a, double b, bool inclusive, bool fire) {
  if (b >= a) {
    for (size_t k = 0; k < items_.size(); ++k) {
      const SequenceItem& it = items_[k];
      if (it.start > b) break;
      if (it.tween == nullptr) {
        if (fire && (it.start > a || (inclusive && it.start == a)))
          if (!Fire(steps_[static_cast<size_t>(it.step)].callback)) return;
        continue;
      }
      // Children that ended before a were already brought to their end by an earlier move.
      if (it.end < a || (it.end == a && !inclusive && it.end > it.start)) continue;
      if (it.end == it.start && it.start == a && !inclusive) continue;
      // Clamping finishes a child that the step jumps over: for one at 1-3 and b = 5, the local
      // time 4 becomes 2.
      it.tween->GotoTime(std::clamp(b - it.start, 0.0, it.end - it.start), !fire);
      if (killed || Root()->lost) return;
    }
  } else {
    // Backwards the items run in reverse order, and a callback exactly at b fires while one at a
    // fires only if inclusive.
    for (size_t k = items_.size(); k-- > 0;) {
      const SequenceItem& it = items_[k];
      if (it.end < b) continue;
      if (it.start > a || (it.start == a && !inclusive)) continue;
      if (it.tween == nullptr) {
        if (fire && !Fire(steps_[static_cast<size_t>(it.step)].callback)) return;
        continue;
      }
      // A child not yet started has changed nothing that going back could undo.
      if (!it.tween->started) continue;
      it.tween->GotoTime(std::clamp(b - it.start, 0.0, it.end - it.start), !fire);
      if (killed || Root()->lost) return;
    }
  }
}

void SequenceTween::RenderLoop(int loop, double to, bool inclusive, bool fire) {
  // Odd yoyo loops run back along the same timeline: with a length of 4, local time 1 becomes
  // position 3.
  double b = (loopType == LoopType::Yoyo && (loop & 1) != 0) ? exactDuration_ - to : to;
  double a = spacePos_;
  // Stored before rendering, so it is current even when a callback ends RenderSpace early.
  spacePos_ = b;
  RenderSpace(a, b, inclusive, fire);
}

void SequenceTween::Render(double prev, double pos, bool silent) {
  // Going back in overall time is done by rewinding and playing forward again from 0: a move from
  // 5 to 2 becomes 0 to 2. A silent move to the start needs only the rewind.
  if (pos < prev || (silent && pos <= 0.0)) {
    RewindChildren();
    rendered_ = false;
    prev = 0.0;
    if (silent && pos <= 0.0) return;
  }
  bool fire = !silent;
  bool first = !rendered_;
  rendered_ = true;
  // A sequence without length is rendered once, so its callbacks do not repeat, and the division
  // by d below is never reached.
  if (duration <= 0.f) {
    if (first) RenderSpace(0.0, 0.0, true, fire);
    return;
  }
  int l = EffectiveLoops();
  const double d = exactDuration_;
  const double full = FullDuration();
  auto split = [&](double p, int& index, double& local) {
    // At the very end every child is shown at its end, whatever the rounding of the length.
    if (l > 0 && p >= full) {
      index = l - 1;
      local = d;
      return;
    }
    // With d = 2, p = 5 gives loop 2 at local time 1. An exact boundary belongs to the next loop,
    // so p = 4 gives loop 2 at 0.
    double loopsDone = std::floor(p / d);
    index = static_cast<int>(loopsDone);
    local = std::clamp(p - loopsDone * d, 0.0, d);
  };
  int pi, ni;
  double pl, nl;
  split(prev, pi, pl);
  split(pos, ni, nl);
  if (pi == ni) {
    RenderLoop(pi, nl, first, fire);
    return;
  }
  // The current loop is played out to its end first, so its remaining callbacks still fire before
  // the next one begins.
  RenderLoop(pi, d, first, fire);
  bool yoyo = loopType == LoopType::Yoyo;
  // Whole loops skipped in one step (a tiny loop, a long frame) are not replayed one by one.
  for (int i = std::max(pi + 1, ni - 2); i <= ni; ++i) {
    // Going from loop 0 to loop 10, i starts at 8, so loops 1 to 7 are skipped.
    if (killed || Root()->lost) return;
    // Other loop types jump back to 0, and the inclusive render fires callbacks at 0 again. Yoyo
    // turns round where it stands, so the one at the turning point must not fire twice.
    if (!yoyo) RewindChildren();
    RenderLoop(i, i == ni ? nl : d, !yoyo, fire);
  }
}

}  // namespace detail
}  // namespace engine
