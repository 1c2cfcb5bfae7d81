/*
 * Builds the scene that eraser tests share and wires the eraser by hand to its camera, effect,
 * brush root, mask and image. SetUp does not wake the world, so a test can still add steps, then
 * calls Wake() and, where it needs textures, Init(). Target, Shown and Masked look for the render
 * texture in three places, which lets tests compare them by pointer.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "mechanics/eraser/eraser.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {

// The gesture world with an eraser overlay: a drawing camera (with the trail effect), a brush
// under `BrushArea`, a mask quad and a raw image, and a visible tool. Call Wake() after adding steps.
class EraserTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    GameObject* overlay = Node("Overlay");
    GameObject* cameraObject = Node("DrawingCamera", overlay);
    drawingCamera = cameraObject->AddComponent<engine::Camera>();
    effect = cameraObject->AddComponent<mechanics::ClearFlagsImageEffect>();
    brushArea = Node("BrushArea", overlay);
    quad = Node("MaskQuad", overlay);
    mask = quad->AddComponent<engine::MeshRenderer>();
    image = Node("Trail", overlay)->AddComponent<engine::RawImage>();
    eraser = overlay->AddComponent<mechanics::Eraser>();
    eraser->clearFlagsImageEffect = effect;
    eraser->overlayImage = image;
    eraser->drawingCamera = drawingCamera;
    eraser->brushAreaRoot = brushArea;
    eraser->maskRenderer = mask;
    eraser->quadTrans = quad->transform();
    tool = Node("Sponge")->AddComponent<mechanics::EraserBrush>();
  }

  // A borrowed pointer: the next Init or Clear replaces the texture, so a test that inspects the
  // old one afterwards must hold the shared pointer instead.
  engine::RenderTexture* Target() const { return drawingCamera->targetTexture().get(); }
  engine::Texture* Shown() const { return image->texture.get(); }
  engine::Texture* Masked() const {
    // Gives null rather than failing while the mask has no material.
    return mask->sharedMaterial() != nullptr ? mask->sharedMaterial()->mainTexture() : nullptr;
  }

  engine::Camera* drawingCamera = nullptr;
  mechanics::ClearFlagsImageEffect* effect = nullptr;
  GameObject* brushArea = nullptr;
  GameObject* quad = nullptr;
  engine::MeshRenderer* mask = nullptr;
  engine::RawImage* image = nullptr;
  mechanics::Eraser* eraser = nullptr;
  mechanics::EraserBrush* tool = nullptr;
};

}  // namespace mechanics_test
