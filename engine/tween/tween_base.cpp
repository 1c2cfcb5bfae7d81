/*
 * Moves a tween along its timeline. GotoTime starts it once the delay has passed, clamps the time
 * to the full length, renders, then fires callbacks and updates the complete flag. A callback may
 * kill the tween, and a dead target marks the root lost; either stops the move, and the manager
 * does the cleanup.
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
  std::weak_ptr<const Object> none;
  // An object nobody owns through a shared pointer cannot be watched; it is taken as alive.
  tracked = w.owner_before(none) || none.owner_before(w);
  owner = std::move(w);
}

// ---- TweenBase ---------------------------------------------------------------------------------

double TweenBase::Span() {
  double full = FullDuration();
  return delay + (std::isinf(full) ? static_cast<double>(duration) : full);
}

bool TweenBase::Fire(const TweenCallback& callback) {
  if (!callback) return true;
  callback();
  return !killed && !Root()->lost;
}

void TweenBase::LoopPoint(double pos, int& loopIndex, float& fraction) const {
  LoopPointOf(pos, duration, EffectiveLoops(), loopType, loopIndex, fraction);
}

void TweenBase::GotoTime(double t, bool silent, bool force) {
  if (killed) return;
  // The negated test turns NaN into 0 as well as negative times.
  if (!(t > 0.0)) t = 0.0;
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
    if (t < delay) t = delay;
  }
  // Read after Startup, which may turn a speed into a length: distance 10 at speed 5 becomes 2
  // seconds.
  double full = FullDuration();
  double pos = std::min(std::max(t - delay, 0.0), full);
  double prev = position;
  int prevLoops = completedLoops;
  // Overshoot is dropped: delay 1, two loops of 2 seconds and t = 9 give pos 4 and elapsed 5.
  elapsed = delay + pos;
  position = pos;
  int l = EffectiveLoops();
  if (duration <= 0.f)
    completedLoops = 1;
  else if (l > 0 && pos >= full)
    completedLoops = l;
  else
    completedLoops = static_cast<int>(std::floor(pos / static_cast<double>(duration)));
  Render(prev, pos, silent);
  if (killed || Root()->lost) return;
  bool done = l > 0 && pos >= full;
  if (!silent) {
    if (!Fire(onUpdate)) return;
    // Fires once for each loop finished in this move, so a long frame may fire several; moving
    // backwards fires none.
    for (int i = prevLoops; i < completedLoops; ++i)
      if (!Fire(onStepComplete)) return;
  }
  if (done) {
    if (!complete) {
      complete = true;
      if (!silent) Fire(onComplete);
    }
  } else {
    complete = false;
  }
}

}  // namespace detail
}  // namespace engine
