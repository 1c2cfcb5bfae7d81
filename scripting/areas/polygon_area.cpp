#include "scripting/areas/polygon_area.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(PolygonArea).Base<BaseArea>().Fields(ENGINE_FIELDS(polygonCollider));
ENGINE_REGISTER(CompositeArea).Base<BaseArea>().Fields(ENGINE_FIELDS(areas));
engine::Vector3 PolygonArea::Center() const { return Require(polygonCollider, *this).bounds().center; }

engine::Collider2D* PolygonArea::Collider() const { return polygonCollider.get(); }

bool PolygonArea::Intersect(BaseArea* otherArea) {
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

BaseArea& CompositeArea::Member(size_t index) const {
  BaseArea* member = areas[index].get();
  if (member == nullptr) throw MissingReference(*this, "areas");
  return *member;
}

engine::Vector3 CompositeArea::Center() const {
  if (areas.empty()) return transform()->position();
  engine::Vector3 sum;
  for (size_t i = 0; i < areas.size(); ++i) sum = sum + Member(i).Center();
  return sum / static_cast<float>(areas.size());
}

engine::Collider2D* CompositeArea::Collider() const { return areas.empty() ? nullptr : Member(0).Collider(); }

bool CompositeArea::Intersect(BaseArea* otherArea) {
  for (size_t i = 0; i < areas.size(); ++i)
    if (Member(i).Intersect(otherArea)) return true;
  return false;
}

bool CompositeArea::ContainsWorldSpace(engine::Vector2 position) {
  for (size_t i = 0; i < areas.size(); ++i) {
    BaseArea& member = Member(i);
    if (member.Active() && member.ContainsWorldSpace(position)) return true;
  }
  return false;
}

bool CompositeArea::ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) {
  for (size_t i = 0; i < areas.size(); ++i)
    if (!Member(i).ContainsScreenPosition(screenPos, renderCamera)) return false;
  return true;
}

void CompositeArea::Occupy(engine::Vector2 position) {
  // A copy: an occupied member may be switched off or rearranged by the members' own reactions.
  const std::vector<engine::Ref<BaseArea>> members = areas;
  for (const auto& ref : members) {
    BaseArea* member = ref.get();
    if (member == nullptr) throw MissingReference(*this, "areas");
    if (member->ContainsWorldSpace(position)) member->Occupy(position);
  }
}

}  // namespace scripting
