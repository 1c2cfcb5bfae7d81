/*
 * Tests the eraser overlay, which collects brush stamps in a screen-size render texture, and the
 * image effect that carries the trail from one frame to the next. Most tests wake the world and
 * call Init first, then look at the same texture through the camera, the image and the mask. They
 * also cover sizing the mask, copying a camera, wiping the trail, and the step that wipes it as
 * part of a sequence.
 */
#include "mechanics/eraser/eraser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "tests/mechanics/eraser/eraser_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::ClearEraseBrush;
using mechanics::ClearFlagsImageEffect;

TEST_F(EraserTest, InitShowsOneScreenSizeTextureAndReleasesThePreviousOne) {
  Wake();
  eraser->Init();
  // Held as a shared pointer so that the texture object can still be asked about its state after
  // the second Init has replaced it.
  const std::shared_ptr<engine::RenderTexture> first = drawingCamera->targetTexture();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 1080);
  EXPECT_EQ(first->height(), 1920);
  EXPECT_EQ(first->depth(), 24);
  EXPECT_TRUE(first->IsCreated());
  EXPECT_EQ(Shown(), first.get());
  EXPECT_EQ(Masked(), first.get());
  EXPECT_EQ(eraser->BrushTransform(), brushArea->transform());
  EXPECT_EQ(eraser->MaskCamera(), drawingCamera);

  // The next run's Init: a new texture of the screen as it is now, and the old one let go.
  engine::Screen::SetResolution(720, 1280);
  eraser->Init();
  EXPECT_FALSE(first->IsCreated()) << "the previous run's texture is released";
  ASSERT_NE(Target(), first.get());
  EXPECT_EQ(Target()->width(), 720);
  EXPECT_EQ(Target()->height(), 1280);
  EXPECT_EQ(Shown(), Target());
  EXPECT_EQ(Masked(), Target());
}

TEST_F(EraserTest, TheMaskCoversTheCamerasViewAndTheBrushTakesItsSize) {
  Wake();
  eraser->Init();
  struct Case {
    int width, height;
    float size;
  };
  // The mask is twice the orthographic size high, and that height times the aspect ratio wide. For
  // 1080 x 1920 at size 5 this gives 10 high and 10 * 1080 / 1920 = 5.625 wide; for 1000 x 1000 at
  // size 2.5 it is 5 by 5.
  for (const Case& c : std::vector<Case>{{1080, 1920, 5.f}, {1920, 1080, 9.6f}, {1000, 1000, 2.5f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Changed after Init on purpose: ScaleMask has to use the screen and camera size of the moment
    // it is called.
    engine::Screen::SetResolution(c.width, c.height);
    drawingCamera->orthographicSize = c.size;
    eraser->ScaleMask();
    const Vector3 scale = quad->transform()->localScale();
    EXPECT_NEAR(scale.x, 2.f * c.size * static_cast<float>(c.width) / static_cast<float>(c.height), 1e-4f);
    EXPECT_NEAR(scale.y, 2.f * c.size, 1e-4f);
    EXPECT_EQ(scale.z, 0.f);
  }
  eraser->SetBrushSize(1.5f);
  EXPECT_EQ(brushArea->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));
  eraser->SetBrushPosition({2.f, -1.f, 0.f});
  EXPECT_EQ(brushArea->transform()->position(), Vector3(2.f, -1.f, 0.f));
  eraser->SetActiveBrush(false);
  EXPECT_FALSE(brushArea->activeSelf());
  eraser->SetActiveBrush(true);
  EXPECT_TRUE(brushArea->activeSelf());
}

TEST_F(EraserTest, CopyCameraTakesProjectionViewAndPosition) {
  Wake();
  mainCamera->orthographicSize = 7.5f;
  mainCamera->rect = engine::Rect(0.f, 0.1f, 1.f, 0.8f);
  mainCamera->transform()->SetPosition({1.f, 2.f, -10.f});
  // Starts out different from the main camera, so the copy has to turn orthographic projection
  // back on.
  drawingCamera->orthographic = false;
  eraser->CopyCamera(mainCamera);
  EXPECT_TRUE(drawingCamera->orthographic);
  EXPECT_EQ(drawingCamera->orthographicSize, 7.5f);
  EXPECT_EQ(drawingCamera->rect, engine::Rect(0.f, 0.1f, 1.f, 0.8f));
  EXPECT_EQ(drawingCamera->transform()->position(), Vector3(1.f, 2.f, -10.f));
  // Both cameras now turn a finger into the same world point.
  const Vector3 finger{300.f, 700.f, 0.f};
  EXPECT_EQ(drawingCamera->ScreenToWorldPoint(finger), mainCamera->ScreenToWorldPoint(finger));
}

TEST_F(EraserTest, TheTrailStaysFrameAfterFrameUntilClearReplacesBothTextures) {
  Wake();
  eraser->Init();
  Step();
  // A brush stamp as the drawing camera would leave it.
  Target()->SetPixel(10, 20, engine::Color::white());
  // The stamp is written once and nothing draws it again, so it survives three frames only if each
  // frame carries the last one over.
  Step(3);
  EXPECT_EQ(Target()->GetPixel(10, 20), engine::Color::white()) << "earlier stamps stay";
  ASSERT_NE(effect->_pastFrame, nullptr);
  EXPECT_EQ(effect->_pastFrame->GetPixel(10, 20), engine::Color::white()) << "the shader gets the last frame";

  // Both old textures are kept alive here; otherwise there would be nothing left to ask whether
  // Clear released them.
  const std::shared_ptr<engine::RenderTexture> oldTarget = drawingCamera->targetTexture();
  const std::shared_ptr<engine::RenderTexture> oldPast = effect->_pastFrame;
  eraser->Clear();
  EXPECT_FALSE(oldTarget->IsCreated());
  EXPECT_FALSE(oldPast->IsCreated());
  EXPECT_NE(Target(), oldTarget.get());
  EXPECT_NE(effect->_pastFrame, oldPast);
  EXPECT_EQ(effect->_pastFrame->depth(), 16);
  EXPECT_EQ(Shown(), Target());
  EXPECT_EQ(Masked(), Target());
  EXPECT_TRUE(drawingCamera->enabled());
  // Frames run after the wipe because a past frame left in place could bring the old stamp back
  // into the new target.
  Step(2);
  EXPECT_EQ(Target()->GetPixel(10, 20), engine::Color::clear()) << "the trail is gone";
}

TEST_F(EraserTest, TheEffectHandsItsShaderThePastFrameAndAClampedTransparency) {
  // A second effect on its own camera, needed to show that the two share one material.
  auto* second = Node("Other camera")->AddComponent<engine::Camera>();
  auto* other = second->gameObject()->AddComponent<ClearFlagsImageEffect>();
  Wake();
  Step();
  engine::Material* shared = ClearFlagsImageEffect::ExistingMaterial();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->shaderName, "Hidden/ClearFlagsImageEffect");
  EXPECT_EQ(ClearFlagsImageEffect::SharedMaterial(), shared) << "one material for every effect";
  ASSERT_NE(other->_pastFrame, nullptr);

  // The fixture's own effect stays enabled, yet it loses the material too, since there is just
  // one. ExistingMaterial reports that without making a new one.
  other->SetEnabled(false);
  EXPECT_EQ(ClearFlagsImageEffect::ExistingMaterial(), nullptr)
      << "disabling an effect destroys the material";
  EXPECT_FALSE(other->_pastFrame->IsCreated()) << "and releases its past frame";

  // Values within 0 to 1 pass unchanged, while 1.7 is handed on as 1 and -0.3 as 0. The first pass
  // also shows the destroyed material being made anew.
  for (const auto& [given, handed] :
       std::vector<std::pair<float, float>>{{1.f, 1.f}, {0.4f, 0.4f}, {1.7f, 1.f}, {-0.3f, 0.f}}) {
    SCOPED_TRACE(given);
    effect->_maxTransparency = given;
    Step();
    engine::Material* material = ClearFlagsImageEffect::ExistingMaterial();
    ASSERT_NE(material, nullptr) << "made again at the next frame";
    EXPECT_EQ(material->GetFloat("_MaxTransparency"), handed);
    // Compared by pointer: the shader must get this effect's past frame, not the one the disabled
    // effect released.
    EXPECT_EQ(material->GetTexture("_PrevFrame"), effect->_pastFrame.get());
  }
  EXPECT_EQ(effect->_pastFrame->width(), 1080);
  EXPECT_EQ(effect->_pastFrame->height(), 1920);
  EXPECT_EQ(effect->_pastFrame->depth(), 16);
}

TEST_F(EraserTest, ClearEraseBrushAlwaysCompletes) {
  auto* wipe = Add<ClearEraseBrush>("Wipe");
  // Left without an eraser, to show that a missing reference does not block the sequence.
  auto* idle = Add<ClearEraseBrush>("Idle");
  wipe->eraser = eraser;
  Wake();
  eraser->Init();
  const engine::RenderTexture* before = Target();
  engine::Task<> run = Run(wipe);
  // No frame has run since the start: the wipe completes within the call.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NE(Target(), before) << "the trail was wiped";
  engine::Task<> none = Run(idle);
  EXPECT_TRUE(none.IsCompletedSuccessfully()) << "no eraser: nothing to wipe";
  EXPECT_TRUE(wipe->Completed());
  EXPECT_TRUE(idle->Completed());
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace mechanics_test
