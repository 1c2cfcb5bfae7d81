/*
 * Checks how a screen's width and height choose an aspect class, and how camera and canvas
 * components turn that class into units across the width, a vertical offset and a reference
 * resolution. The first test covers the classification alone; the second sets a resolution, builds
 * fresh objects and reads the results back. The resolution has to be set before the components
 * calculate, since they take their values from the current screen. The last test covers objects
 * that lack the component to be adjusted.
 */
#include "game/screen/screen_fit.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"

namespace game {
namespace {

using engine::AspectClass;

class ScreenFitTest : public engine::testing::WorldTest {};

// The ratio is width over height, and each class covers a range: 0.6002 and 0.694 both give 2:3,
// while exactly 0.7 already belongs to 3:4. Landscape 1920x1080 is about 1.78 and also lands in
// 3:4. At 0.4167, narrower than the 9:21 case, the result is 1:1.
TEST_F(ScreenFitTest, AspectClassesByWidthOverHeight) {
  struct Case {
    int width, height;
    AspectClass expected;
  };
  const Case cases[] = {
      {1080, 1920, {9, 16}},   // 0.5625
      {1536, 2048, {3, 4}},    // 0.75
      {1080, 2340, {18, 39}},  // 0.4615
      {1920, 1080, {3, 4}},    // landscape
      {1000, 1440, {2, 3}},    // 0.694
      {1000, 1666, {2, 3}},    // 0.6002
      {1080, 2160, {9, 18}},   // 0.5
      {1080, 2400, {9, 20}},   // 0.45
      {1080, 2520, {9, 21}},   // 0.4286
      {1000, 2400, {1, 1}},    // 0.4167
      {700, 1000, {3, 4}},     // exactly 0.7
  };
  for (const Case& c : cases) {
    const AspectClass got = engine::GetAspectRatio(c.width, c.height);
    EXPECT_EQ(got, c.expected) << c.width << "x" << c.height << " gave " << got.width << ":" << got.height;
  }
}

// Classes without a value of their own take the default size 1 and offset 0: 1080x2340 (18:39),
// 1000x1440 (2:3) and 1000x2400 (1:1). For 1080x2400 the size is 3 but the offset stays 0, as no
// 20:9 offset is set.
TEST_F(ScreenFitTest, ComponentsPickTheirValuesForTheScreen) {
  struct Case {
    int width, height;
    float size, offset, refWidth, refHeight;
  };
  // Sizes: default 1, 21:9 2, 20:9 3, 18:9 4, 16:9 5, 4:3 6; offsets: 21:9 -1, 18:9 -2, 16:9 -3, 4:3 -4.
  const Case cases[] = {
      {1080, 1920, 5.f, -3.f, 1080.f, 1920.f}, {1536, 2048, 6.f, -4.f, 1536.f, 2048.f},
      {1080, 2340, 1.f, 0.f, 1080.f, 1920.f},  {1920, 1080, 6.f, -4.f, 1536.f, 2048.f},
      {1080, 2400, 3.f, 0.f, 1080.f, 1920.f},  {1080, 2520, 2.f, -1.f, 1080.f, 1920.f},
      {1080, 2160, 4.f, -2.f, 1080.f, 1920.f}, {1000, 1440, 1.f, 0.f, 1080.f, 1920.f},
      {1000, 2400, 1.f, 0.f, 1080.f, 1920.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Screen::SetResolution(c.width, c.height);
    engine::GameObject* cam = engine::GameObject::Create("FitCamera");
    // A starting height other than zero shows that the offset is added to the placed position: on
    // 1080x1920 it is 1 - 3 = -2.
    cam->transform()->SetPosition(engine::Vector3(0.f, 1.f, -10.f));
    auto* camera = cam->AddComponent<engine::Camera>();
    auto* fit = cam->AddComponent<engine::CameraFit>();
    auto* units = cam->AddComponent<CameraUnitAspectRatio>();
    // Each field gets a different number, so a wrong choice shows in the result.
    units->sizeDefault = 1.f;
    units->size21_9 = 2.f;
    units->size20_9 = 3.f;
    units->size18_9 = 4.f;
    units->size16_9 = 5.f;
    units->size4_3 = 6.f;
    // Called by hand because the fields were filled after AddComponent, too late for a calculation
    // made at creation.
    units->CalculateCameraUnit();
    auto* offset = cam->AddComponent<CameraRatioOffset>();
    offset->offset21_9 = -1.f;
    offset->offset18_9 = -2.f;
    offset->offset16_9 = -3.f;
    offset->offset4_3 = -4.f;
    offset->CalculateCameraUnitOffset();
    EXPECT_EQ(fit->UnitsSize(), c.size);
    EXPECT_EQ(fit->UnitOffset(), c.offset);
    // The camera shows `size` units across the width, from where content placed it plus the offset.
    EXPECT_FLOAT_EQ(camera->orthographicSize * 2.f * camera->aspect(), c.size);
    EXPECT_FLOAT_EQ(cam->transform()->position().y, 1.f + c.offset);

    engine::GameObject* ui = engine::GameObject::Create("Canvas");
    // The scaler has to be there first, since CanvasAutoRatio looks for it as soon as it is added.
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    ui->AddComponent<CanvasAutoRatio>();  // runs when created
    // The 3:4 class, landscape included, uses 1536x2048; the other cases use 1080x1920.
    EXPECT_EQ(scaler->referenceResolutionValue().x, c.refWidth);
    EXPECT_EQ(scaler->referenceResolutionValue().y, c.refHeight);
  }
}

// Adding the components is enough to trigger both errors, with no step and no explicit call. The
// messages carry the object's name so that the faulty content can be found.
TEST_F(ScreenFitTest, MissingCameraFitOrScalerIsReported) {
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  bare->AddComponent<CameraUnitAspectRatio>();
  bare->AddComponent<CanvasAutoRatio>();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "CameraUnitAspectRatio: no CameraFit on Bare"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "CanvasAutoRatio: no CanvasScaler on Bare"));
}

}  // namespace
}  // namespace game
