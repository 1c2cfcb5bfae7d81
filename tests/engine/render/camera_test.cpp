/*
 * Checks how a camera converts between world, screen and viewport points, which camera is taken as
 * the main one, and how a fit component sets the view to a width in world units. The expected
 * numbers rest on a 1080 x 1920 screen and on the fixture's camera, which sits at z = -10 with an
 * orthographic size of 5. The fit test builds its own camera and steps frames, because continuous
 * refits happen during a step.
 */
#include "engine/render/camera.h"

#include "engine/render/camera_fit.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/testing/fingers.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Screen;
using engine::Vector3;

class CameraTest : public engine::testing::WorldTest {};

TEST_F(CameraTest, OrthographicConversionsRoundTrip) {
  Camera* cam = mainCamera;
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.f / 1920.f);
  // The z of a screen point is the depth from the camera, so world z 0 gives 10.
  EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 0}), Vector3(540, 960, 10));
  EXPECT_EQ(cam->WorldToScreenPoint({0, 5, 0}), Vector3(540, 1920, 10));
  EXPECT_EQ(cam->ScreenToWorldPoint({0, 0, 10}), Vector3(-5.f * 1080 / 1920, -5, 0));
  // The view is 5.625 wide and 10 high: x is 0.5 + 1 / 5.625, y is 0.5 + 2 / 10, and depth is 3 +
  // 10.
  EXPECT_EQ(cam->WorldToViewportPoint({1, 2, 3}), Vector3(0.5f + 1 / (2 * 5.f * 1080 / 1920), 0.7f, 13));
  Vector3 p(1.25f, -3.5f, 4);
  EXPECT_EQ(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
  EXPECT_EQ(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
  engine::Ray ray = cam->ScreenPointToRay({1080, 960, 0});
  // Rays start on the near plane, not at the camera's own position.
  EXPECT_EQ(ray.origin, Vector3(5.f * 1080 / 1920, 0, -10 + cam->nearClipPlane));
  EXPECT_EQ(ray.direction, Vector3(0, 0, 1));
  EXPECT_EQ(cam->pixelRect(), engine::Rect(0, 0, 1080, 1920));

  // A turned camera and another screen size.
  Screen::SetResolution(1920, 1080);
  cam->transform()->SetEulerAngles({0, 0, 90});
  // Turned 90 degrees about z, the camera's right is world up, so the screen's right edge lands on
  // +y at the new half width, about 8.89.
  EXPECT_EQ(cam->ScreenToWorldPoint({1920, 540, 10}), Vector3(0, 5.f * 1920 / 1080, 0));
  EXPECT_EQ(cam->ViewportPointToRay({0.5f, 0.5f, 0}).direction, Vector3(0, 0, 1));
}

TEST_F(CameraTest, PerspectiveRaysSpreadFromTheEye) {
  Camera* cam = mainCamera;
  cam->orthographic = false;
  cam->fieldOfView = 90;
  // The field of view is vertical: half of 90 degrees has a tangent of 1, so at depth 10 the top
  // edge is 10 up.
  Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 10});
  EXPECT_EQ(top, Vector3(0, 10, 0));
  EXPECT_EQ(cam->WorldToViewportPoint(top), Vector3(0.5f, 1, 10));
  EXPECT_EQ(cam->ViewportPointToRay({0.5f, 1, 0}).direction, Vector3(0, 1, 1).normalized());
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  engine::Object::DestroyImmediate(mainCamera->gameObject());  // start without the fixture's camera
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = GameObject::Create("other")->AddComponent<Camera>();
  // An enabled camera without the tag is not picked.
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = engine::testing::CreateMainCamera();
  Camera* second = engine::testing::CreateMainCamera();
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  // The untagged camera counts here, while the second is left out because its object is inactive.
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  (void)other;
}

}  // namespace

namespace {

// World units across the screen's width that the camera shows now.
float UnitsShown(const Camera* cam) { return cam->orthographicSize * 2.f * cam->aspect(); }

TEST_F(CameraTest, CameraFitRefitsContinuouslyOnlyWhileOnAndResetsToItsFirstFit) {
  // As content makes it: fields set before the fit first runs.
  GameObject* go = GameObject::Create("FitCamera");
  // Kept inactive so that the fit first runs with the fields set below, not with their defaults.
  go->SetActive(false);
  go->transform()->SetPosition({1, 2, -10});
  Camera* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  auto* fit = go->AddComponent<engine::CameraFit>();
  fit->unitsSize = 8.f;
  fit->unitOffset = 0.5f;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(UnitsShown(cam), 8.f);
  // The fit adds the unit offset to y: 2 + 0.5.
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2.5f, -10));

  // Off: a new size waits for the next explicit fit.
  fit->SetUnitsSize(12.f);
  Step(1);
  EXPECT_FLOAT_EQ(UnitsShown(cam), 8.f);
  // On: each frame's size shows that frame, and a pan meanwhile keeps its place.
  fit->SetContinuousRefit(true);
  go->transform()->SetPosition({4, 5, -10});
  Step(1);
  EXPECT_FLOAT_EQ(UnitsShown(cam), 12.f);
  fit->SetUnitsSize(13.f);
  Step(1);
  EXPECT_FLOAT_EQ(UnitsShown(cam), 13.f);
  // Refits change the size only; adding the offset again would give y = 5.5.
  EXPECT_EQ(go->transform()->position(), Vector3(4, 5, -10));
  fit->SetContinuousRefit(false);
  fit->SetUnitsSize(20.f);
  Step(1);
  EXPECT_FLOAT_EQ(UnitsShown(cam), 13.f);

  // Reset after the pan and zoom: the first fit's size, offset and position.
  fit->SetUnitOffset(3.f);
  fit->ResetCamera();
  // The pending 20 and the offset of 3 are both discarded for the values of the first fit.
  EXPECT_FLOAT_EQ(fit->UnitsSize(), 8.f);
  EXPECT_FLOAT_EQ(fit->UnitOffset(), 0.5f);
  EXPECT_FLOAT_EQ(UnitsShown(cam), 8.f);
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2.5f, -10));
}

}  // namespace
