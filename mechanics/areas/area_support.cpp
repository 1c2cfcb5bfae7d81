/*
 * Helpers shared by steps that work with areas: a position test, a sprite name lookup and a report
 * made once per run.
 */
#include "mechanics/areas/area_support.h"

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "scripting/core/step_errors.h"

namespace mechanics {

bool AreaHoldsObject(scripting::BaseArea& area, const engine::Transform& object) {
  const engine::Vector3 p = object.position();
  // Depth is left out, so an object in front of or behind the area still counts.
  return area.ContainsWorldSpace({p.x, p.y});
}

bool AreaHoldsObject(const engine::Ref<scripting::BaseArea>& area,
                     const engine::Ref<engine::Transform>& object, const engine::Object& owner) {
  return AreaHoldsObject(scripting::Require(area, owner), scripting::Require(object, owner));
}

std::string SpriteNameBelow(const engine::GameObject* object) {
  if (object == nullptr) return {};
  // Only the first renderer is asked: if it shows no sprite, the result is empty even when another
  // one below has a sprite.
  if (const auto* r = object->GetComponentInChildren<engine::SpriteRenderer>(true))
    if (const engine::Sprite* picture = r->sprite()) return picture->name();
  return {};
}

void RunLoggedAction::ReportRunEnd() {
  if (isTrackingStart) return;
  // Set before the event is raised, so a listener that leads back here does not cause a second
  // report. It is set without listeners too.
  isTrackingStart = true;
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, true);
}

}  // namespace mechanics
