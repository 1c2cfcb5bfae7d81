#pragma once

// Internals of the tween facility: the tween object, its timeline and the manager that owns
// every tween. Game code uses tween.h and tweens.h.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

namespace engine::detail {

class SequenceTween;

// The fraction through the loop at `pos` (yoyo applied) and the number of whole loops before it,
// for a tween of `loops` effective loops (-1: endless) of `duration` seconds.
inline void LoopPointOf(double pos, float duration, int loops, LoopType loopType, int& loopIndex,
                        float& fraction) {
  if (duration <= 0.f) {
    loopIndex = 0;
    fraction = 1.f;
    return;
  }
  double d = duration;
  if (loops > 0 && pos >= d * loops) {
    loopIndex = loops - 1;
    fraction = 1.f;
  } else {
    double loopsDone = std::floor(pos / d);
    loopIndex = static_cast<int>(loopsDone);
    fraction = static_cast<float>(std::clamp((pos - loopsDone * d) / d, 0.0, 1.0));
  }
  if (loopType == LoopType::Yoyo && (loopIndex & 1) != 0) fraction = 1.f - fraction;
}

// A value tween's value at eased fraction `e` of loop `loop`.
template <typename T>
inline T TweenValueAt(const T& start, const T& end, float e, int loop, LoopType loopType) {
  T v = start * (1.f - e) + end * e;
  if (loopType == LoopType::Incremental && loop > 0) v = v + (end - start) * static_cast<float>(loop);
  return v;
}

// What a frame needs of a running top-level tween of a transform's vector without callbacks,
// packed together in a dense array beside the manager's top-level list, so that a frame's pass
// advances it without touching the tween object. While `on`, its times are the tween's own; any
// other access to the tween first takes them back (TweenManager::Demote). The transform is its
// target and subject; a freed one is taken off the shortcut before the next frame reads it.
struct FastTween {
  enum class Write : std::uint8_t { Position, LocalPosition, LocalScale };
  // In the order a frame reads them.
  bool on = false;
  bool unscaled = false;
  bool tracked = false;  // the transform's death stops the tween
  bool quad = false;     // the default ease, which a frame evaluates inline
  // Of the loop being played (set with its bounds): the fraction runs backwards (an odd yoyo
  // loop); `shift` is added to the value (an incremental loop after the first).
  bool flip = false;
  bool shifted = false;
  bool exactInverse = false;  // `inverse` divides by the duration exactly
  Write write = Write::Position;
  LoopType loopType = LoopType::Restart;
  int completedLoops = 0;
  int ease = 0;
  // The tween's own floats, widened once: the frame's arithmetic is in doubles.
  double timeScale = 1.0;
  double elapsed = 0.0;
  double last = 0.0;  // the latest elapsed time a frame may reach here; later ones end the tween
  double delay = 0.0;
  double full = 0.0;  // all loops; infinite when endless
  // Positions in [loopFrom, loopTo) are in loop `completedLoops`, which starts at loopStart: a
  // frame compares instead of dividing, with the bounds found by the same division.
  double loopFrom = 0.0, loopTo = 0.0, loopStart = 0.0;
  double duration = 0.0;
  double inverse = 0.0;  // 1 / duration when a power of two (the multiply is then exact)
  double position = 0.0;
  Transform* transform = nullptr;
  Vector3 start, end, shift;
  float easeParam = 0.f;
  float easePeriod = 0.f;
};

class TweenBase {
 public:
  TweenBase() = default;
  TweenBase(const TweenBase&) = delete;
  TweenBase& operator=(const TweenBase&) = delete;
  virtual ~TweenBase() = default;

  // Settings.
  float duration = 0.f;
  float delay = 0.f;
  float timeScale = 1.f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  int ease = static_cast<int>(Ease::Unset);
  float easeParam = Eases::kDefault;
  float easePeriod = Eases::kDefault;
  bool relative = false;
  bool unscaled = false;
  bool speedBased = false;
  bool autoKill = true;
  TweenTarget target;   // for kill by target; stops the tween when it dies
  TweenTarget subject;  // what the tween writes to; never touched once dead
  std::string id;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  bool playing = true;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool lost = false;            // a target or subject died: the root tween stops
  TweenBase* parent = nullptr;  // the sequence it is nested in
  std::uint32_t slot = 0;
  int fastIndex = -1;     // its entry in the manager's dense array while on the fast path
  double elapsed = 0.0;   // delay included
  double position = 0.0;  // delay excluded, all loops
  int completedLoops = 0;

  virtual bool IsSequence() const { return false; }
  // Fills the kind-specific part of a fast-path entry; false if this kind has no fast path.
  virtual bool FastForm(FastTween&) const { return false; }

  // Loops as played: an endless tween inside a sequence plays once; a zero-length one once.
  int EffectiveLoops() const {
    if (duration <= 0.f) return 1;
    if (loops < 0) return parent != nullptr ? 1 : -1;
    return loops < 1 ? 1 : loops;
  }
  bool Endless() const { return EffectiveLoops() < 0; }
  double FullDuration() const {
    int l = EffectiveLoops();
    return l < 0 ? HUGE_VAL : static_cast<double>(duration) * l;
  }
  // The length a sequence reserves for this tween (delay included).
  virtual double Span();

  TweenBase* Root() {
    TweenBase* t = this;
    while (t->parent != nullptr) t = t->parent;
    return t;
  }
  void MarkLost() { Root()->lost = true; }
  bool CanTouch() const { return target.Alive() && (subject.key == target.key || subject.Alive()); }

  // Moves the tween to time t (delay included). Silent moves (rewinds) fire no callbacks. A
  // forced move starts a tween still waiting out its delay.
  void GotoTime(double t, bool silent, bool force = false);

 protected:
  // Captures the start values (and a speed-based duration); false if the subject is gone.
  virtual bool Startup() = 0;
  // Shows position `pos` (delay excluded), coming from `prev`.
  virtual void Render(double prev, double pos, bool silent) = 0;
  // Fraction through the loop at `pos` (yoyo applied) and the number of whole loops before it.
  void LoopPoint(double pos, int& loopIndex, float& fraction) const;
  float Eased(float fraction) const { return Eases::Evaluate(ease, fraction, easeParam, easePeriod); }
  bool Fire(const TweenCallback& callback);
};

// A tween of one value: start captured when it starts, end given (or relative to the start).
template <typename T>
class ValueTween : public TweenBase {
 public:
  T endArg{};

 protected:
  T start_{}, end_{};

  virtual T Read() = 0;
  virtual void Write(const T& value) = 0;

  static float Distance(const T& a, const T& b);

  bool Startup() override {
    start_ = Read();
    end_ = relative ? start_ + endArg : endArg;
    if (speedBased) duration = duration > 0.f ? Distance(start_, end_) / duration : 0.f;
    return true;
  }
  void Render(double, double pos, bool) override {
    int loop;
    float f;
    LoopPoint(pos, loop, f);
    Write(TweenValueAt(start_, end_, Eased(f), loop, loopType));
  }
};

template <>
inline float ValueTween<float>::Distance(const float& a, const float& b) {
  return std::fabs(b - a);
}
template <>
inline float ValueTween<Vector2>::Distance(const Vector2& a, const Vector2& b) {
  return (b - a).magnitude();
}
template <>
inline float ValueTween<Vector3>::Distance(const Vector3& a, const Vector3& b) {
  return (b - a).magnitude();
}
template <>
inline float ValueTween<Color>::Distance(const Color& a, const Color& b) {
  Color d = b - a;
  return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
}

struct SequenceItem {
  TweenBase* tween = nullptr;  // null: the callback of step `step`
  int step = 0;
  double start = 0.0;
  double end = 0.0;
};

class SequenceTween final : public TweenBase {
 public:
  enum class Op {
    Append,
    Join,
    Insert,
    Prepend,
    AppendInterval,
    PrependInterval,
    AppendCallback,
    InsertCallback
  };
  struct Step {
    Op op;
    float time = 0.f;
    TweenBase* tween = nullptr;
    TweenCallback callback;
  };

  bool IsSequence() const override { return true; }
  double Span() override;
  // Places every step on the timeline; the sequence's duration follows.
  void Layout();
  bool Add(Step step);
  const std::vector<SequenceItem>& items() const { return items_; }

 protected:
  bool Startup() override;
  void Render(double prev, double pos, bool silent) override;

 private:
  void RenderLoop(int loop, double to, bool inclusive, bool fire);
  void RenderSpace(double a, double b, bool inclusive, bool fire);
  void RewindChildren();

  std::vector<Step> steps_;
  std::vector<SequenceItem> items_;  // in start order
  double exactDuration_ = 0.0;
  double spacePos_ = 0.0;  // where the children were last shown, in sequence time
  bool rendered_ = false;
};

// Owner of every tween. Top-level tweens advance once per frame in creation order; killed ones
// are released after the frame's pass, so a tween may kill itself from its own callback.
class TweenManager {
 public:
  static TweenHandle Add(std::unique_ptr<TweenBase> tween);
  static TweenSequence AddSequence();
  static TweenBase* Resolve(std::uint32_t slot, std::uint32_t generation);
  // Ends a tween (and, for a sequence, its tweens); OnKill runs. complete: complete it first.
  static void Kill(TweenBase* tween, bool complete);
  // Jumps to the end (of the current loop when endless), completes, then settles.
  static void Complete(TweenBase* tween);
  // After a control call: a tween that lost its target, or completed with auto-kill, dies.
  static void Settle(TweenBase* tween);
  static void Update(float scaledDelta, float unscaledDelta);
  static void Reset();

  // Takes a tween off the fast path, its times back into it; call before reading or changing a
  // tween outside the frame's pass. Handles (Control) and kills do it themselves.
  static void Demote(TweenBase* tween);
  // A handle's tween, taken off the fast path (null when it has ended).
  static TweenBase* Control(std::uint32_t slot, std::uint32_t generation);
  // A handle's tween to read: its times are brought up to date, and it stays on the fast path.
  static TweenBase* Peek(std::uint32_t slot, std::uint32_t generation);
  // The top-level list holds tweens that have ended or been nested: compact it after the pass.
  static void MarkStale();

  static void Link(TweenAwaitNode* node);
  static void Unlink(TweenAwaitNode* node);

  // Top-level tweens matching, for kill by target or id (top-level only).
  template <typename F>
  static int KillWhere(F&& match, bool complete);
  static std::vector<TweenBase*>& Active();
  // Top-level tweens alive; every tween alive (nested ones included).
  static int ActiveCount();
  static int LiveCount();
};

template <typename F>
int TweenManager::KillWhere(F&& match, bool complete) {
  auto& active = Active();
  int n = 0;
  // By index: completing a tween may start new ones, which this pass leaves alone.
  for (size_t i = 0, count = active.size(); i < count; ++i) {
    TweenBase* t = active[i];
    if (t->killed || t->parent != nullptr || !match(*t)) continue;
    Kill(t, complete);
    ++n;
  }
  return n;
}

}  // namespace engine::detail
