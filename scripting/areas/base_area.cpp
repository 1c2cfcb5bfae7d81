/*
 * Shared base of the areas: it converts screen points to world points and picks the area under a
 * screen point. Picking goes through ScreenToPlane, which in turn needs RequireCamera, and then
 * compares the physics hit with the collider that the concrete area returns from Collider().
 */
#include "scripting/areas/base_area.h"

#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"

namespace scripting {

ENGINE_REGISTER(BaseArea).Base<engine::Behaviour>().Method("SetActive", &BaseArea::SetActive);
// Engine component kinds that area and condition fields refer to.
bool BaseArea::Active() const { return gameObject()->activeSelf(); }

void BaseArea::SetActive(bool active) { gameObject()->SetActive(active); }

bool BaseArea::IsSelectedByScreenPosition(engine::Vector2 screenPosition, engine::Camera* renderCamera) {
  const engine::Vector2 world = ScreenToPlane(screenPosition, renderCamera);
  // A zero direction reduces the ray to a single point.
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(world, engine::Vector2(0.f, 0.f));
  // The null test matters: an area without a collider returns null from Collider(), which would
  // otherwise equal an empty hit.
  return hit.collider != nullptr && hit.collider == Collider();
}

engine::Camera& BaseArea::RequireCamera(engine::Camera* renderCamera) const {
  // Throws instead of returning a default, so a screen query without a camera cannot pass for a
  // plain miss.
  if (renderCamera == nullptr)
    throw std::invalid_argument(GetType().name() + " on \"" + name() + "\": no camera for a screen point");
  return *renderCamera;
}

engine::Vector2 BaseArea::ScreenToPlane(engine::Vector2 screenPos, engine::Camera* renderCamera) const {
  const engine::Vector3 world =
      RequireCamera(renderCamera).ScreenToWorldPoint(engine::Vector3(screenPos.x, screenPos.y, 0.f));
  return engine::Vector2(world.x, world.y);
}

}  // namespace scripting
