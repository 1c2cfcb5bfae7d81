/*
 * Builder calls that grow a tween sequence one step at a time. The public methods differ only in
 * the operation, time, tween or callback they hand to AddStep, which checks both handles and gives
 * the finished step to the SequenceTween. Each method returns the same object, so calls chain in
 * the order the steps are added.
 */
#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween_core.h"

namespace engine {

using detail::TweenBase;
using detail::TweenManager;

// ---- Sequences ---------------------------------------------------------------------------------

namespace {
using Op = detail::SequenceTween::Op;

// A sequence handle that yields null, or a tween that is no sequence, drops the step silently; the
// IsSequence check is also what makes the static_cast below valid.
void AddStep(TweenBase* seq, Op op, float time, const TweenHandle* tween, TweenCallback callback) {
  if (seq == nullptr) return;
  if (!seq->IsSequence()) return;
  detail::SequenceTween::Step step{op, time, nullptr, std::move(callback)};
  if (tween != nullptr) {
    // Looked up by slot and generation at the moment of adding. A null result means the sequence
    // stays unchanged and the chain goes on without this step.
    step.tween = TweenManager::Control(tween->slot(), tween->generation());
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

}  // namespace engine
