/*
 * Builds tweens that move, turn, scale, fade or recolour objects, and offers calls to kill,
 * complete, pause or count them by key. A Tweens factory checks its object, wraps it in a small
 * tween class, and passes that through Make to the TweenManager, which takes ownership and returns
 * a handle. Value tweens supply just Read and Write for one property, while rotations and paths
 * derive from TweenBase directly and do their own Startup and Render. Startup must run before
 * Render, because it captures the start state and turns a speed into a duration. The bulk calls at
 * the end work on the manager's shared list of active tweens.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/render/renderer.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_core.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

using detail::TweenBase;
using detail::TweenManager;
using detail::TweenTarget;
using detail::ValueTween;

// Selects the getter and setter pair in ReadProp and WriteProp, so one tween class serves all
// three properties. A new value needs a case in both switches and in VectorTween::FastForm, whose
// last branch takes anything unmatched as LocalScale.
enum class VectorProp { Position, LocalPosition, LocalScale };

Vector3 ReadProp(const Transform* t, VectorProp p) {
  switch (p) {
    case VectorProp::Position:
      return t->position();
    case VectorProp::LocalPosition:
      return t->localPosition();
    case VectorProp::LocalScale:
      return t->localScale();
  }
  // Reached only by a value outside the enum, which then reads as a default vector.
  return {};
}

void WriteProp(Transform* t, VectorProp p, const Vector3& v) {
  switch (p) {
    case VectorProp::Position:
      t->SetPosition(v);
      break;
    case VectorProp::LocalPosition:
      t->SetLocalPosition(v);
      break;
    case VectorProp::LocalScale:
      t->SetLocalScale(v);
      break;
  }
}

// Returns a reference into v, so callers can read or assign one component of a local copy. 0 is x,
// 1 is y, and any other number means z.
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

class VectorTween final : public ValueTween<Vector3> {
 public:
  VectorTween(Transform* t, VectorProp p) : transform_(t), prop_(p) {}

  // Describes the tween as plain data: which property to write, on which transform, between which
  // two values. start_ and end_ are copied here, so they must already hold their final values when
  // this is called.
  bool FastForm(detail::FastTween& f) const override {
    using W = detail::FastTween::Write;
    f.write = prop_ == VectorProp::Position        ? W::Position
              : prop_ == VectorProp::LocalPosition ? W::LocalPosition
                                                   : W::LocalScale;
    f.transform = transform_;
    f.start = start_;
    f.end = end_;
    return true;
  }

 protected:
  Vector3 Read() override { return ReadProp(transform_, prop_); }
  void Write(const Vector3& v) override { WriteProp(transform_, prop_, v); }

 private:
  Transform* transform_;
  VectorProp prop_;
};

// One axis of a vector; the other axes are read each step, so tweens of different axes combine.
class AxisTween final : public ValueTween<float> {
 public:
  AxisTween(Transform* t, VectorProp p, int axis) : transform_(t), prop_(p), axis_(axis) {}

 protected:
  float Read() override {
    Vector3 v = ReadProp(transform_, prop_);
    return Axis(v, axis_);
  }
  // With the position at (1, 2, 3), an x tween writing 5 stores (5, 2, 3). Caching the vector from
  // the start instead would undo what a y tween wrote in the meantime.
  void Write(const float& x) override {
    Vector3 v = ReadProp(transform_, prop_);
    Axis(v, axis_) = x;
    WriteProp(transform_, prop_, v);
  }

 private:
  Transform* transform_;
  VectorProp prop_;
  int axis_;
};

class AnchorTween final : public ValueTween<Vector2> {
 public:
  explicit AnchorTween(RectTransform* t) : transform_(t) {}

 protected:
  Vector2 Read() override { return transform_->anchoredPosition(); }
  void Write(const Vector2& v) override { transform_->SetAnchoredPosition(v); }

 private:
  RectTransform* transform_;
};

// Single-axis counterpart of AnchorTween. Write fetches the current anchored position first, so x
// and y tweens on the same RectTransform can run together; an axis other than 0 means y.
class AnchorAxisTween final : public ValueTween<float> {
 public:
  AnchorAxisTween(RectTransform* t, int axis) : transform_(t), axis_(axis) {}

 protected:
  float Read() override {
    Vector2 v = transform_->anchoredPosition();
    return axis_ == 0 ? v.x : v.y;
  }
  void Write(const float& x) override {
    Vector2 v = transform_->anchoredPosition();
    (axis_ == 0 ? v.x : v.y) = x;
    transform_->SetAnchoredPosition(v);
  }

 private:
  RectTransform* transform_;
  int axis_;
};

// Tweens a value reached through two callables. Either may be empty: without a getter the tween
// reads T{}, and without a setter writes are dropped.
template <typename T>
class FunctionTween final : public ValueTween<T> {
 public:
  using Setter = std::function<void(const T&)>;
  FunctionTween(std::function<T()> getter, Setter setter)
      : getter_(std::move(getter)), setter_(std::move(setter)) {}

 protected:
  T Read() override { return getter_ ? getter_() : T{}; }
  void Write(const T& v) override {
    if (setter_) setter_(v);
  }

 private:
  std::function<T()> getter_;
  Setter setter_;
};

// Float has its own specialization so that the setter is stored as a function taking float by
// value, the same type that Tweens::To accepts, rather than wrapped in one taking const float&.
template <>
class FunctionTween<float> final : public ValueTween<float> {
 public:
  FunctionTween(std::function<float()> getter, std::function<void(float)> setter)
      : getter_(std::move(getter)), setter_(std::move(setter)) {}

 protected:
  float Read() override { return getter_ ? getter_() : 0.f; }
  void Write(const float& v) override {
    if (setter_) setter_(v);
  }

 private:
  std::function<float()> getter_;
  std::function<void(float)> setter_;
};

// Fades a colour reached through callables while keeping its other channels. Write needs both: the
// getter supplies red, green and blue, and the setter stores the result, so if either is empty
// nothing is written.
class AlphaTween final : public ValueTween<float> {
 public:
  AlphaTween(std::function<Color()> getter, std::function<void(const Color&)> setter)
      : getter_(std::move(getter)), setter_(std::move(setter)) {}

 protected:
  float Read() override { return getter_ ? getter_().a : 0.f; }
  void Write(const float& a) override {
    if (!getter_ || !setter_) return;
    Color c = getter_();
    c.a = a;
    setter_(c);
  }

 private:
  std::function<Color()> getter_;
  std::function<void(const Color&)> setter_;
};

// The colour, or only the alpha, of a component with color() and SetColor().
template <typename O>
class ColorOfTween final : public ValueTween<Color> {
 public:
  explicit ColorOfTween(O* owner) : owner_(owner) {}

 protected:
  Color Read() override { return owner_->color(); }
  void Write(const Color& c) override { owner_->SetColor(c); }

 private:
  O* owner_;
};

template <typename O>
class AlphaOfTween final : public ValueTween<float> {
 public:
  explicit AlphaOfTween(O* owner) : owner_(owner) {}

 protected:
  float Read() override { return owner_->color().a; }
  // Fetches the colour anew on each write, so a change to red, green or blue made while the fade
  // runs is kept.
  void Write(const float& a) override {
    Color c = owner_->color();
    c.a = a;
    owner_->SetColor(c);
  }

 private:
  O* owner_;
};

class GroupAlphaTween final : public ValueTween<float> {
 public:
  explicit GroupAlphaTween(CanvasGroup* group) : group_(group) {}

 protected:
  float Read() override { return group_->alpha; }
  void Write(const float& a) override { group_->alpha = a; }

 private:
  CanvasGroup* group_;
};

// Rotates by interpolating Euler angles rather than quaternions, which lets a turn exceed 180
// degrees or go round several times.
class EulerTween final : public TweenBase {
 public:
  EulerTween(Transform* t, bool local, RotateMode mode, const Vector3& end)
      : transform_(t), local_(local), mode_(mode), endArg_(end) {}

 protected:
  bool Startup() override {
    q0_ = local_ ? transform_->localRotation() : transform_->rotation();
    e0_ = q0_.eulerAngles();
    // A relative tween treats the argument as an offset from the start angles; otherwise it is the
    // target itself.
    final_ = relative ? e0_ + endArg_ : endArg_;
    if (mode_ == RotateMode::Fast) {
      // Fast takes the shorter way round on each axis. From 350 to 10 degrees the delta is 20, so
      // e1_ becomes 370 and the turn passes through 360 instead of sweeping back through 180. A
      // relative 270 likewise becomes a turn of -90.
      e1_ = e0_ + Vector3(Mathf::DeltaAngle(e0_.x, final_.x), Mathf::DeltaAngle(e0_.y, final_.y),
                          Mathf::DeltaAngle(e0_.z, final_.z));
    } else {
      // The angles are used as given, so going from 0 to 720 makes two full turns.
      e1_ = final_;
    }
    // Until here duration holds a speed in degrees per second; from here on it holds seconds. The
    // axis with the largest change sets the time: changes of 30, 180 and 0 at speed 90 take 2
    // seconds. A speed of zero gives a duration of zero and avoids the division.
    if (speedBased) {
      Vector3 d = e1_ - e0_;
      float far = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
      duration = duration > 0.f ? far / duration : 0.f;
    }
    return true;
  }
  void Render(double, double pos, bool) override {
    int loop;
    float f;
    LoopPoint(pos, loop, f);
    float e = Eased(f);
    // Incremental loops after the first continue from where the previous one ended. They must skip
    // the exact end poses below, since q0_ at e == 0 would throw the object back to its very first
    // rotation.
    bool increment = loopType == LoopType::Incremental && loop > 0;
    Quaternion q;
    if (!increment && e == 0.f) {
      // Uses the captured quaternion itself, so the start pose does not go through a conversion to
      // angles and back.
      q = q0_;
    } else if (!increment && e == 1.f) {
      q = Quaternion::Euler(final_);  // exactly the angles asked for, not start + a detour
    } else {
      // Whole loops already done count as full turns: with loop 2 and e 0.5, k is 2.5, two and a
      // half times the change from e0_ to e1_. Without increment, k is just e, and an overshooting
      // ease may take it below 0 or above 1.
      float k = increment ? static_cast<float>(loop) + e : e;
      q = Quaternion::Euler(e0_ + (e1_ - e0_) * k);
    }
    if (local_)
      transform_->SetLocalRotation(q);
    else
      transform_->SetRotation(q);
  }

 private:
  Transform* transform_;
  bool local_;
  RotateMode mode_;
  // The angles passed by the caller, absolute or an offset depending on relative, which is not
  // looked at until Startup.
  Vector3 endArg_;
  Quaternion q0_;
  // e0_ and e1_ are the ends of the interpolation, final_ the angles asked for. They differ in
  // Fast mode: from 350 to 10, e1_ is 370 while final_ stays 10.
  Vector3 e0_, e1_, final_;
};

// Turns along a single arc between two orientations, so unlike EulerTween it has no notion of
// several full turns.
class QuaternionTween final : public TweenBase {
 public:
  QuaternionTween(Transform* t, bool local, const Quaternion& end)
      : transform_(t), local_(local), endArg_(end) {}

 protected:
  bool Startup() override {
    q0_ = local_ ? transform_->localRotation() : transform_->rotation();
    // A relative end is composed by multiplication, not addition. The order matters because
    // quaternion products do not commute: endArg_ stands on the right of the start rotation.
    q1_ = relative ? q0_ * endArg_ : endArg_;
    // With speedBased, duration comes in as a speed and leaves as a time, the angle between both
    // ends divided by that speed; zero speed gives zero time.
    if (speedBased) duration = duration > 0.f ? Quaternion::Angle(q0_, q1_) / duration : 0.f;
    return true;
  }
  void Render(double, double pos, bool) override {
    int loop;
    float f;
    LoopPoint(pos, loop, f);
    float e = Eased(f);
    // The ends return the stored rotations exactly, free of interpolation rounding. Between and
    // beyond them the unclamped slerp lets an ease that overshoots 1 swing past the target and
    // come back.
    Quaternion q = e == 0.f ? q0_ : e == 1.f ? q1_ : Quaternion::SlerpUnclamped(q0_, q1_, e);
    if (local_)
      transform_->SetLocalRotation(q);
    else
      transform_->SetRotation(q);
  }

 private:
  Transform* transform_;
  bool local_;
  Quaternion endArg_, q0_, q1_;
};

// Point on the curve piece from p1 to p2. At t = 0 the formula reduces to p1 and at t = 1 to p2,
// so the curve passes through its waypoints; p0 and p3 only shape the bend, the slope at p1 being
// half of p2 - p0.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

// Moves a transform in world space along a polyline. Startup flattens the path into samples_ with
// running lengths in lengths_, and Render looks up a point by distance, so with a linear ease the
// speed stays even however unevenly the waypoints lie.
class PathTween final : public TweenBase {
 public:
  // At least one sample per segment is kept, because resolution_ is a divisor in Startup and a
  // count of zero would also drop the inner waypoints.
  PathTween(Transform* t, std::vector<Vector3> points, PathType type, int resolution)
      : transform_(t), points_(std::move(points)), type_(type), resolution_(std::max(resolution, 1)) {}

 protected:
  bool Startup() override {
    std::vector<Vector3> wp;
    wp.reserve(points_.size() + 1);
    // The path begins where the object stands when the tween starts, not when it was created. This
    // also guarantees one waypoint, so samples_ and lengths_ are not empty after Startup and
    // front() and back() are valid.
    wp.push_back(transform_->position());
    for (const Vector3& p : points_) {
      // A point on top of the previous one adds nothing (the first is often where it stands).
      if ((p - wp.back()).sqrMagnitude() > 1e-12f) wp.push_back(p);
    }
    samples_.clear();
    // Two waypoints or fewer have no bend to round off, so they take the straight branch whatever
    // the type.
    if (type_ == PathType::CatmullRom && wp.size() > 2) {
      size_t n = wp.size();
      for (size_t i = 0; i + 1 < n; ++i) {
        // The first and last segments lack an outer neighbour, so the end waypoint itself is used
        // twice.
        const Vector3& p0 = wp[i == 0 ? 0 : i - 1];
        const Vector3& p3 = wp[std::min(i + 2, n - 1)];
        // j stops short of t = 1, since that point equals t = 0 of the next segment; the last
        // waypoint is therefore added by hand after the loop. Three waypoints at resolution 10
        // give 2 * 10 + 1 = 21 samples.
        for (int j = 0; j < resolution_; ++j)
          samples_.push_back(CatmullRom(p0, wp[i], wp[i + 1], p3, static_cast<float>(j) / resolution_));
      }
      samples_.push_back(wp.back());
    } else {
      samples_ = wp;
    }
    // lengths_[i] is the distance travelled on reaching samples_[i], so both vectors keep the same
    // size and lengths_ never decreases, as the binary search in PointAt requires. Samples at x =
    // 0, 3 and 7 give 0, 3 and 7.
    lengths_.assign(samples_.size(), 0.f);
    for (size_t i = 1; i < samples_.size(); ++i)
      lengths_[i] = lengths_[i - 1] + Vector3::Distance(samples_[i - 1], samples_[i]);
    // The total path length divided by the speed; for a Catmull-Rom path that is the length of the
    // sampled polyline, not of the ideal curve.
    if (speedBased) duration = duration > 0.f ? lengths_.back() / duration : 0.f;
    return true;
  }
  void Render(double, double pos, bool) override {
    int loop;
    float f;
    LoopPoint(pos, loop, f);
    float e = std::clamp(Eased(f), 0.f, 1.f);  // a path has no before or after: overshoot pins to the ends
    Vector3 p = PointAt(e);
    // Each further loop is shifted by the whole displacement from start to end. A path from x = 0
    // to x = 10 adds 20 during loop 2; a closed path adds nothing and simply repeats.
    if (loopType == LoopType::Incremental && loop > 0)
      p += (samples_.back() - samples_.front()) * static_cast<float>(loop);
    transform_->SetPosition(p);
  }

 private:
  // Maps a fraction of the total length to a position. For lengths 0, 3 and 7 and e = 0.5, d is
  // 3.5, the search returns index 2, and k = (3.5 - 3) / 4 = 0.125 of the way from sample 1 to
  // sample 2.
  Vector3 PointAt(float e) const {
    if (e >= 1.f) return samples_.back();
    float total = lengths_.back();
    // A path of zero length, such as one with no points, stays at its only position.
    if (e <= 0.f || total <= 0.f) return samples_.front();
    float d = e * total;
    // Finds the first sample strictly beyond d. As lengths_[0] is 0 and d is positive, the index
    // is at least 1, which keeps the i - 1 below in range.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    size_t i = static_cast<size_t>(it - lengths_.begin());
    // Rounding in e * total can bring d up to the full length, and then no sample lies beyond it.
    if (i >= samples_.size()) return samples_.back();
    float segment = lengths_[i] - lengths_[i - 1];
    float k = segment > 0.f ? (d - lengths_[i - 1]) / segment : 1.f;
    return Vector3::LerpUnclamped(samples_[i - 1], samples_[i], k);
  }

  Transform* transform_;
  std::vector<Vector3> points_;
  PathType type_;
  int resolution_;
  std::vector<Vector3> samples_;
  std::vector<float> lengths_;
};

// Changes nothing when rendered; it exists for its timing and callbacks. Nothing() returns one in
// place of a tween without an object, and DelayedCall uses one as a timer.
class EmptyTween final : public TweenBase {
 protected:
  bool Startup() override { return true; }
  void Render(double, double, bool) override {}
};

// Binds the tweened object as both the subject and the target.
template <typename Tw, typename O>
TweenHandle Make(std::unique_ptr<Tw> tween, const O* object, float duration) {
  // Negative durations become 0. For a tween later made speedBased, this same number is read as
  // the speed.
  tween->duration = std::max(duration, 0.f);
  // Tweens built from callables pass null here and stay unbound, so KillKey and its relatives find
  // them only if a target is set elsewhere.
  if (object != nullptr) {
    tween->subject = TweenTarget::Of(object);
    tween->target = tween->subject;
  }
  return TweenManager::Add(std::move(tween));
}

// Stores the end value before Make, because Make gives the tween away and the pointer is empty
// afterwards.
template <typename V>
TweenHandle MakeValue(std::unique_ptr<ValueTween<V>> tween, const V& end, const Object* object,
                      float duration) {
  tween->endArg = end;
  return Make(std::move(tween), object, duration);
}

// A shortcut handed no object makes a tween that ends at once, so callers awaiting it go on.
bool Missing(const void* object, const char* what) {
  if (object != nullptr) return false;
  Log::ErrorF("Tweens::{}: no object to tween", what);
  return true;
}

// Callers get a real handle rather than an empty one, so they can chain settings and callbacks on
// it as usual.
TweenHandle Nothing() {
  auto t = std::make_unique<EmptyTween>();
  return TweenManager::Add(std::move(t));
}

// Common path of the single-axis factories. The null check has to come first because AxisTween
// dereferences the transform without testing it; what is the public name shown in the error.
TweenHandle MoveAxis(Transform* t, VectorProp p, int axis, float to, float duration, const char* what) {
  if (Missing(t, what)) return Nothing();
  return MakeValue<float>(std::make_unique<AxisTween>(t, p, axis), to, t, duration);
}

TweenHandle MoveVector(Transform* t, VectorProp p, const Vector3& to, float duration, const char* what) {
  if (Missing(t, what)) return Nothing();
  return MakeValue<Vector3>(std::make_unique<VectorTween>(t, p), to, t, duration);
}

}  // namespace

TweenHandle Tweens::Move(Transform* t, const Vector3& to, float d) {
  return MoveVector(t, VectorProp::Position, to, d, "Move");
}
TweenHandle Tweens::MoveX(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::Position, 0, to, d, "MoveX");
}
TweenHandle Tweens::MoveY(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::Position, 1, to, d, "MoveY");
}
TweenHandle Tweens::MoveZ(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::Position, 2, to, d, "MoveZ");
}
TweenHandle Tweens::LocalMove(Transform* t, const Vector3& to, float d) {
  return MoveVector(t, VectorProp::LocalPosition, to, d, "LocalMove");
}
TweenHandle Tweens::LocalMoveX(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::LocalPosition, 0, to, d, "LocalMoveX");
}
TweenHandle Tweens::LocalMoveY(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::LocalPosition, 1, to, d, "LocalMoveY");
}
TweenHandle Tweens::LocalMoveZ(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::LocalPosition, 2, to, d, "LocalMoveZ");
}

// Angles apply in world space here and relative to the parent in LocalRotate; the bool passed to
// EulerTween is the only difference.
TweenHandle Tweens::Rotate(Transform* t, const Vector3& euler, float d, RotateMode mode) {
  if (Missing(t, "Rotate")) return Nothing();
  return Make(std::make_unique<EulerTween>(t, false, mode, euler), t, d);
}
TweenHandle Tweens::LocalRotate(Transform* t, const Vector3& euler, float d, RotateMode mode) {
  if (Missing(t, "LocalRotate")) return Nothing();
  return Make(std::make_unique<EulerTween>(t, true, mode, euler), t, d);
}
TweenHandle Tweens::RotateQuaternion(Transform* t, const Quaternion& to, float d) {
  if (Missing(t, "RotateQuaternion")) return Nothing();
  return Make(std::make_unique<QuaternionTween>(t, false, to), t, d);
}
TweenHandle Tweens::LocalRotateQuaternion(Transform* t, const Quaternion& to, float d) {
  if (Missing(t, "LocalRotateQuaternion")) return Nothing();
  return Make(std::make_unique<QuaternionTween>(t, true, to), t, d);
}

TweenHandle Tweens::Scale(Transform* t, const Vector3& to, float d) {
  return MoveVector(t, VectorProp::LocalScale, to, d, "Scale");
}
// Equivalent to the vector overload with the same factor on all three axes.
TweenHandle Tweens::Scale(Transform* t, float uniform, float d) {
  return MoveVector(t, VectorProp::LocalScale, Vector3(uniform, uniform, uniform), d, "Scale");
}
TweenHandle Tweens::ScaleX(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::LocalScale, 0, to, d, "ScaleX");
}
TweenHandle Tweens::ScaleY(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::LocalScale, 1, to, d, "ScaleY");
}
TweenHandle Tweens::ScaleZ(Transform* t, float to, float d) {
  return MoveAxis(t, VectorProp::LocalScale, 2, to, d, "ScaleZ");
}

TweenHandle Tweens::AnchorPos(RectTransform* t, const Vector2& to, float d) {
  if (Missing(t, "AnchorPos")) return Nothing();
  return MakeValue<Vector2>(std::make_unique<AnchorTween>(t), to, t, d);
}
TweenHandle Tweens::AnchorPosX(RectTransform* t, float to, float d) {
  if (Missing(t, "AnchorPosX")) return Nothing();
  return MakeValue<float>(std::make_unique<AnchorAxisTween>(t, 0), to, t, d);
}
TweenHandle Tweens::AnchorPosY(RectTransform* t, float to, float d) {
  if (Missing(t, "AnchorPosY")) return Nothing();
  return MakeValue<float>(std::make_unique<AnchorAxisTween>(t, 1), to, t, d);
}

TweenHandle Tweens::Path(Transform* t, std::vector<Vector3> points, float d, PathType type, int resolution) {
  if (Missing(t, "Path")) return Nothing();
  // Logged but not refused: the tween still runs for its full duration, so completion callbacks
  // keep their timing.
  if (points.empty()) Log::Error("Tweens::Path: the path has no points; the object stays where it is");
  return Make(std::make_unique<PathTween>(t, std::move(points), type, resolution), t, d);
}

TweenHandle Tweens::Fade(SpriteRenderer* r, float endAlpha, float d) {
  if (Missing(r, "Fade")) return Nothing();
  return MakeValue<float>(std::make_unique<AlphaOfTween<SpriteRenderer>>(r), endAlpha, r, d);
}
TweenHandle Tweens::Fade(Graphic* g, float endAlpha, float d) {
  if (Missing(g, "Fade")) return Nothing();
  return MakeValue<float>(std::make_unique<AlphaOfTween<Graphic>>(g), endAlpha, g, d);
}
TweenHandle Tweens::Fade(CanvasGroup* g, float endAlpha, float d) {
  if (Missing(g, "Fade")) return Nothing();
  return MakeValue<float>(std::make_unique<GroupAlphaTween>(g), endAlpha, g, d);
}
// Inside Tweens the name Color means this function, so the colour type has to be written with its
// full namespace.
TweenHandle Tweens::Color(SpriteRenderer* r, const ::engine::Color& to, float d) {
  if (Missing(r, "Color")) return Nothing();
  return MakeValue<::engine::Color>(std::make_unique<ColorOfTween<SpriteRenderer>>(r), to, r, d);
}
TweenHandle Tweens::Color(Graphic* g, const ::engine::Color& to, float d) {
  if (Missing(g, "Color")) return Nothing();
  return MakeValue<::engine::Color>(std::make_unique<ColorOfTween<Graphic>>(g), to, g, d);
}

// A null object is passed because the tween cannot know whose value the callables reach. Whatever
// they capture must stay valid as long as the tween can still call them.
TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float d) {
  return MakeValue<float>(std::make_unique<FunctionTween<float>>(std::move(getter), std::move(setter)), end,
                          nullptr, d);
}
TweenHandle Tweens::To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                       const Vector2& end, float d) {
  return MakeValue<Vector2>(std::make_unique<FunctionTween<Vector2>>(std::move(getter), std::move(setter)),
                            end, nullptr, d);
}
TweenHandle Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                       const Vector3& end, float d) {
  return MakeValue<Vector3>(std::make_unique<FunctionTween<Vector3>>(std::move(getter), std::move(setter)),
                            end, nullptr, d);
}
TweenHandle Tweens::To(std::function<::engine::Color()> getter,
                       std::function<void(const ::engine::Color&)> setter, const ::engine::Color& end,
                       float d) {
  return MakeValue<::engine::Color>(
      std::make_unique<FunctionTween<::engine::Color>>(std::move(getter), std::move(setter)), end, nullptr,
      d);
}
TweenHandle Tweens::ToAlpha(std::function<::engine::Color()> getter,
                            std::function<void(const ::engine::Color&)> setter, float endAlpha, float d) {
  return MakeValue<float>(std::make_unique<AlphaTween>(std::move(getter), std::move(setter)), endAlpha,
                          nullptr, d);
}

// The wait is the delay of an empty tween, and the callback is its completion. With
// ignoreTimeScale set, the delay is counted in unscaled time.
TweenHandle Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  TweenHandle h = Nothing();
  h.SetDelay(delay).SetUpdate(ignoreTimeScale).OnComplete(std::move(callback));
  return h;
}

TweenSequence Tweens::Sequence() { return TweenManager::AddSequence(); }

int Tweens::KillKey(const void* key, bool complete) {
  // A null key matches nothing, rather than the tweens that have no target.
  if (key == nullptr) return 0;
  return TweenManager::KillWhere([key](const TweenBase& t) { return t.target.key == key; }, complete);
}

int Tweens::KillById(std::string_view id, bool complete) {
  if (id.empty()) return 0;  // not "every tween without an id"
  return TweenManager::KillWhere([id](const TweenBase& t) { return t.id == id; }, complete);
}

int Tweens::KillAll(bool complete) {
  return TweenManager::KillWhere([](const TweenBase&) { return true; }, complete);
}

// Finishes the tweens bound to key and returns how many. Tweens inside a sequence are passed over,
// since their parent drives them, as are those already killed or complete.
int Tweens::CompleteKey(const void* key) {
  if (key == nullptr) return 0;
  auto& active = TweenManager::Active();
  int n = 0;
  // Completing a tween may run a callback that starts new ones. Indexing stays valid if the list
  // grows, where iterators might not, and the count fixed up front leaves the newcomers alone. The
  // list must not shrink during this loop.
  for (size_t i = 0, count = active.size(); i < count; ++i) {
    TweenBase* t = active[i];
    if (t->killed || t->parent != nullptr || t->complete || t->target.key != key) continue;
    TweenManager::Complete(t);
    ++n;
  }
  return n;
}

// Pauses or resumes the tweens bound to key, skipping those inside a sequence. The range loop
// relies on Demote neither adding to nor removing from the active list.
int Tweens::PauseKey(const void* key, bool pause) {
  if (key == nullptr) return 0;
  int n = 0;
  for (TweenBase* t : TweenManager::Active()) {
    if (t->killed || t->parent != nullptr || t->target.key != key) continue;
    TweenManager::Demote(t);
    // Resuming does not restart a completed tween, yet it is still included in the returned count.
    if (pause)
      t->playing = false;
    else if (!t->complete)
      t->playing = true;
    ++n;
  }
  return n;
}

// Counts paused tweens too, and completed ones that have not been killed, so the result can be
// higher than what CompleteKey would return for the same key.
int Tweens::CountKey(const void* key) {
  if (key == nullptr) return 0;
  int n = 0;
  for (TweenBase* t : TweenManager::Active())
    if (!t->killed && t->parent == nullptr && t->target.key == key) ++n;
  return n;
}

int Tweens::ActiveCount() { return TweenManager::ActiveCount(); }

void Tweens::Update(float scaledDelta, float unscaledDelta) {
  TweenManager::Update(scaledDelta, unscaledDelta);
}

void Tweens::Reset() { TweenManager::Reset(); }

}  // namespace engine
