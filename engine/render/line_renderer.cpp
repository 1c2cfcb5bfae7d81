/*
 * Stores the points of lines and trails and works out the boxes that enclose them. A line's points
 * are set by its callers, while a trail mostly gathers its own as its object moves. Trails join a
 * shared list on construction and leave it on destruction; a frame hook walks that list and calls
 * Advance, which ages the points, drops the expired ones and then may add a new one.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/phase_list.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(LineRenderer)
    .Base<Renderer>()
    .Fields(ENGINE_FIELDS(positions))
    .Field("startWidth", &LineRenderer::startWidthField)
    .Field("endWidth", &LineRenderer::endWidthField)
    .Fields(ENGINE_FIELDS(widthMultiplier))
    .Field("startColor", &LineRenderer::startColorField)
    .Field("endColor", &LineRenderer::endColorField)
    .Field("loop", &LineRenderer::loopField)
    .Field("useWorldSpace", &LineRenderer::useWorldSpaceField)
    .Fields(ENGINE_FIELDS(numCapVertices, numCornerVertices));
ENGINE_REGISTER(TrailRenderer)
    .Base<Renderer>()
    .Field("time", &TrailRenderer::timeField)
    .Field("emitting", &TrailRenderer::emittingField)
    .Fields(ENGINE_FIELDS(minVertexDistance, startWidth, endWidth, startColor, endColor, autodestruct))
    .Method("Clear", &TrailRenderer::Clear)
    .Method("SetEmitting", &TrailRenderer::SetEmitting);
namespace {

// Trails are components, not behaviours: they join the walk when created and leave when freed.
}  // namespace

// Lets the list keep its slot number inside the trail itself. The key is 0 for every trail, so it
// ranks none before another.
struct TrailSlots {
  static int& Slot(TrailRenderer* t, int) { return t->trailSlot_; }
  static int Key(TrailRenderer*) { return 0; }
};

namespace {

// Never destroyed: trails freed by other statics' destructors at exit still leave it.
PhaseList<TrailRenderer, TrailSlots>& Trails() {
  static auto& list = *new PhaseList<TrailRenderer, TrailSlots>();
  return list;
}

// This runs during static initialization; Trails() creates the list on its first call, so it
// exists by the time the hook asks for its flag.
const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::Trails, [] { Trails().ForEach([](TrailRenderer* t) { t->Advance(Time::deltaTime()); }); },
      Trails().HasMembers());
  return true;
}();

}  // namespace

// Growing appends points at the origin and shrinking drops them from the end: going from 3 to 5
// keeps the three and adds two zeros. A negative count is logged and empties the line.
void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Error("LineRenderer.positionCount: " + std::to_string(count) + " is negative");
    count = 0;
  }
  positions.resize(static_cast<size_t>(count), Vector3::zero());
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) +
               " is out of bounds (positionCount " + std::to_string(positionCount()) + ")");
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

// Unlike SetPosition, a bad index is not logged; it just reads as zero.
Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return positions[static_cast<size_t>(index)];
}

// The box is in whichever space the positions use. It starts at the first point, so the origin is
// not drawn in by accident. The larger end width pads x and y but not z: widths 0.2 and 0.5 with
// multiplier 2 pass 1.0 to Expand.
Bounds LineRenderer::PointBox() const {
  if (positions.empty()) return Bounds();
  Bounds b(positions.front(), Vector3::zero());
  for (auto& p : positions) b.Encapsulate(p);
  float w = std::max(startWidthField, endWidthField) * widthMultiplier;
  b.Expand(Vector3(w, w, 0.f));
  return b;
}

// World-space points do not follow the transform, so they get a default box here.
Bounds LineRenderer::localBounds() const { return useWorldSpaceField ? Bounds() : PointBox(); }

Bounds LineRenderer::bounds() const {
  if (useWorldSpaceField) {
    Bounds b = PointBox();
    // Without points the box is centred on the object.
    if (positions.empty() && gameObject()) b.center = transform()->position();
    return b;
  }
  return ToWorld(PointBox());
}

TrailRenderer::TrailRenderer() {
  (void)kHooks;
  Trails().Insert(this);
}

TrailRenderer::~TrailRenderer() { Trails().Remove(this); }

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return points_[static_cast<size_t>(index)].position;
}

std::vector<Vector3> TrailRenderer::GetPositions() const {
  std::vector<Vector3> out;
  for (auto& p : points_) out.push_back(p.position);
  return out;
}

// Skips the emitting and spacing checks and leaves lastEmitted_ alone, so the next automatic point
// is still spaced from the last automatic one.
void TrailRenderer::AddPosition(const Vector3& p) { points_.push_back({p, 0.0}); }

void TrailRenderer::Advance(float deltaTime) {
  // While the object is inactive its points do not age either, so the trail resumes as it was.
  if (IsDestroyPending() || !gameObject() || !gameObject()->activeInHierarchy()) return;
  for (auto& p : points_) p.age += deltaTime;
  // Expiry comes before the emitting check, so a trail that stopped emitting still fades out. With
  // a time of 0.5 and frames of 0.2, a point survives ages 0.2 and 0.4 and goes at 0.6.
  std::erase_if(points_, [this](const Point& p) { return p.age > timeField; });
  if (!emittingField || !enabledField) return;
  Vector3 here = transform()->position();
  // A still object adds nothing, even once its old points have aged out.
  if (!hasEmitted_ || Vector3::Distance(lastEmitted_, here) >= minVertexDistance) {
    // Added after the ageing pass, so a new point ends its first frame at age 0.
    points_.push_back({here, 0.0});
    lastEmitted_ = here;
    hasEmitted_ = true;
  }
}

Bounds TrailRenderer::bounds() const {
  if (points_.empty())
    return Bounds(gameObject() ? transform()->position() : Vector3::zero(), Vector3::zero());
  Bounds b(points_.front().position, Vector3::zero());
  for (auto& p : points_) b.Encapsulate(p.position);
  float w = std::max(startWidth, endWidth);
  b.Expand(Vector3(w, w, 0.f));
  return b;
}

}  // namespace engine
