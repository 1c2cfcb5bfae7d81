#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace scripting {

// A region of the play field: a drop target, a tap zone, a place an object must enter or leave.
// Areas lie in the field's plane: world points are x and y only, and an area's depth never changes
// which world points it holds. Edges count as inside, for every kind of area.
class BaseArea : public engine::Behaviour {
 public:
  virtual engine::Vector3 Center() const = 0;
  // The 2D collider that stands for the area (null when there is none).
  virtual engine::Collider2D* Collider() const = 0;
  virtual bool Intersect(BaseArea* otherArea) = 0;
  virtual bool ContainsWorldSpace(engine::Vector2 position) = 0;
  virtual bool ContainsScreenPosition(engine::Vector2 screenPos, engine::Camera* renderCamera) = 0;
  // Marks the area as taken by something placed at `position`.
  virtual void Occupy(engine::Vector2 position) = 0;

  // The own active flag of the area's object.
  bool Active() const;
  void SetActive(bool active);
  // True when the first collider a point cast finds under the screen point is this area's own;
  // anything reported before it at that point hides the area.
  bool IsSelectedByScreenPosition(engine::Vector2 screenPosition, engine::Camera* renderCamera);

 protected:
  // The camera, or a clear error naming the area when it is missing.
  engine::Camera& RequireCamera(engine::Camera* renderCamera) const;
  // The world point under a screen point, at depth 0.
  engine::Vector2 ScreenToPlane(engine::Vector2 screenPos, engine::Camera* renderCamera) const;
};

}  // namespace scripting
