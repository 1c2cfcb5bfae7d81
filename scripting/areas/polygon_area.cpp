/*
 * Areas shaped by a polygon collider, and areas composed of other areas. The polygon passes its
 * questions to its collider. The composite loops over its members and combines their answers by a
 * different rule for each question. Since members can be composites too, each is checked with
 * Refused before it is asked anything that could recurse, and Refused walks the member lists to
 * find a way back.
 */
#include "scripting/areas/polygon_area.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(PolygonArea).Base<BaseArea>().Fields(ENGINE_FIELDS(polygonCollider));
ENGINE_REGISTER(CompositeArea).Base<BaseArea>().Fields(ENGINE_FIELDS(areas));
engine::Vector3 PolygonArea::Center() const { return Require(polygonCollider, *this).bounds().center; }

engine::Collider2D* PolygonArea::Collider() const { return polygonCollider.get(); }

bool PolygonArea::Intersect(BaseArea* otherArea) {
  // A missing other area or collider gives false before the own collider is required.
  engine::Collider2D* other = otherArea != nullptr ? otherArea->Collider() : nullptr;
  return other != nullptr && Require(polygonCollider, *this).IsTouching(other);
}

bool PolygonArea::ContainsWorldSpace(engine::Vector2 position) {
  return Require(polygonCollider, *this).OverlapPoint(position);
}

bool PolygonArea::ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) {
  return Require(polygonCollider, *this).OverlapPoint(ScreenToPlane(screenPos, renderCamera));
}

void PolygonArea::Occupy(engine::Vector2) { SetActive(false); }

namespace {

// Whether `target` can be reached from `from` through the members of composites. Reads only the
// member lists, so a check never runs an area's own code.
bool Reaches(const BaseArea& from, const CompositeArea& target) {
  // The buffers keep their capacity between calls, so repeated checks seldom allocate. Sharing
  // them works because the walk never calls back into Reaches; a call from inside the loop would
  // clear them midway.
  static thread_local std::vector<const CompositeArea*> pending;
  static thread_local std::vector<const CompositeArea*> seen;
  pending.clear();
  seen.clear();
  if (const auto* start = dynamic_cast<const CompositeArea*>(&from)) pending.push_back(start);
  while (!pending.empty()) {
    const CompositeArea* c = pending.back();
    pending.pop_back();
    if (c == &target) return true;
    // Stops loops that do not pass through the target. If A holds B, and B and C hold each other,
    // the walk from B looking for A visits B and C once each and ends with false. B then refuses C
    // when it is asked itself.
    if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    seen.push_back(c);
    for (const auto& ref : c->areas)
      if (const auto* member = dynamic_cast<const CompositeArea*>(ref.get())) pending.push_back(member);
  }
  return false;
}

}  // namespace

bool CompositeArea::Refused(const BaseArea& member) const {
  if (!Reaches(member, *this)) return false;
  // One flag serves the whole area, so a second looping member is refused as well but not logged.
  // It is mutable because const queries such as Center() also report.
  if (!cycleReported_) {
    cycleReported_ = true;
    engine::Log::Error("CompositeArea on \"" + name() + "\": areas lead back to the area itself through \"" +
                       member.name() + "\"; that member is refused and holds nothing");
  }
  return true;
}

// Does no range check: callers pass an index below areas.size(). An empty entry throws, so a
// broken list is not mistaken for a smaller one.
BaseArea& CompositeArea::Member(size_t index) const {
  BaseArea* member = areas[index].get();
  if (member == nullptr) throw MissingReference(*this, "areas");
  return *member;
}

// Each direct member weighs the same, and a nested composite counts once however many areas it
// holds. Centres (0, 0) and (4, 2) give (2, 1).
engine::Vector3 CompositeArea::Center() const {
  engine::Vector3 sum;
  int counted = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    const BaseArea& member = Member(i);
    if (Refused(member)) continue;
    sum = sum + member.Center();
    ++counted;
  }
  // Also covers a list whose members were all refused, and avoids dividing by zero.
  if (counted == 0) return transform()->position();
  return sum / static_cast<float>(counted);
}

engine::Collider2D* CompositeArea::Collider() const {
  if (areas.empty()) return nullptr;
  const BaseArea& first = Member(0);
  // Later members are not tried, so a refused first member leaves the composite without a
  // collider.
  return Refused(first) ? nullptr : first.Collider();
}

bool CompositeArea::Intersect(BaseArea* otherArea) {
  for (size_t i = 0; i < areas.size(); ++i) {
    BaseArea& member = Member(i);
    if (!Refused(member) && member.Intersect(otherArea)) return true;
  }
  return false;
}

bool CompositeArea::ContainsWorldSpace(engine::Vector2 position) {
  for (size_t i = 0; i < areas.size(); ++i) {
    BaseArea& member = Member(i);
    // Refused has to come before the member's own test, because that call is the one that would
    // recurse.
    if (member.Active() && !Refused(member) && member.ContainsWorldSpace(position)) return true;
  }
  return false;
}

bool CompositeArea::ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) {
  for (size_t i = 0; i < areas.size(); ++i) {
    BaseArea& member = Member(i);
    // A refused member fails the whole test here, since every member has to contain the point.
    if (Refused(member) || !member.ContainsScreenPosition(screenPos, renderCamera)) return false;
  }
  return true;
}

void CompositeArea::Occupy(engine::Vector2 position) {
  // A copy: an occupied member may be switched off or rearranged by the members' own reactions.
  const std::vector<engine::Ref<BaseArea>> members = areas;
  for (const auto& ref : members) {
    BaseArea* member = ref.get();
    // An empty entry stops the loop with an error, but members before it may already have been
    // occupied.
    if (member == nullptr) throw MissingReference(*this, "areas");
    if (!Refused(*member) && member->ContainsWorldSpace(position)) member->Occupy(position);
  }
}

}  // namespace scripting
