#pragma once

// Internals of the tween facility: the tween object, its timeline and the manager that owns
// every tween. Game code uses tween.h and tweens.h.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/tween/tween.h"

namespace engine::detail {

class SequenceTween;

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
  double elapsed = 0.0;   // delay included
  double position = 0.0;  // delay excluded, all loops
  int completedLoops = 0;

  virtual bool IsSequence() const { return false; }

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
  static T Mix(const T& a, const T& b, float t) { return a * (1.f - t) + b * t; }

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
    float e = Eased(f);
    T v = Mix(start_, end_, e);
    if (loopType == LoopType::Incremental && loop > 0) v = v + (end_ - start_) * static_cast<float>(loop);
    Write(v);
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
