/*
 * Small independent components that shape lines, positions, rotations, bones and scale from the
 * current scene. The rope line, the movement limit and the fixed rotation do their work in each
 * Update, while the bone follower writes from the skeleton animation's UpdateLocal event. The
 * screen scale is set once in Start, and the border outline is built only when its method is
 * called. They share no state with each other.
 */
#include "level_objects/utilities/object_constraints.h"

#include <cmath>
#include <numbers>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/render/screen.h"
#include "level_objects/order/content_check.h"

namespace level_objects {

ENGINE_REGISTER(WavyLine).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(startPoint, endPoint, segments,
                                                                         sagFactor));
ENGINE_REGISTER(ObjectMovementLimit)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(go, upperPositionLimit, lowerPositionLimit, rightPositionLimit, leftPositionLimit));
ENGINE_REGISTER(FixedWorldRotation).Base<engine::Behaviour>();
ENGINE_REGISTER(IKSpine)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, ikBoneName, target))
    .Method("SetIKActive", &IKSpine::SetIKActive);
ENGINE_REGISTER(ScreenSizeScaler).Base<engine::Behaviour>();
ENGINE_REGISTER(SpriteBorderHint)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(lineRenderer, polygonCollider))
    .Method("SetUpLineRenderer", &SpriteBorderHint::SetUpLineRenderer);
ENGINE_REGISTER(CountBtn).Base<engine::Behaviour>();
ENGINE_REGISTER(FoldoutAllWhenQuitGame).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(go));
ENGINE_REGISTER(DebugLog).Base<engine::Behaviour>().Method("Log", &DebugLog::Log);

// ---- WavyLine

void WavyLine::Start() {
  lr = GetComponent<engine::LineRenderer>();
  // Both ends are points of the line, so 20 segments need 21 positions.
  if (engine::LineRenderer* line = Needed(lr, *this)) line->SetPositionCount(segments + 1);
  (void)Needed(startPoint, *this), (void)Needed(endPoint, *this);
}

void WavyLine::Update() {
  engine::LineRenderer* line = lr.get();
  const engine::Transform* from = startPoint.get();
  const engine::Transform* to = endPoint.get();
  // A segment count of zero or less stops here, which also keeps the division by segments below
  // from dividing by zero.
  if (line == nullptr || from == nullptr || to == nullptr || segments <= 0) return;
  // Follows a change of segments at run time, so that the last index written below exists.
  if (line->positionCount() != segments + 1) line->SetPositionCount(segments + 1);
  const engine::Vector3 a = from->position();
  const engine::Vector3 b = to->position();
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    // The sine is about 0 at both ends and -1 halfway, so the line meets both points and hangs
    // lowest in the middle. With sagFactor 1.5 and 20 segments, point 10 (t = 0.5) lies 1.5 units
    // below the straight line.
    const float sag = std::sin(-std::numbers::pi_v<float> * t) * sagFactor;
    line->SetPosition(i, a + (b - a) * t + engine::Vector3(0.f, sag, 0.f));
  }
}

// ---- ObjectMovementLimit

void ObjectMovementLimit::Update() {
  engine::Transform* t = go.get();
  if (t == nullptr) return;
  engine::Vector3 p = t->position();
  const engine::Vector3 before = p;
  // With right 5 and left -5, an x of 7 becomes 5. With the limits crossed, right 1 and left 3, an
  // x of 2 goes to 1 and then to 3.
  if (p.x > rightPositionLimit) p.x = rightPositionLimit;
  if (p.x < leftPositionLimit) p.x = leftPositionLimit;
  if (p.y > upperPositionLimit) p.y = upperPositionLimit;
  if (p.y < lowerPositionLimit) p.y = lowerPositionLimit;
  // Writes only when x or y was clamped, so an object within its limits is not touched. z keeps
  // its value.
  if (p.x != before.x || p.y != before.y) t->SetPosition(p);
}

// ---- FixedWorldRotation

void FixedWorldRotation::OnEnable() { target = transform()->eulerAngles(); }

// The angles are taken again at each enable, so disabling, turning and enabling the object adopts
// the new rotation.
void FixedWorldRotation::Update() { transform()->SetRotation(engine::Quaternion::Euler(target)); }

// ---- IKSpine

void IKSpine::Start() {
  engine::SkeletonAnimation* animation = Needed(skeletonAnimation, *this);
  if (animation == nullptr) return;
  skeletonTrans = animation->transform();
  engine::Skeleton* skeleton = animation->skeleton();
  // The bone is looked up once and kept as a raw pointer, so it is good only for the skeleton
  // stored beside it.
  targetBone = skeleton != nullptr ? skeleton->FindBone(ikBoneName) : nullptr;
  boneOf_ = skeleton;
  if (targetBone == nullptr)
    engine::Log::Error("IKSpine on \"" + name() + "\": the skeleton has no bone \"" + ikBoneName + "\"");
}

void IKSpine::OnEnable() {
  if (engine::SkeletonAnimation* animation = skeletonAnimation.get())
    whileEnabled().Listen(animation->UpdateLocal, this, &IKSpine::UpdateLocal);
}

void IKSpine::UpdateLocal(engine::BaseSkeletonAnimation* animation) {
  // The skeleton is compared before the bone is touched, because the pointer belongs to the
  // skeleton seen in Start. It also covers an event that arrives before Start has found the bone.
  if (!active || targetBone == nullptr || animation->skeleton() != boneOf_) return;
  const engine::Transform* follow = target.get();
  const engine::Transform* space = skeletonTrans.get();
  if (follow == nullptr || space == nullptr) return;
  // The bone's x and y are set in the skeleton object's local space, so the target's world
  // position is converted first. Its depth is dropped.
  const engine::Vector3 local = space->InverseTransformPoint(follow->position());
  targetBone->x = local.x;
  targetBone->y = local.y;
}

// ---- ScreenSizeScaler

float ScreenSizeScaler::FactorFor(float ratio) {
  // 2400 x 1080 gives about 2.22 and so 1.15, while exactly 2 already counts as wide. Ratios that
  // fit no range, such as 1.5, get sizeDefault.
  if (ratio < 1.35f) return size4_3;
  if (ratio >= 2.f && ratio <= 2.35f) return size21_9;
  if (ratio >= 1.75f && ratio < 2.f) return size16_9;
  return sizeDefault;
}

void ScreenSizeScaler::Start() {
  const int h = engine::Screen::height();
  if (h <= 0) return;
  const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(h);
  // Replaces the local scale instead of multiplying it, so the scale the object was placed with
  // does not count.
  transform()->SetLocalScale(initialScale() * FactorFor(ratio));
}

// ---- SpriteBorderHint

void SpriteBorderHint::SetUpLineRenderer() {
  engine::LineRenderer* line = Needed(lineRenderer, *this);
  const engine::PolygonCollider2D* polygon = Needed(polygonCollider, *this);
  if (line == nullptr || polygon == nullptr) return;
  // The points are read as local to this component's own transform and written as world positions,
  // which is why world space is switched on below. The outline is a snapshot: after the object
  // moves, it stays put until this is called again.
  const std::vector<engine::Vector2>& points = polygon->points();
  line->SetPositionCount(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i)
    line->SetPosition(static_cast<int>(i),
                      transform()->TransformPoint(engine::Vector3(points[i].x, points[i].y, 0.f)));
  // Joins the last point to the first, so the first need not be repeated.
  line->SetLoop(true);
  line->SetUseWorldSpace(true);
}

// ---- DebugLog

void DebugLog::Log(std::string message) { engine::Log::Info(message); }

}  // namespace level_objects
