/*
 * Turns the calls made on a handle into changes or reads of the tween it names. A handle holds
 * just a slot and generation, looked up on each call, so calls on an ended tween do nothing and
 * queries return false or zero. Setters write fields that the manager's next pass picks up, while
 * rewinding, completing and killing act at once. Playback calls ignore nested tweens, whose time
 * belongs to their root sequence.
 */
#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween_core.h"

namespace engine {

// ---- Handles -----------------------------------------------------------------------------------

using detail::TweenBase;
using detail::TweenManager;

// Changes go through Get(), which takes the tween off the frame's fast path; queries read it in
// place (TweenManager::Peek).
template <typename Self>
TweenBase* TweenControl<Self>::Get() const {
  // The next general step may promote the tween again, copying the changed settings into a new
  // fast entry.
  return TweenManager::Control(slot_, generation_);
}

template <typename Self>
Self& TweenControl<Self>::SetDuration(float seconds) {
  // A sequence takes its length from its steps. For a speed-based tween that has not started, this
  // number is the speed, which Startup divides into the distance.
  if (auto* t = Get(); t != nullptr && !t->IsSequence()) t->duration = std::max(seconds, 0.f);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetEase(int ease, float overshootOrAmplitude, float period) {
  if (auto* t = Get()) {
    // Replaced before it is stored, so the evaluation in each frame gets a known ease number.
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
  // Fixed once started, because elapsed already includes the delay and positions are measured from
  // it.
  if (auto* t = Get(); t != nullptr && !t->started) t->delay = std::max(seconds, 0.f);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
  if (auto* t = Get()) {
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    t->loops = loops < 0 ? -1 : std::max(loops, 1);
    t->loopType = type;
  }
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetRelative(bool relative) {
  // Startup works out the end value from this flag, so a later change would have no effect.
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
  if (auto* t = Get()) t->timeScale = std::max(scale, 0.f);
  return self();
}

template <typename Self>
Self& TweenControl<Self>::SetSpeedBased(bool speedBased) {
  if (auto* t = Get(); t != nullptr && !t->started && !t->IsSequence()) {
    // A sequence reserves room through Span before its children start, but a speed becomes a
    // length only in Startup. Switching the setting off stays allowed.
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
  // Leaves no callback behind in the scope for a tween that has already ended.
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
  // Promote refuses a tween with an update, step or complete callback, so one added midway is
  // called from the next general step on.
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
  // A completed tween has nothing left to play; Restart clears the flag first.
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
// Leaves the tween paused at its start position. It stays started, so the captured start values
// are kept and OnStart does not fire again.
void RewindImpl(TweenBase* t, bool includeDelay) {
  // Silent, so no callbacks fire. A tween that has not started has written nothing that needs
  // restoring.
  if (t->started) t->GotoTime(t->delay, true);
  if (t->killed) return;
  t->position = 0.0;
  t->completedLoops = 0;
  // Needed after the move: a zero-length tween counts as complete even at position 0.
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
  // The rewind cleared the complete flag, so this ends the tween only if its target or subject was
  // found dead.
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
  // The manager ignores null, nested and already complete tweens. Afterwards an auto-kill tween
  // dies, and another stays paused at its end.
  TweenManager::Complete(Get());
}

template <typename Self>
void TweenControl<Self>::Kill(bool complete) {
  auto* t = Get();
  if (t == nullptr || t->parent != nullptr) return;
  // Ends the tween whatever its auto-kill setting. With `complete` it first jumps to the end and
  // fires its callbacks.
  TweenManager::Kill(t, complete);
  if (!t->killed && t->lost) TweenManager::Settle(t);
}

template <typename Self>
bool TweenControl<Self>::IsActive() const {
  // A completed tween without auto-kill still counts as active.
  return TweenManager::Peek(slot_, generation_) != nullptr;
}

template <typename Self>
bool TweenControl<Self>::IsPlaying() const {
  auto* t = TweenManager::Peek(slot_, generation_);
  if (t == nullptr) return false;
  // A nested tween's own playing flag is not consulted: it runs exactly when its root does.
  TweenBase* root = t->Root();
  return root->playing && !root->complete;
}

template <typename Self>
bool TweenControl<Self>::IsComplete() const {
  auto* t = TweenManager::Peek(slot_, generation_);
  return t != nullptr && t->complete;
}

template <typename Self>
bool TweenControl<Self>::IsNested() const {
  auto* t = TweenManager::Peek(slot_, generation_);
  return t != nullptr && t->parent != nullptr;
}

template <typename Self>
float TweenControl<Self>::Elapsed(bool includeLoops) const {
  auto* t = TweenManager::Peek(slot_, generation_);
  if (t == nullptr) return 0.f;
  if (includeLoops || t->duration <= 0.f) return includeLoops ? static_cast<float>(t->position) : 0.f;
  // Without this, the end would wrap to 0: after three loops of 2 seconds, position 6 gives 2.
  if (!t->Endless() && t->position >= t->FullDuration()) return t->duration;
  double d = t->duration;
  // Time within the current loop, yoyo not applied: duration 2 and position 5 give 5 - 2 * 2 = 1.
  return static_cast<float>(t->position - std::floor(t->position / d) * d);
}

template <typename Self>
float TweenControl<Self>::Duration(bool includeLoops) const {
  auto* t = TweenManager::Peek(slot_, generation_);
  if (t == nullptr) return 0.f;
  // A sequence's duration follows from placing its steps, so they are laid out here if it has not
  // started.
  if (t->IsSequence() && !t->started) static_cast<detail::SequenceTween*>(t)->Layout();
  if (!includeLoops) return t->duration;
  return t->Endless() ? -1.f : static_cast<float>(t->FullDuration());
}

template <typename Self>
int TweenControl<Self>::CompletedLoops() const {
  auto* t = TweenManager::Peek(slot_, generation_);
  return t != nullptr ? t->completedLoops : 0;
}

template <typename Self>
int TweenControl<Self>::Loops() const {
  auto* t = TweenManager::Peek(slot_, generation_);
  // The setting, not the loops as played: an endless tween in a sequence reports -1 but plays
  // once.
  return t != nullptr ? t->loops : 0;
}

template <typename Self>
float TweenControl<Self>::Delay() const {
  auto* t = TweenManager::Peek(slot_, generation_);
  return t != nullptr ? t->delay : 0.f;
}

template <typename Self>
TweenAwaiter TweenControl<Self>::AwaitCompletion(CancellationToken token) const {
  // The handle is not checked here; awaiting one that has ended continues without suspending.
  return TweenAwaiter(slot_, generation_, std::move(token));
}

// The member templates are defined in this source file, so each handle type needs its
// instantiation here.
template class TweenControl<TweenHandle>;
template class TweenControl<TweenSequence>;

// Both handles then name the same tween, and killing it through one ends it for the other.
TweenHandle::TweenHandle(const TweenSequence& sequence)
    : TweenControl(sequence.slot(), sequence.generation()) {}

}  // namespace engine
