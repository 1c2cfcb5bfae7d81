#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/intrusive_list.h"
#include "engine/core/object.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "engine/tween/ease.h"

namespace engine {

// How a tween with several loops plays them: each from the start, back and forth, or each
// continuing where the last one ended.
enum class LoopType : int { Restart = 0, Yoyo = 1, Incremental = 2 };
enum class PathType : int { Linear = 0, CatmullRom = 1 };
// Fast: each Euler angle goes the short way (350 -> 10 turns +20). FastBeyond360: the angles go
// exactly from start to end, so a relative (0, 0, 360) makes one full turn.
enum class RotateMode : int { Fast = 0, FastBeyond360 = 1 };

using TweenCallback = std::function<void()>;

class TweenHandle;
class TweenSequence;
class TweenAwaiter;

namespace detail {

class TweenBase;
class TweenManager;

// Who a tween belongs to (for kill by target) or what it writes to. Objects are watched through
// a weak handle: a dead one is detected without being touched.
struct TweenTarget {
  const void* key = nullptr;
  const Object* object = nullptr;
  std::weak_ptr<const Object> owner;
  bool tracked = false;

  bool Alive() const { return !tracked || (!owner.expired() && !object->IsDestroyed()); }

  template <typename T>
  static const void* KeyOf(const T* t) {
    if (t == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(t);
    } else if constexpr (std::is_polymorphic_v<T>) {
      if (auto* o = dynamic_cast<const Object*>(t)) return o;
      return dynamic_cast<const void*>(t);
    } else {
      return t;
    }
  }
  template <typename T>
  static TweenTarget Of(const T* t) {
    TweenTarget r;
    r.key = KeyOf(t);
    if constexpr (std::is_base_of_v<Object, T>) {
      r.object = t;
    } else if constexpr (std::is_polymorphic_v<T>) {
      r.object = t != nullptr ? dynamic_cast<const Object*>(t) : nullptr;
    }
    if (r.object != nullptr) r.Track();
    return r;
  }
  void Track();
};

// A coroutine waiting for a tween; linked into the tween manager's list while it waits.
struct TweenAwaitNode : IntrusiveNode {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  CancellationToken token;
  std::coroutine_handle<> waiter;
  bool cancelled = false;
};

}  // namespace detail

// The operations shared by tween and sequence handles. Tweens are owned by the tween manager; a
// handle only names one. Once the tween has ended (completed and auto-killed, or killed) every
// query reads as inactive and every call does nothing. Settings return the handle for chaining.
// A tween nested in a sequence is driven by the sequence: its own play controls do nothing.
template <typename Self>
class TweenControl {
 public:
  // Settings. Duration, ease and loops may change while the tween runs; delay, relative and speed
  // only matter before it starts.
  Self& SetDuration(float seconds);
  Self& SetEase(int ease, float overshootOrAmplitude = Eases::kDefault, float period = Eases::kDefault);
  Self& SetEase(Ease ease, float overshootOrAmplitude = Eases::kDefault, float period = Eases::kDefault) {
    return SetEase(static_cast<int>(ease), overshootOrAmplitude, period);
  }
  Self& SetDelay(float seconds);
  // loops: -1 for endless (inside a sequence an endless tween plays once).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is added to the value the tween starts from.
  Self& SetRelative(bool relative = true);
  // True: the tween follows unscaled time (it runs on at time scale 0).
  Self& SetUpdate(bool unscaledTime);
  Self& SetTimeScale(float scale);
  // The duration is a speed (units, degrees or alpha per second); the time follows from the
  // distance when the tween starts.
  Self& SetSpeedBased(bool speedBased = true);
  // False: a completed tween stays (paused at its end) until killed, so it can be rewound/replayed.
  Self& SetAutoKill(bool autoKill = true);
  Self& SetId(std::string id);
  // Kills the tween (without completing it) when the scope ends, for example a behaviour's
  // whileEnabled() or untilDestroyed().
  Self& KillWith(LifetimeScope& scope);
  template <typename T>
  Self& SetTarget(const T* target) {
    SetTargetImpl(detail::TweenTarget::Of(target));
    return self();
  }

  // Callbacks. OnStart: first start (after the delay); OnUpdate: every step; OnStepComplete: each
  // loop's end; OnComplete: the end of all loops; OnKill: when the tween dies, except when it
  // stops because its object was destroyed (the callback would likely reach that object).
  Self& OnStart(TweenCallback callback);
  Self& OnUpdate(TweenCallback callback);
  Self& OnStepComplete(TweenCallback callback);
  Self& OnComplete(TweenCallback callback);
  Self& OnKill(TweenCallback callback);

  // Control.
  Self& Play();
  Self& Pause();
  Self& TogglePause();
  // Back to the start (values included), then plays.
  void Restart(bool includeDelay = true);
  // Back to the start (values included) and paused.
  void Rewind(bool includeDelay = true);
  // Jumps to the end (of the current loop for an endless tween) and completes.
  void Complete();
  // Ends the tween where it is, or first completes it.
  void Kill(bool complete = false);

  // Queries.
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsNested() const;
  // Seconds played, delay excluded; of all loops or of the current one.
  float Elapsed(bool includeLoops = true) const;
  // -1 for endless when loops are included; a speed-based tween knows its time once started.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const;
  float Delay() const;

  // co_await handle.AwaitCompletion(token): resumes, in the tween phase, once the tween has
  // completed or died; a cancelled token abandons the wait (OperationCanceledException) and
  // leaves the tween running.
  TweenAwaiter AwaitCompletion(CancellationToken token = {}) const;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  TweenControl() = default;
  TweenControl(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  Self& self() { return static_cast<Self&>(*this); }
  detail::TweenBase* Get() const;
  void SetTargetImpl(detail::TweenTarget target);

  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;  // 0: no tween
};

class TweenHandle : public TweenControl<TweenHandle> {
 public:
  TweenHandle() = default;
  TweenHandle(const TweenSequence& sequence);
  friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

 private:
  friend class TweenControl<TweenHandle>;
  friend class TweenControl<TweenSequence>;
  friend class detail::TweenManager;
  TweenHandle(std::uint32_t slot, std::uint32_t generation) : TweenControl(slot, generation) {}
};

// A tween made of tweens and callbacks placed on a timeline. It is itself a tween: it can be
// delayed, looped and nested. Build it before it first plays; a tween can be placed once, in one
// sequence, before it has started.
class TweenSequence : public TweenControl<TweenSequence> {
 public:
  TweenSequence() = default;

  // After everything placed so far.
  TweenSequence& Append(const TweenHandle& tween);
  // At the start of the last tween appended, inserted or joined.
  TweenSequence& Join(const TweenHandle& tween);
  // At a time from the sequence's start.
  TweenSequence& Insert(float atSeconds, const TweenHandle& tween);
  // Moves everything placed so far later by the tween's length and puts the tween first.
  TweenSequence& Prepend(const TweenHandle& tween);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& PrependInterval(float seconds);
  TweenSequence& AppendCallback(TweenCallback callback);
  TweenSequence& InsertCallback(float atSeconds, TweenCallback callback);

  friend bool operator==(const TweenSequence& a, const TweenSequence& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

 private:
  friend class TweenControl<TweenSequence>;
  friend class detail::TweenManager;
  TweenSequence(std::uint32_t slot, std::uint32_t generation) : TweenControl(slot, generation) {}
};

// The awaitable of AwaitCompletion. It unlinks itself if its frame is destroyed while waiting.
class TweenAwaiter : private detail::TweenAwaitNode {
 public:
  TweenAwaiter(std::uint32_t slot, std::uint32_t generation, CancellationToken token);
  TweenAwaiter(const TweenAwaiter&) = delete;
  TweenAwaiter& operator=(const TweenAwaiter&) = delete;
  ~TweenAwaiter();

  bool await_ready();
  void await_suspend(std::coroutine_handle<> waiter);
  void await_resume() const;
};

// A task that ends once the tween has completed or died; cancelled if the token is cancelled
// first (the tween runs on).
Task<> AsTask(TweenHandle tween, CancellationToken token = {});

extern template class TweenControl<TweenHandle>;
extern template class TweenControl<TweenSequence>;

}  // namespace engine
