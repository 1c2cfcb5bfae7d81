/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Enabling adds a camera to the list, disabling or destroying removes it, and the work flag
 * follows whether the list is empty. World and screen points are converted by way of viewport
 * space, with z carried through as the distance along the camera's forward. The pixel rect gives
 * the default aspect, which both the point conversions and the projection matrix use.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}

WorkFlag& AnyEnabled() {
  static WorkFlag any;
  return any;
}

// May run for a camera that is not listed, as when destruction follows OnDisable; the erase then
// finds nothing and the flag is still derived from the list.
void Drop(Camera* camera) {
  std::erase(Enabled(), camera);
  AnyEnabled() = !Enabled().empty();
}

const bool kReset = [] {
  // The scenes (and with them the cameras) go later; the list must not outlive them.
  Runtime::AddReset(ResetStage::Services, [] {
    Enabled().clear();
    AnyEnabled() = false;
  });
  return true;
}();

struct Pose {
  Vector3 position, right, up, forward;
};

Pose PoseOf(const Camera& c) {
  Transform* t = c.transform();
  Quaternion q = t->rotation();
  return {t->position(), q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
}

}  // namespace

ENGINE_REGISTER(Camera).Base<Behaviour>().Fields(ENGINE_FIELDS(orthographic, orthographicSize, fieldOfView,
                                                               nearClipPlane, farClipPlane, depth,
                                                               cullingMask));

Camera::~Camera() { Drop(this); }

void Camera::OnEnable() {
  (void)kReset;
  // Enabling a listed camera again keeps its place, which matters because main() returns the first
  // match.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
  AnyEnabled() = true;
}

void Camera::OnDisable() { Drop(this); }

Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }
const WorkFlag* Camera::anyCamera() { return &AnyEnabled(); }

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

// A set aspect wins over the pixel rect. A full rect on a 1080 by 1920 screen gives 0.5625; a rect
// without height gives 1 instead of dividing by zero.
float Camera::aspect() const {
  if (aspectSet_) return aspect_;
  Rect r = pixelRect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

void Camera::SetAspect(float aspect) {
  // The negated comparison rejects NaN along with zero and negative values.
  if (!(aspect > 0.f)) return;
  aspect_ = aspect;
  aspectSet_ = true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  Pose p = PoseOf(*this);
  Vector3 d = position - p.position;
  float z = Vector3::Dot(d, p.forward);
  // The visible half height is constant in orthographic mode but grows with distance in
  // perspective. With orthographicSize 5 and aspect 0.5 the half width is 2.5, so a point 2.5
  // units to the right maps to x = 2.5 / 5 + 0.5 = 1, the right edge.
  float halfHeight = orthographic ? orthographicSize : z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // A perspective point level with the camera has no projection, so it gets the viewport's centre.
  // Behind the camera z is negative and x and y come out mirrored; callers tell by the sign of z.
  if (halfHeight == 0.f) return {0.5f, 0.5f, z};
  float halfWidth = halfHeight * aspect();
  return {Vector3::Dot(d, p.right) / (2.f * halfWidth) + 0.5f,
          Vector3::Dot(d, p.up) / (2.f * halfHeight) + 0.5f, z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
  Pose p = PoseOf(*this);
  float z = position.z;
  // In perspective, z = 0 makes both halves zero, so every viewport point lands on the camera's
  // own position.
  float halfHeight = orthographic ? orthographicSize : z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfWidth = halfHeight * aspect();
  return p.position + p.right * ((position.x - 0.5f) * 2.f * halfWidth) +
         p.up * ((position.y - 0.5f) * 2.f * halfHeight) + p.forward * z;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
  Rect r = pixelRect();
  return {(position.x - r.x) / r.width, (position.y - r.y) / r.height, position.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
  Rect r = pixelRect();
  return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
  Vector3 origin = ViewportToWorldPoint({position.x, position.y, nearClipPlane});
  if (orthographic) return Ray(origin, PoseOf(*this).forward);
  // The near-plane point lies on the line from the camera through the viewport point, so the
  // difference is the ray's direction; this needs a nonzero nearClipPlane.
  return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
  return ViewportPointToRay(ScreenToViewportPoint(position));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // Unit scale keeps the object's own scale out of the view. The z flip turns forward +z into -z:
  // a point 10 units ahead ends at z = -10.
  return Matrix4x4::Scale({1.f, 1.f, -1.f}) *
         Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine
