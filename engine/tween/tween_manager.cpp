#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/first_use.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_core.h"

namespace engine {
namespace detail {

// ---- TweenManager ------------------------------------------------------------------------------

namespace {

struct Slot {
  std::unique_ptr<TweenBase> tween;
  std::uint32_t generation = 1;
};

using AwaitList = IntrusiveList<TweenAwaitNode>;

struct ManagerState {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<TweenBase*> active;  // top-level tweens in creation order (dead ones until compacted)
  std::vector<FastTween> fast;     // beside `active`, entry for entry
  bool stale = false;              // `active` holds tweens that ended or were nested
  std::vector<TweenBase*> dead;
  std::vector<TweenBase*> releasing;
  AwaitList waiting;
  AwaitList ready;
  int live = 0;
  std::vector<const Transform*> freed;  // transforms of shortcut entries freed since the last sweep
};

constexpr double kSnap = 1e-5;
constexpr size_t kAhead = 8;
// From this many entries on, a frame asks for transforms early: fewer lie in the caches anyway,
// and the checks would only cost.
constexpr size_t kPrefetchFrom = 512;

// Never destroyed: behaviours freed by other statics' destructors at exit still kill their tweens.
constinit FirstUse<ManagerState> state;
inline ManagerState& M() { return *state; }

void KillNow(TweenBase* t) {
  if (t->killed) return;
  auto& m = M();
  TweenManager::Demote(t);
  m.stale = true;
  t->killed = true;
  t->playing = false;
  Slot& slot = m.slots[t->slot];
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
      std::uint32_t slot = t->slot;
      m.slots[slot].tween.reset();
      m.freeSlots.push_back(slot);
      --m.live;
    }
    m.releasing.clear();
  }
}

void CompleteNow(TweenBase* t) {
  TweenManager::Demote(t);
  double target;
  if (t->Endless()) {
    // The end of the loop being played.
    double d = t->duration;
    target = (std::floor(t->position / d) + 1.0) * d;
  } else {
    target = t->FullDuration();
  }
  t->GotoTime(t->delay + target, false, true);
  if (t->killed || t->lost) return;
  if (!t->complete) {
    t->complete = true;
    if (t->onComplete) {
      TweenCallback onComplete = t->onComplete;
      onComplete();
    }
  }
}

void ResumeWaiters() {
  auto& m = M();
  for (TweenAwaitNode* n = m.waiting.Front(); n != nullptr;) {
    TweenAwaitNode* next = AwaitList::Next(n);
    TweenBase* t = TweenManager::Resolve(n->slot, n->generation);
    bool done = t == nullptr || t->complete;
    if (done || n->token.IsCancellationRequested()) {
      n->cancelled = !done;
      m.waiting.Remove(n);
      m.ready.PushBack(n);
    }
    n = next;
  }
  // A resumed waiter may destroy others still in the ready list; they unlink themselves.
  while (TweenAwaitNode* n = m.ready.PopFront()) n->waiter.resume();
}

void TransformFreed(const Transform* transform) { M().freed.push_back(transform); }

const bool kTweenHooks = [] {
  Transform::SetFreedListener(TransformFreed);
  Runtime::AddHook(FramePhase::Tweens,
                   [] { TweenManager::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
  Runtime::AddReset(ResetStage::Tweens, [] { TweenManager::Reset(); });
  return true;
}();

}  // namespace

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
  m.active.push_back(tween.get());
  m.fast.emplace_back();
  slot.tween = std::move(tween);
  ++m.live;
  return TweenHandle(index, slot.generation);
}

TweenSequence TweenManager::AddSequence() {
  TweenHandle h = Add(std::make_unique<SequenceTween>());
  return TweenSequence(h.slot(), h.generation());
}

TweenBase* TweenManager::Resolve(std::uint32_t slot, std::uint32_t generation) {
  auto& m = M();
  if (generation == 0 || slot >= m.slots.size()) return nullptr;
  const Slot& s = m.slots[slot];
  if (s.generation != generation || !s.tween || s.tween->killed) return nullptr;
  return s.tween.get();
}

TweenBase* TweenManager::Control(std::uint32_t slot, std::uint32_t generation) {
  TweenBase* t = Resolve(slot, generation);
  if (t != nullptr) Demote(t);
  return t;
}

namespace {
FastTween* SyncTimes(TweenBase* t) {
  if (t->fastIndex < 0) return nullptr;
  FastTween& f = M().fast[static_cast<size_t>(t->fastIndex)];
  t->elapsed = f.elapsed;
  t->position = f.position;
  t->completedLoops = f.completedLoops;
  return &f;
}
}  // namespace

TweenBase* TweenManager::Peek(std::uint32_t slot, std::uint32_t generation) {
  TweenBase* t = Resolve(slot, generation);
  if (t != nullptr) SyncTimes(t);
  return t;
}

void TweenManager::Demote(TweenBase* t) {
  FastTween* fast = SyncTimes(t);
  if (fast == nullptr) return;
  FastTween& f = *fast;
  f.on = false;
  t->fastIndex = -1;
}

void TweenManager::MarkStale() { M().stale = true; }

void TweenManager::Kill(TweenBase* tween, bool complete) {
  if (tween == nullptr || tween->killed) return;
  if (complete && !tween->complete) {
    CompleteNow(tween);
    if (tween->killed) return;
  }
  KillNow(tween);
}

void TweenManager::Complete(TweenBase* t) {
  if (t == nullptr || t->killed || t->parent != nullptr || t->complete) return;
  CompleteNow(t);
  Settle(t);
}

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

namespace {

// The bounds of the positions in loop `k` of a shortcut entry: the first position whose loop
// (as floor(pos / duration) counts it) is k, and the first whose loop is k + 1. Out of line: once
// a loop, and the frame's step keeps its values in registers.
[[gnu::noinline]] void FindLoop(FastTween& f, double pos) {
  double d = f.duration;
  double k = std::floor(pos / d);
  // Moving on to the next loop, its first bound is the last one's second.
  const bool onward = f.loopTo > f.loopFrom && k == static_cast<double>(f.completedLoops) + 1.0;
  const int loop = static_cast<int>(k);
  f.completedLoops = loop;
  f.loopStart = k * d;
  f.flip = f.loopType == LoopType::Yoyo && (loop & 1) != 0;
  f.shifted = f.loopType == LoopType::Incremental && loop > 0;
  if (f.shifted) f.shift = (f.end - f.start) * static_cast<float>(loop);
  // The next double down or up from a positive finite x, as std::nextafter gives it (here x is
  // at least d and at most about 1e9 times a float: never zero, never infinite).
  auto down = [](double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) - 1); };
  auto up = [](double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) + 1); };
  auto first = [d, down, up](double m) {
    if (m <= 0.0) return -HUGE_VAL;
    double x = m * d;
    while (x / d >= m) x = down(x);
    while (x / d < m) x = up(x);
    return x;
  };
  // Far beyond any real loop count the division stays: no bounds that always hold.
  if (k < 0.0 || k > 1e9) {
    f.loopFrom = f.loopTo = 0.0;
    return;
  }
  f.loopFrom = onward ? f.loopTo : first(k);
  f.loopTo = first(k + 1.0);
}

// A running top-level tween without callbacks, with nothing that a general step would notice,
// goes on the fast path from its next frame.
void Promote(TweenBase* t, size_t index) {
  if (t->killed || !t->playing || !t->started || t->complete || t->lost || t->parent != nullptr) return;
  if (t->onUpdate || t->onStepComplete || t->onComplete || t->duration <= 0.f) return;
  if (t->subject.key != t->target.key) return;
  FastTween& f = M().fast[index];
  if (!t->FastForm(f) || t->target.object != f.transform) return;
  f.elapsed = t->elapsed;
  f.position = t->position;
  f.full = t->FullDuration();
  f.delay = t->delay;
  f.last = f.delay + f.full - kSnap;
  f.duration = t->duration;
  int exponent;
  f.exactInverse = std::frexp(f.duration, &exponent) == 0.5 && std::isnormal(1.0 / f.duration);
  f.inverse = f.exactInverse ? 1.0 / f.duration : 0.0;
  f.timeScale = t->timeScale;
  f.easeParam = t->easeParam;
  f.easePeriod = t->easePeriod;
  f.ease = t->ease;
  f.quad = f.ease == static_cast<int>(Ease::Unset) || f.ease == static_cast<int>(Ease::OutQuad);
  f.loopType = t->loopType;
  f.unscaled = t->unscaled;
  f.tracked = t->target.tracked;
  f.completedLoops = t->completedLoops;
  f.loopFrom = f.loopTo = 0.0;  // the first frame finds the loop's bounds
  f.on = true;
  f.transform->ReportWhenFreed();
  t->fastIndex = static_cast<int>(index);
}

// Entries whose transform was freed leave the shortcut before a frame reads them: the general
// step then finds the target gone, as it would have through the tween's weak handle.
// Called only while `freed` holds any (the pass checks, and skips the call).
void Sweep() {
  auto& m = M();
  std::sort(m.freed.begin(), m.freed.end());
  for (size_t i = 0; i < m.fast.size(); ++i)
    if (m.fast[i].on && std::binary_search(m.freed.begin(), m.freed.end(), m.fast[i].transform))
      TweenManager::Demote(m.active[i]);
  m.freed.clear();
}

// A shortcut's scale write. Out of line, and given the value in registers, so that the frame's
// step keeps its own there.
[[gnu::noinline]] void WriteScale(Transform* t, float x, float y, float z) { t->SetLocalScale({x, y, z}); }

// One frame of the shortcut entries from `i` on, as GotoTime and Render would do it, up to the
// first entry that needs the general step (the tween ends, or its object died; it is taken off
// the shortcut) or is not on it: returns its index, or `count` when there is none.
template <bool kPrefetch>
size_t FastRun(size_t i, size_t count, float scaledDelta, float unscaledDelta, uint64_t& poses) {
  FastTween* const fast = M().fast.data();
  const double deltas[2] = {scaledDelta, unscaledDelta};
  uint64_t written = 0;
  for (; i < count; ++i) {
    // The transforms lie all over the heap: ask for those of the entries a few ahead early.
    if constexpr (kPrefetch) {
      if (i + kAhead < count) {
        if (const Transform* ahead = fast[i + kAhead].transform) {
          __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
          __builtin_prefetch(&ahead->localPosition());
        }
      }
    }
    FastTween& f = fast[i];
    if (!f.on) break;
    const double dt = deltas[f.unscaled] * f.timeScale;
    if (!(dt > 0.0)) continue;
    const double next = f.elapsed + dt;
    // Every transform still in the array is alive (Sweep): its flag can be read.
    Transform* const t = f.transform;
    const double into0 = next - f.delay;
    // As min(max(into0, 0), full) >= full: a counted tween's end (never when endless: infinite).
    if (next > f.last || (f.tracked && t->IsDestroyed()) || into0 >= f.full) {
      TweenManager::Demote(M().active[i]);
      break;
    }
    const double pos = std::max(into0, 0.0);
    if (!(pos >= f.loopFrom && pos < f.loopTo)) FindLoop(f, pos);
    const double into = pos - f.loopStart;
    // A power-of-two length (1, 0.5, 2 seconds) divides exactly by a multiply, which is faster.
    const double raw = f.exactInverse ? into * f.inverse : into / f.duration;
    const double low = raw < 0.0 ? 0.0 : raw;  // as std::clamp, without branches
    float fraction = static_cast<float>(low > 1.0 ? 1.0 : low);
    if (f.flip) fraction = 1.f - fraction;
    f.elapsed = f.delay + pos;
    f.position = pos;
    float e;
    if (f.quad) {
      // As Eases::Evaluate's inline default, which gives exactly 0 and 1 at the ends as well.
      const float u = 1.f - fraction;
      e = 1.f - u * u;
    } else {
      e = Eases::Evaluate(f.ease, fraction, f.easeParam, f.easePeriod);
    }
    Vector3 v = f.start * (1.f - e) + f.end * e;  // as TweenValueAt
    if (f.shifted) v = v + f.shift;
    // A local position, or a root's world position, which is its local one.
    if (f.write == FastTween::Write::Position ? t->parent() == nullptr
                                              : f.write == FastTween::Write::LocalPosition) [[likely]] {
      t->SetLocalPositionUncounted(v);
      ++written;
    } else if (f.write == FastTween::Write::Position) {
      // A child's world position: through its parent's cached inverse, inline when that is current.
      t->SetPosition(v);
    } else {
      WriteScale(t, v.x, v.y, v.z);
    }
  }
  poses += written;
  return i;
}

}  // namespace

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  auto& m = M();
  if (!m.freed.empty()) Sweep();
  uint64_t poses = 0;  // shortcut writes not yet counted as pose changes
  // Tweens created by callbacks during this pass start with the next frame.
  const size_t count = m.active.size();
  const bool prefetch = count >= kPrefetchFrom;
  for (size_t i = 0; i < count; ++i) {
    if (m.fast[i].on) {
      i = prefetch ? FastRun<true>(i, count, scaledDelta, unscaledDelta, poses)
                   : FastRun<false>(i, count, scaledDelta, unscaledDelta, poses);
      if (i == count) break;
    }
    // Other code runs from here on: it sees every pose written before.
    if (poses != 0) Transform::CountPoseChanges(std::exchange(poses, 0));
    TweenBase* t = m.active[i];
    if (t->killed || t->parent != nullptr) continue;
    if (!t->playing) {
      // A paused tween does not wait for ever on a dead object.
      if (!t->CanTouch()) KillNow(t);
      continue;
    }
    double dt = static_cast<double>(t->unscaled ? unscaledDelta : scaledDelta) * t->timeScale;
    if (!(dt > 0.0) && t->started) continue;
    double next = t->elapsed + std::max(dt, 0.0);
    // Frame deltas are floats: a tween of exactly N frames must end on the Nth, not one later.
    // (A tween not started yet learns its length when it starts: a sequence, a speed-based one.)
    if (t->started) {
      double end = t->delay + t->FullDuration();
      if (next > end - kSnap) next = end;
    } else if (next < t->delay && next > t->delay - kSnap) {
      next = t->delay;
    }
    t->GotoTime(next, false);
    Settle(t);
    // Its callbacks may have freed transforms of entries further on.
    if (!m.freed.empty()) Sweep();
    Promote(t, i);
  }
  if (poses != 0) Transform::CountPoseChanges(poses);
  if (m.stale) {
    m.stale = false;
    size_t w = 0;
    for (size_t r = 0; r < m.active.size(); ++r) {
      TweenBase* t = m.active[r];
      // An entry on the fast path is alive and top-level: no need to look at the tween.
      if (!m.fast[r].on && (t->killed || t->parent != nullptr)) continue;
      if (w != r) {
        m.active[w] = t;
        m.fast[w] = std::move(m.fast[r]);
        if (m.fast[w].on) t->fastIndex = static_cast<int>(w);
      }
      ++w;
    }
    m.active.resize(w);
    m.fast.resize(w);
  }
  Release();
  ResumeWaiters();
}

void TweenManager::Reset() {
  auto& m = M();
  m.waiting.Clear();
  m.ready.Clear();
  std::vector<std::unique_ptr<TweenBase>> old;
  old.reserve(m.slots.size());
  m.freeSlots.clear();
  for (std::uint32_t i = 0; i < m.slots.size(); ++i) {
    Slot& s = m.slots[i];
    if (s.tween) old.push_back(std::move(s.tween));
    if (++s.generation == 0) s.generation = 1;
  }
  for (std::uint32_t i = static_cast<std::uint32_t>(m.slots.size()); i-- > 0;) m.freeSlots.push_back(i);
  m.active.clear();
  m.fast.clear();
  m.stale = false;
  m.dead.clear();
  m.freed.clear();
  m.live = 0;
  for (auto& t : old) t->killed = true;
  old.clear();
}

void TweenManager::Link(TweenAwaitNode* node) { M().waiting.PushBack(node); }

void TweenManager::Unlink(TweenAwaitNode* node) { node->Unlink(); }

std::vector<TweenBase*>& TweenManager::Active() { return M().active; }

int TweenManager::ActiveCount() {
  int n = 0;
  for (TweenBase* t : M().active)
    if (!t->killed && t->parent == nullptr) ++n;
  return n;
}

int TweenManager::LiveCount() {
  int n = 0;
  for (const Slot& s : M().slots)
    if (s.tween && !s.tween->killed) ++n;
  return n;
}

}  // namespace detail
}  // namespace engine
