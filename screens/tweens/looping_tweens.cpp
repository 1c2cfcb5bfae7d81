/*
 * Drives three looping effects on an element's own transform: a shake and a spin about z, and a
 * pulse in scale. Each starting method first kills the tweens of the transform and then builds its
 * loop with that transform as target, which is how a later kill finds it again. Start begins the
 * effect if autoStart is set, and OnDisable ends it. Because the kill goes by transform, two of
 * these effects on one element end each other.
 */
#include "screens/tweens/looping_tweens.h"

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(TweenShake)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(angle, duration, delay, ease, loop, autoStart))
    .Method("DoShake", &TweenShake::DoShake)
    .Method("StopShake", &TweenShake::StopShake);
ENGINE_REGISTER(TweenRotation)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(duration, autoStart, angle, delay, ease, loop))
    .Method("DoRotation", &TweenRotation::DoRotation);
ENGINE_REGISTER(TweenScaleAuto)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(startValue, endValue, durationStart, durationEnd, delay, easeStart, easeEnd,
                          autoStart, angle, loop))
    .Method("DoRotation", &TweenScaleAuto::DoRotation)
    .Method("StopScaling", &TweenScaleAuto::StopScaling);

namespace {

// The element's tweens all target its transform, so killing by the object stops exactly them.
void KillTweensOf(engine::Behaviour& owner) { engine::Tweens::Kill(owner.transform()); }

}  // namespace

// ---- TweenShake

void TweenShake::DoShake() {
  KillTweensOf(*this);
  engine::Transform* t = transform();
  // The first swing starts from one side, so it covers the full range like the others: with angle
  // 10, from -10 to +10.
  t->SetLocalEulerAngles(engine::Vector3(0.f, 0.f, -angle));
  engine::TweenSequence burst = engine::Tweens::Sequence();
  burst.Append(engine::Tweens::LocalRotate(t, engine::Vector3(0.f, 0.f, angle), duration).SetEase(ease));
  burst.Append(engine::Tweens::LocalRotate(t, engine::Vector3(0.f, 0.f, -angle), duration).SetEase(ease));
  // One pass goes to +angle and back, so it ends where it began and a reversed Yoyo pass joins
  // without a jump. With loop 2 and duration 0.1 the burst is 4 swings, 0.4 seconds.
  burst.SetLoops(loop, engine::LoopType::Yoyo);
  engine::TweenSequence cycle = engine::Tweens::Sequence();
  cycle.Append(burst);
  // From -angle to upright is half the way of a swing, so half the duration keeps the same pace.
  cycle.Append(engine::Tweens::LocalRotate(t, engine::Vector3(0.f, 0.f, 0.f), duration / 2.f).SetEase(ease));
  cycle.AppendInterval(delay);
  // The target goes on the outer sequence, which runs until killed, so that KillTweensOf can end
  // the whole cycle.
  cycle.SetLoops(-1).SetTarget(transform());
}

void TweenShake::StopShake() {
  KillTweensOf(*this);
  // Comes after the kill, or a running tween could write its own angle over this one.
  transform()->SetLocalEulerAngles(engine::Vector3(0.f, 0.f, 0.f));
}

void TweenShake::Start() {
  if (autoStart) DoShake();
}

void TweenShake::OnDisable() { KillTweensOf(*this); }

// ---- TweenRotation

void TweenRotation::DoRotation() {
  KillTweensOf(*this);
  // A plain rotation to 360 degrees would be no turn at all, hence the relative, beyond-360 mode.
  // Linear easing keeps the speed even where one turn meets the next.
  engine::Tweens::LocalRotate(transform(), engine::Vector3(0.f, 0.f, 360.f), duration,
                              engine::RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetTarget(transform());
}

void TweenRotation::Start() {
  if (autoStart) DoRotation();
}

void TweenRotation::OnDisable() { KillTweensOf(*this); }

// ---- TweenScaleAuto

void TweenScaleAuto::DoRotation() {
  // Also runs at the end of each pulse, so the delay comes before every pulse and not just the
  // first.
  KillTweensOf(*this);
  engine::Tweens::Scale(transform(), endValue, durationStart)
      .SetDelay(delay)
      .SetEase(easeStart)
      .SetTarget(transform())
      .OnComplete([this] {
        // The callbacks hold a bare this, which is why OnDisable has to kill the chain.
        engine::Tweens::Scale(transform(), startValue, durationEnd)
            .SetEase(easeEnd)
            .SetTarget(transform())
            .OnComplete([this] { DoRotation(); });
      });
}

void TweenScaleAuto::StopScaling() {
  KillTweensOf(*this);
  // The rest size is 1 whatever startValue says.
  transform()->SetLocalScale(engine::Vector3::one());
}

void TweenScaleAuto::Start() {
  if (autoStart) DoRotation();
}

void TweenScaleAuto::OnDisable() { KillTweensOf(*this); }

}  // namespace screens
