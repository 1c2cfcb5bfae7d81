/*
 * Advances tweens and sequences once per frame and lets callers steer them through
 * slot-and-generation handles. Update moves each playing top-level tween with GotoTime, which
 * starts it, renders it and fires its callbacks; a sequence renders by calling GotoTime on its
 * children at their laid-out times. Settle then kills or parks tweens that have ended. A kill
 * invalidates the handles at once, but the memory stays until Release, so code further up the call
 * stack can still read the killed flag. Coroutines awaiting a tween are resumed last, after the
 * list is compacted and dead tweens are freed.
 */
#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween_core.h"

namespace engine {

namespace detail {

void TweenTarget::Track() {
  std::weak_ptr<const Object> w = object->WeakFromThis();
  // An empty weak pointer and an expired one both report expired, but only the expired one still
  // has a control block. Ordering against a default-made pointer tells them apart, so an object
  // that has already died counts as tracked, not as unowned.
  std::weak_ptr<const Object> none;
  // An object nobody owns through a shared pointer cannot be watched; it is taken as alive.
  tracked = w.owner_before(none) || none.owner_before(w);
  owner = std::move(w);
}

// ---- TweenBase ---------------------------------------------------------------------------------

double TweenBase::Span() {
  // An infinite length counts as a single pass of the duration, because Layout needs a finite span
  // for each child. The delay is part of the span.
  double full = FullDuration();
  return delay + (std::isinf(full) ? static_cast<double>(duration) : full);
}

// False tells the caller to stop at once, because the callback killed the tween or its root was
// lost. An absent callback counts as success. Reading the flag afterwards works because KillNow
// only queues the tween for Release.
bool TweenBase::Fire(const TweenCallback& callback) {
  if (!callback) return true;
  callback();
  return !killed && !Root()->lost;
}

// Turns a position without delay into a loop number and a 0 to 1 fraction within that loop. With
// duration 2 and 3 loops, position 5 gives loop 2 and fraction 0.5.
void TweenBase::LoopPoint(double pos, int& loopIndex, float& fraction) const {
  int l = EffectiveLoops();
  // Avoids dividing by zero; a tween without length is shown at its end, and the yoyo flip below
  // is not reached.
  if (duration <= 0.f) {
    loopIndex = 0;
    fraction = 1.f;
    return;
  }
  double d = duration;
  // The exact end belongs to the last loop: with duration 2 and 3 loops, position 6 gives loop 2
  // at fraction 1, where the floor would give loop 3 at fraction 0.
  if (l > 0 && pos >= d * l) {
    loopIndex = l - 1;
    fraction = 1.f;
  } else {
    double loopsDone = std::floor(pos / d);
    loopIndex = static_cast<int>(loopsDone);
    fraction = static_cast<float>(std::clamp((pos - loopsDone * d) / d, 0.0, 1.0));
  }
  // Odd loops run backwards, so two yoyo loops finish at fraction 0, back at the start value.
  if (loopType == LoopType::Yoyo && (loopIndex & 1) != 0) fraction = 1.f - fraction;
}

// Moves the tween to absolute time t, which counts the delay. Silent holds back the update, step
// and complete callbacks, though onStart still fires if this call starts the tween. Force starts
// it even inside its delay. After any user code has run, the tween may be dead, hence the repeated
// checks.
void TweenBase::GotoTime(double t, bool silent, bool force) {
  if (killed) return;
  // Written as a negation so that NaN also becomes 0.
  if (!(t > 0.0)) t = 0.0;
  // Within the delay only the clock moves; start values are not read until Startup, when the delay
  // is over.
  if (!started && t < delay && !force) {
    elapsed = t;
    return;
  }
  // A dead target or subject is never touched again; the tween (or its root sequence) stops.
  if (!CanTouch()) return MarkLost();
  if (!started) {
    if (!Startup()) return MarkLost();
    started = true;
    position = 0.f;
    completedLoops = 0;
    complete = false;
    if (!Fire(onStart)) return;
    // A forced start inside the delay counts as the delay having just ended.
    if (t < delay) t = delay;
  }
  double full = FullDuration();
  // Endless tweens have an infinite full length, so only the lower bound limits them.
  double pos = std::min(std::max(t - delay, 0.0), full);
  double prev = position;
  int prevLoops = completedLoops;
  elapsed = delay + pos;
  position = pos;
  int l = EffectiveLoops();
  // A tween without length counts as one finished loop; dividing by its duration would be
  // undefined. At the full length the count is set directly, so rounding in the division cannot
  // lose the last loop.
  if (duration <= 0.f)
    completedLoops = 1;
  else if (l > 0 && pos >= full)
    completedLoops = l;
  else
    completedLoops = static_cast<int>(std::floor(pos / static_cast<double>(duration)));
  Render(prev, pos, silent);
  // Rendering a sequence runs its children's callbacks, which may kill this tween or lose the
  // root.
  if (killed || Root()->lost) return;
  bool done = l > 0 && pos >= full;
  if (!silent) {
    if (!Fire(onUpdate)) return;
    // Fires once for each loop passed in this step: going from 1 to 4 finished loops fires three
    // times. A move backwards fires none.
    for (int i = prevLoops; i < completedLoops; ++i)
      if (!Fire(onStepComplete)) return;
  }
  if (done) {
    // The flag makes onComplete fire once per arrival at the end; moving back off the end clears
    // it. It is set before the callback, so a Complete call made from there returns early.
    if (!complete) {
      complete = true;
      if (!silent) Fire(onComplete);
    }
  } else {
    complete = false;
  }
}

// ---- SequenceTween -----------------------------------------------------------------------------

double SequenceTween::Span() {
  // A sequence's duration comes from its steps, so it has to be laid out first. Layout asks each
  // child for its Span, which lays out nested sequences in turn.
  Layout();
  return TweenBase::Span();
}

// Takes a step into the sequence, or returns false and leaves both sequence and child as they
// were. Refusing after the start keeps the layout made by Startup in step with the list of steps.
bool SequenceTween::Add(Step step) {
  if (started) {
    Log::Error("Tween sequence: cannot add to a sequence that has already started");
    return false;
  }
  if (step.tween != nullptr) {
    TweenBase* child = step.tween;
    // Walks from this sequence up to the root, so adding any ancestor is refused too; a cycle
    // would make Layout recurse without end.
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
    // From here Update skips the child and compaction drops it from the active list, so its time
    // comes from the parent alone. An earlier pause is cleared because Play does nothing on a
    // nested tween.
    child->parent = this;
    child->playing = true;
  }
  steps_.push_back(std::move(step));
  return true;
}

// Replays the steps in order to place every item on the timeline. Total is the end so far and last
// is the start that Join uses. Append A (2 s), Join B (3 s), Append C (1 s) gives A 0 to 2, B 0 to
// 3, C 3 to 4 and a total of 4.
void SequenceTween::Layout() {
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
    // Negative times and intervals count as 0.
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
        // A following Join starts together with the inserted tween, even when that lies before the
        // current end.
        last = time;
        total = std::max(total, time + span);
        break;
      }
      case Op::Prepend: {
        double span = st.tween->Span();
        // Everything placed so far makes room first: with A at 0 to 2, prepending a 1 s tween puts
        // it at 0 to 1 and A at 1 to 3. A following Join then lines up with the prepended tween.
        shift(span);
        items_.insert(items_.begin(), SequenceItem{st.tween, i, 0.0, span});
        total += span;
        last = 0.0;
        break;
      }
      case Op::AppendInterval:
        // Last stays put, so a Join after an interval still lines up with the tween before the
        // gap.
        total += time;
        break;
      case Op::PrependInterval:
        shift(time);
        total += time;
        // The tween that Join refers to has just been shifted, so its start moves along.
        last += time;
        break;
      case Op::AppendCallback:
        // A callback is an item of zero length without a tween; the step index leads back to its
        // function.
        items_.push_back({nullptr, i, total, total});
        break;
      case Op::InsertCallback:
        items_.push_back({nullptr, i, time, time});
        total = std::max(total, time);
        break;
    }
  }
  // RenderSpace stops at the first item that starts too late, so the order by start is required.
  // The stable sort keeps items with equal starts in the order they had in the list.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const SequenceItem& a, const SequenceItem& b) { return a.start < b.start; });
  duration = static_cast<float>(total);
  // The double is kept for splitting positions into loops in Render; the float above may be
  // rounded.
  exactDuration_ = total;
}

bool SequenceTween::Startup() {
  Layout();
  // Makes the next render count as the first one, so items sitting exactly at time 0 are included.
  rendered_ = false;
  spacePos_ = 0.0;
  return true;
}

// Puts every started child back to its beginning without update, step or complete callbacks. Going
// from last to first lets the earliest child write last, so where several children drive the same
// value, its start value is the one that remains.
void SequenceTween::RewindChildren() {
  for (size_t k = items_.size(); k-- > 0;) {
    TweenBase* child = items_[k].tween;
    if (child != nullptr && child->started) child->GotoTime(0.0, true);
  }
  spacePos_ = 0.0;
}

// Moves the children from time a to time b within one pass of the timeline. Items exactly at a
// were handled by the step that arrived there, so they count only when inclusive. A callback at
// 1.0 fires on the step from 0.9 to 1.0 and not again on the step from 1.0 to 1.1.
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
      // Children that ended before this step already show their end. Zero-length ones at a are
      // left to the next test.
      if (it.end < a || (it.end == a && !inclusive && it.end > it.start)) continue;
      if (it.end == it.start && it.start == a && !inclusive) continue;
      // A child that ends within the step lands exactly on its end: for a child at 2 to 5 and b at
      // 6, the clamp turns 4 into 3.
      it.tween->GotoTime(std::clamp(b - it.start, 0.0, it.end - it.start), !fire);
      if (killed || Root()->lost) return;
    }
  } else {
    // Backwards, later items are undone before earlier ones. Items are not sorted by their end, so
    // one that ends before b is skipped without ending the loop.
    for (size_t k = items_.size(); k-- > 0;) {
      const SequenceItem& it = items_[k];
      if (it.end < b) continue;
      if (it.start > a || (it.start == a && !inclusive)) continue;
      if (it.tween == nullptr) {
        if (fire && !Fire(steps_[static_cast<size_t>(it.step)].callback)) return;
        continue;
      }
      // A child that never started has written nothing to undo, and starting it here would capture
      // start values at the wrong moment.
      if (!it.tween->started) continue;
      it.tween->GotoTime(std::clamp(b - it.start, 0.0, it.end - it.start), !fire);
      if (killed || Root()->lost) return;
    }
  }
}

// Converts a position within a loop to timeline time. Odd yoyo loops are mirrored: with length 4,
// position 1 in loop 1 is timeline time 3.
void SequenceTween::RenderLoop(int loop, double to, bool inclusive, bool fire) {
  double b = (loopType == LoopType::Yoyo && (loop & 1) != 0) ? exactDuration_ - to : to;
  double a = spacePos_;
  // Stored before rendering, so it is up to date even if a callback cuts the render short.
  spacePos_ = b;
  RenderSpace(a, b, inclusive, fire);
}

// Splits a move into timeline passes. A move backwards is done by rewinding the children and
// playing forward again from 0; a silent move to 0 only rewinds.
void SequenceTween::Render(double prev, double pos, bool silent) {
  if (pos < prev || (silent && pos <= 0.0)) {
    RewindChildren();
    rendered_ = false;
    prev = 0.0;
    if (silent && pos <= 0.0) return;
  }
  bool fire = !silent;
  bool first = !rendered_;
  rendered_ = true;
  if (duration <= 0.f) {
    // Without length there is nothing to move through, so the items run once, until a rewind
    // clears the flag.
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
    // With length 2, position 5 gives loop 2 and local time 1.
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
  // The old loop is first played to its end, so the items left in it are not skipped. The loop
  // below then replays at most the last three: going from loop 0 to loop 10 plays 8, 9 and 10.
  RenderLoop(pi, d, first, fire);
  bool yoyo = loopType == LoopType::Yoyo;
  // Whole loops skipped in one step (a tiny loop, a long frame) are not replayed one by one.
  for (int i = std::max(pi + 1, ni - 2); i <= ni; ++i) {
    if (killed || Root()->lost) return;
    // Without yoyo each pass starts afresh from 0, and items at 0 are included again. A yoyo pass
    // carries on from the turning point and leaves out the items exactly there, which have just
    // been played.
    if (!yoyo) RewindChildren();
    RenderLoop(i, i == ni ? nl : d, !yoyo, fire);
  }
}

// ---- TweenManager ------------------------------------------------------------------------------

namespace {

// A reusable place for a tween. The generation changes on every kill, so a handle to an earlier
// occupant no longer matches; it starts at 1 because 0 in a handle means no tween.
struct Slot {
  std::unique_ptr<TweenBase> tween;
  std::uint32_t generation = 1;
};

using AwaitList = IntrusiveList<TweenAwaitNode>;

struct ManagerState {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<TweenBase*> active;  // top-level tweens in creation order (dead ones until compacted)
  // Killed tweens that still occupy their slots until Release frees them.
  std::vector<TweenBase*> dead;
  // Swapped with dead during Release, so kills made by destructors go into the other list and do
  // not disturb the one being walked.
  std::vector<TweenBase*> releasing;
  AwaitList waiting;
  AwaitList ready;
  int live = 0;
};

constexpr double kSnap = 1e-5;

// Never destroyed: behaviours freed by other statics' destructors at exit still kill their tweens.
ManagerState& M() {
  static ManagerState& s = *new ManagerState;
  return s;
}

// Ends a tween at once as far as handles are concerned, but leaves its memory for Release. Marking
// it first makes a second kill from inside a callback return immediately. Children's onKill
// callbacks run before the sequence's own.
void KillNow(TweenBase* t) {
  if (t->killed) return;
  auto& m = M();
  t->killed = true;
  t->playing = false;
  Slot& slot = m.slots[t->slot];
  // Skips 0 when the counter wraps.
  if (++slot.generation == 0) slot.generation = 1;
  m.dead.push_back(t);
  if (t->IsSequence()) {
    for (const SequenceItem& it : static_cast<SequenceTween*>(t)->items()) {
      if (it.tween != nullptr) KillNow(it.tween);
    }
  }
  // No OnKill for a tween whose object is gone: the callback would most likely reach it.
  if (t->onKill && t->CanTouch()) {
    TweenCallback onKill = t->onKill;
    onKill();
  }
}

void Release() {
  auto& m = M();
  // Releasing runs callback destructors, which may kill more tweens: loop until none are left.
  while (!m.dead.empty()) {
    m.releasing.swap(m.dead);
    for (TweenBase* t : m.releasing) {
      // The index is copied because the reset frees t. The slot becomes reusable only after its
      // tween is destroyed.
      std::uint32_t slot = t->slot;
      m.slots[slot].tween.reset();
      m.freeSlots.push_back(slot);
      --m.live;
    }
    m.releasing.clear();
  }
}

void CompleteNow(TweenBase* t) {
  double target;
  if (t->Endless()) {
    // The end of the loop being played.
    double d = t->duration;
    // With duration 2 and position 5, two loops are done and the target is 6.
    target = (std::floor(t->position / d) + 1.0) * d;
  } else {
    target = t->FullDuration();
  }
  // Forced, so a tween still waiting in its delay starts and jumps straight to the end.
  t->GotoTime(t->delay + target, false, true);
  if (t->killed || t->lost) return;
  // GotoTime sees the end only for a finite loop count, so an endless tween is marked complete and
  // its callback fired here.
  if (!t->complete) {
    t->complete = true;
    if (t->onComplete) {
      // The copy keeps the function alive while it runs, even if it replaces the tween's own
      // handler.
      TweenCallback onComplete = t->onComplete;
      onComplete();
    }
  }
}

// Sorts out every finished or cancelled wait before resuming any, since resumed code may start new
// waits or destroy other waiters while the list is being walked.
void ResumeWaiters() {
  auto& m = M();
  for (TweenAwaitNode* n = m.waiting.Front(); n != nullptr;) {
    // Read first, because moving the node to the other list changes its links.
    TweenAwaitNode* next = AwaitList::Next(n);
    TweenBase* t = TweenManager::Resolve(n->slot, n->generation);
    bool done = t == nullptr || t->complete;
    if (done || n->token.IsCancellationRequested()) {
      // If the tween has ended and the token is cancelled as well, the wait counts as finished and
      // nothing is thrown.
      n->cancelled = !done;
      m.waiting.Remove(n);
      m.ready.PushBack(n);
    }
    n = next;
  }
  // A resumed waiter may destroy others still in the ready list; they unlink themselves.
  while (TweenAwaitNode* n = m.ready.PopFront()) n->waiter.resume();
}

// Initialising this constant registers the per-frame update and the reset with the runtime; its
// value carries no information.
const bool kTweenHooks = [] {
  Runtime::AddHook(FramePhase::Tweens,
                   [] { TweenManager::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
  Runtime::AddReset(ResetStage::Tweens, [] { TweenManager::Reset(); });
  return true;
}();

}  // namespace

// Takes ownership and returns the handle. A reused slot already had its generation raised when its
// last tween was killed, so older handles to it stay dead.
TweenHandle TweenManager::Add(std::unique_ptr<TweenBase> tween) {
  (void)kTweenHooks;
  auto& m = M();
  std::uint32_t index;
  if (!m.freeSlots.empty()) {
    index = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m.slots.size());
    m.slots.emplace_back();
  }
  Slot& slot = m.slots[index];
  tween->slot = index;
  // The raw pointer is taken before the move below empties the argument.
  m.active.push_back(tween.get());
  slot.tween = std::move(tween);
  ++m.live;
  return TweenHandle(index, slot.generation);
}

TweenSequence TweenManager::AddSequence() {
  TweenHandle h = Add(std::make_unique<SequenceTween>());
  return TweenSequence(h.slot(), h.generation());
}

// Turns a handle into a pointer, or null once the tween was killed or the slot reused. The pointer
// must not be kept across frames, since Release may free the tween.
TweenBase* TweenManager::Resolve(std::uint32_t slot, std::uint32_t generation) {
  auto& m = M();
  if (generation == 0 || slot >= m.slots.size()) return nullptr;
  const Slot& s = m.slots[slot];
  if (s.generation != generation || !s.tween || s.tween->killed) return nullptr;
  return s.tween.get();
}

void TweenManager::Kill(TweenBase* tween, bool complete) {
  if (tween == nullptr || tween->killed) return;
  if (complete && !tween->complete) {
    CompleteNow(tween);
    // Completing runs callbacks, and one of them may have killed the tween already.
    if (tween->killed) return;
  }
  KillNow(tween);
}

void TweenManager::Complete(TweenBase* t) {
  if (t == nullptr || t->killed || t->parent != nullptr || t->complete) return;
  CompleteNow(t);
  Settle(t);
}

// Applies the outcome of a GotoTime call to a top-level tween: a lost one is killed, and a
// completed one is killed or, with auto-kill off, parked at its end.
void TweenManager::Settle(TweenBase* t) {
  if (t == nullptr || t->killed || t->parent != nullptr) return;
  if (t->lost) return KillNow(t);
  if (t->complete) {
    if (t->autoKill)
      KillNow(t);
    else
      t->playing = false;
  }
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  auto& m = M();
  // Tweens created by callbacks during this pass start with the next frame.
  for (size_t i = 0, count = m.active.size(); i < count; ++i) {
    // Read by index on every pass, because a callback that adds a tween may reallocate the vector.
    TweenBase* t = m.active[i];
    if (t->killed || t->parent != nullptr) continue;
    if (!t->playing) {
      // A paused tween does not wait for ever on a dead object.
      if (!t->CanTouch()) KillNow(t);
      continue;
    }
    double dt = static_cast<double>(t->unscaled ? unscaledDelta : scaledDelta) * t->timeScale;
    // With no time passing, a running tween has nothing to do, but one that has not started goes
    // on, so a tween without delay still starts at time scale 0.
    if (!(dt > 0.0) && t->started) continue;
    double next = t->elapsed + std::max(dt, 0.0);
    // Frame deltas are floats: a tween of exactly N frames must end on the Nth, not one later.
    // (A tween not started yet learns its length when it starts: a sequence, a speed-based one.)
    if (t->started) {
      // With an end of 1.0, a time of 0.999995 lies within the snap distance and becomes 1.0. An
      // endless tween has an infinite end and is never snapped.
      double end = t->delay + t->FullDuration();
      if (next > end - kSnap) next = end;
    } else if (next < t->delay && next > t->delay - kSnap) {
      next = t->delay;
    }
    t->GotoTime(next, false);
    Settle(t);
  }
  // Drops killed and nested tweens while keeping creation order. This has to come before Release,
  // which frees the tweens these pointers still refer to.
  size_t w = 0;
  for (size_t r = 0; r < m.active.size(); ++r) {
    TweenBase* t = m.active[r];
    if (!t->killed && t->parent == nullptr) m.active[w++] = t;
  }
  m.active.resize(w);
  Release();
  // Nothing walks the active list any more, so resumed coroutines are free to create and kill
  // tweens.
  ResumeWaiters();
}

// Drops all tweens without firing onKill, and forgets the waiting coroutines without resuming
// them.
void TweenManager::Reset() {
  auto& m = M();
  m.waiting.Clear();
  m.ready.Clear();
  // Tweens are moved out and destroyed at the very end, so callback destructors that reach the
  // manager find it already emptied and consistent.
  std::vector<std::unique_ptr<TweenBase>> old;
  old.reserve(m.slots.size());
  m.freeSlots.clear();
  for (std::uint32_t i = 0; i < m.slots.size(); ++i) {
    Slot& s = m.slots[i];
    if (s.tween) old.push_back(std::move(s.tween));
    if (++s.generation == 0) s.generation = 1;
  }
  // Pushed from high to low, since Add takes from the back and so starts again at slot 0.
  for (std::uint32_t i = static_cast<std::uint32_t>(m.slots.size()); i-- > 0;) m.freeSlots.push_back(i);
  m.active.clear();
  m.dead.clear();
  m.live = 0;
  // All are marked before any is destroyed, so a kill triggered by one destructor returns early on
  // the others.
  for (auto& t : old) t->killed = true;
  old.clear();
}

void TweenManager::Link(TweenAwaitNode* node) { M().waiting.PushBack(node); }

// The awaiter's destructor calls this whether the node is waiting, ready to resume or was never
// linked.
void TweenManager::Unlink(TweenAwaitNode* node) { node->Unlink(); }

std::vector<TweenBase*>& TweenManager::Active() { return M().active; }

int TweenManager::ActiveCount() {
  int n = 0;
  for (TweenBase* t : M().active)
    if (!t->killed && t->parent == nullptr) ++n;
  return n;
}

// Counts nested tweens too, unlike ActiveCount, which takes only top-level ones.
int TweenManager::LiveCount() {
  int n = 0;
  for (const Slot& s : M().slots)
    if (s.tween && !s.tween->killed) ++n;
  return n;
}

}  // namespace detail

// ---- Handles -----------------------------------------------------------------------------------

using detail::TweenBase;
using detail::TweenManager;

template <typename Self>
TweenBase* TweenControl<Self>::Get() const {
  return TweenManager::Resolve(slot_, generation_);
}

template <typename Self>
Self& TweenControl<Self>::SetDuration(float seconds) {
  // A sequence's length is worked out by Layout, so a value set here would be overwritten.
  if (auto* t = Get(); t != nullptr && !t->IsSequence()) t->duration = std::max(seconds, 0.f);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetEase(int ease, float overshootOrAmplitude, float period) {
  if (auto* t = Get()) {
    if (!Eases::IsValid(ease)) {
      Log::ErrorF("Tween: ease number {} is not a known ease; the default ease is used", ease);
      ease = static_cast<int>(Ease::Unset);
    }
    t->ease = ease;
    t->easeParam = overshootOrAmplitude;
    t->easePeriod = period;
  }
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
  if (auto* t = Get(); t != nullptr && !t->started) t->delay = std::max(seconds, 0.f);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
  if (auto* t = Get()) {
    // Any negative count becomes -1, and 0 becomes 1.
    t->loops = loops < 0 ? -1 : std::max(loops, 1);
    t->loopType = type;
  }
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetRelative(bool relative) {
  if (auto* t = Get(); t != nullptr && !t->started) t->relative = relative;
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetUpdate(bool unscaledTime) {
  if (auto* t = Get()) t->unscaled = unscaledTime;
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetTimeScale(float scale) {
  // Negative scales become 0, which holds a started tween where it is.
  if (auto* t = Get()) t->timeScale = std::max(scale, 0.f);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetSpeedBased(bool speedBased) {
  if (auto* t = Get(); t != nullptr && !t->started && !t->IsSequence()) {
    if (speedBased && t->parent != nullptr)
      Log::Warning("Tween: a nested tween cannot be speed-based");
    else
      t->speedBased = speedBased;
  }
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetAutoKill(bool autoKill) {
  if (auto* t = Get()) t->autoKill = autoKill;
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetId(std::string id) {
  if (auto* t = Get()) t->id = std::move(id);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::KillWith(LifetimeScope& scope) {
  if (Get() == nullptr) return self();
  // A handle of a dead tween does nothing, so a tween that ended first is left alone.
  scope.OnEnd([tween = TweenHandle(slot_, generation_)]() mutable { tween.Kill(); });
  return self();
}

template <typename Self>
void TweenControl<Self>::SetTargetImpl(detail::TweenTarget target) {
  if (auto* t = Get()) t->target = std::move(target);
}

template <typename Self>
Self& TweenControl<Self>::OnStart(TweenCallback callback) {
  if (auto* t = Get()) t->onStart = std::move(callback);
  return self();
}
template <typename Self>
Self& TweenControl<Self>::OnUpdate(TweenCallback callback) {
  if (auto* t = Get()) t->onUpdate = std::move(callback);
  return self();
}
template <typename Self>
Self& TweenControl<Self>::OnStepComplete(TweenCallback callback) {
  if (auto* t = Get()) t->onStepComplete = std::move(callback);
  return self();
}
template <typename Self>
Self& TweenControl<Self>::OnComplete(TweenCallback callback) {
  if (auto* t = Get()) t->onComplete = std::move(callback);
  return self();
}
template <typename Self>
Self& TweenControl<Self>::OnKill(TweenCallback callback) {
  if (auto* t = Get()) t->onKill = std::move(callback);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::Play() {
  // A completed tween has to be rewound or restarted before it can play again.
  if (auto* t = Get(); t != nullptr && t->parent == nullptr && !t->complete) t->playing = true;
  return self();
}

template <typename Self>
Self& TweenControl<Self>::Pause() {
  if (auto* t = Get(); t != nullptr && t->parent == nullptr) t->playing = false;
  return self();
}

template <typename Self>
Self& TweenControl<Self>::TogglePause() {
  if (auto* t = Get(); t != nullptr && t->parent == nullptr) {
    if (t->playing)
      t->playing = false;
    else if (!t->complete)
      t->playing = true;
  }
  return self();
}

namespace {
void RewindImpl(TweenBase* t, bool includeDelay) {
  // Silently renders position 0, which restores the start values. A tween that never started has
  // none to restore. The target may turn out to be dead here, so callers settle the tween
  // afterwards.
  if (t->started) t->GotoTime(t->delay, true);
  if (t->killed) return;
  t->position = 0.0;
  t->completedLoops = 0;
  t->complete = false;
  t->elapsed = includeDelay ? 0.0 : t->delay;
  t->playing = false;
}
}  // namespace

template <typename Self>
void TweenControl<Self>::Restart(bool includeDelay) {
  auto* t = Get();
  if (t == nullptr || t->parent != nullptr) return;
  RewindImpl(t, includeDelay);
  if (t->killed) return;
  t->playing = true;
  TweenManager::Settle(t);
}

template <typename Self>
void TweenControl<Self>::Rewind(bool includeDelay) {
  auto* t = Get();
  if (t == nullptr || t->parent != nullptr) return;
  RewindImpl(t, includeDelay);
  TweenManager::Settle(t);
}

template <typename Self>
void TweenControl<Self>::Complete() {
  TweenManager::Complete(Get());
}

template <typename Self>
void TweenControl<Self>::Kill(bool complete) {
  auto* t = Get();
  if (t == nullptr || t->parent != nullptr) return;
  TweenManager::Kill(t, complete);
  if (!t->killed && t->lost) TweenManager::Settle(t);
}

template <typename Self>
bool TweenControl<Self>::IsActive() const {
  return Get() != nullptr;
}

template <typename Self>
bool TweenControl<Self>::IsPlaying() const {
  auto* t = Get();
  if (t == nullptr) return false;
  // A nested tween has no play state of its own that matters, so the root answers for it.
  TweenBase* root = t->Root();
  return root->playing && !root->complete;
}

template <typename Self>
bool TweenControl<Self>::IsComplete() const {
  auto* t = Get();
  return t != nullptr && t->complete;
}

template <typename Self>
bool TweenControl<Self>::IsNested() const {
  auto* t = Get();
  return t != nullptr && t->parent != nullptr;
}

template <typename Self>
float TweenControl<Self>::Elapsed(bool includeLoops) const {
  auto* t = Get();
  if (t == nullptr) return 0.f;
  if (includeLoops || t->duration <= 0.f) return includeLoops ? static_cast<float>(t->position) : 0.f;
  // At the very end the current loop reads as full: with duration 2 and 3 loops, position 6 gives
  // 2 rather than 0, while position 5 gives 1.
  if (!t->Endless() && t->position >= t->FullDuration()) return t->duration;
  double d = t->duration;
  return static_cast<float>(t->position - std::floor(t->position / d) * d);
}

template <typename Self>
float TweenControl<Self>::Duration(bool includeLoops) const {
  auto* t = Get();
  if (t == nullptr) return 0.f;
  // Before the start the duration may not yet reflect the steps added so far, so it is worked out
  // on demand.
  if (t->IsSequence() && !t->started) static_cast<detail::SequenceTween*>(t)->Layout();
  if (!includeLoops) return t->duration;
  return t->Endless() ? -1.f : static_cast<float>(t->FullDuration());
}

template <typename Self>
int TweenControl<Self>::CompletedLoops() const {
  auto* t = Get();
  return t != nullptr ? t->completedLoops : 0;
}

template <typename Self>
int TweenControl<Self>::Loops() const {
  auto* t = Get();
  return t != nullptr ? t->loops : 0;
}

template <typename Self>
float TweenControl<Self>::Delay() const {
  auto* t = Get();
  return t != nullptr ? t->delay : 0.f;
}

template <typename Self>
TweenAwaiter TweenControl<Self>::AwaitCompletion(CancellationToken token) const {
  return TweenAwaiter(slot_, generation_, std::move(token));
}

// The header declares these instantiations extern and the member bodies exist only here, so a new
// handle type needs its own line.
template class TweenControl<TweenHandle>;
template class TweenControl<TweenSequence>;

// Names the same slot and generation, which is what lets a sequence be passed wherever a tween is
// expected, for example to Append.
TweenHandle::TweenHandle(const TweenSequence& sequence)
    : TweenControl(sequence.slot(), sequence.generation()) {}

// ---- Sequences ---------------------------------------------------------------------------------

namespace {
using Op = detail::SequenceTween::Op;

// Common path of all the builder calls. A dead sequence is ignored quietly, while a dead tween is
// logged and the step dropped.
void AddStep(TweenBase* seq, Op op, float time, const TweenHandle* tween, TweenCallback callback) {
  if (seq == nullptr) return;
  if (!seq->IsSequence()) return;
  detail::SequenceTween::Step step{op, time, nullptr, std::move(callback)};
  if (tween != nullptr) {
    step.tween = TweenManager::Resolve(tween->slot(), tween->generation());
    if (step.tween == nullptr) {
      Log::Error("Tween sequence: the tween to add is no longer alive");
      return;
    }
  }
  static_cast<detail::SequenceTween*>(seq)->Add(std::move(step));
}
}  // namespace

TweenSequence& TweenSequence::Append(const TweenHandle& tween) {
  AddStep(Get(), Op::Append, 0.f, &tween, {});
  return *this;
}
TweenSequence& TweenSequence::Join(const TweenHandle& tween) {
  AddStep(Get(), Op::Join, 0.f, &tween, {});
  return *this;
}
TweenSequence& TweenSequence::Insert(float atSeconds, const TweenHandle& tween) {
  AddStep(Get(), Op::Insert, atSeconds, &tween, {});
  return *this;
}
TweenSequence& TweenSequence::Prepend(const TweenHandle& tween) {
  AddStep(Get(), Op::Prepend, 0.f, &tween, {});
  return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
  AddStep(Get(), Op::AppendInterval, seconds, nullptr, {});
  return *this;
}
TweenSequence& TweenSequence::PrependInterval(float seconds) {
  AddStep(Get(), Op::PrependInterval, seconds, nullptr, {});
  return *this;
}
TweenSequence& TweenSequence::AppendCallback(TweenCallback callback) {
  AddStep(Get(), Op::AppendCallback, 0.f, nullptr, std::move(callback));
  return *this;
}
TweenSequence& TweenSequence::InsertCallback(float atSeconds, TweenCallback callback) {
  AddStep(Get(), Op::InsertCallback, atSeconds, nullptr, std::move(callback));
  return *this;
}

// ---- Awaiting ----------------------------------------------------------------------------------

TweenAwaiter::TweenAwaiter(std::uint32_t slot_, std::uint32_t generation_, CancellationToken token_) {
  slot = slot_;
  generation = generation_;
  token = std::move(token_);
}

// Keeps the manager's lists from holding a node whose coroutine frame is gone.
TweenAwaiter::~TweenAwaiter() { TweenManager::Unlink(this); }

// Returning true skips the suspension. A tween that has ended wins over a cancelled token; a
// cancelled one sets the flag that makes await_resume throw straight away.
bool TweenAwaiter::await_ready() {
  TweenBase* t = TweenManager::Resolve(slot, generation);
  if (t == nullptr || t->complete) return true;
  if (token.IsCancellationRequested()) {
    cancelled = true;
    return true;
  }
  return false;
}

void TweenAwaiter::await_suspend(std::coroutine_handle<> h) {
  // Set before linking, because ResumeWaiters resumes this handle from the list.
  waiter = h;
  TweenManager::Link(this);
}

void TweenAwaiter::await_resume() const {
  if (cancelled) throw OperationCanceledException();
}

// Both parameters are taken by value, so they live in the coroutine frame for as long as the task
// waits.
Task<> AsTask(TweenHandle tween, CancellationToken token) {
  co_await tween.AwaitCompletion(std::move(token));
}

}  // namespace engine
