#include "engine/render/image_effect.h"

#include <memory>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(ImageEffect).Base<Behaviour>();

namespace {

// The source handed to the effects and the screen's stand-in, kept from frame to frame: a
// screen-size texture is large.
struct Scratch {
  std::shared_ptr<RenderTexture> source;
  std::shared_ptr<RenderTexture> screen;
  std::vector<Camera*> cameras;  // the frame's copy of the camera list
};

Scratch& S() {
  static Scratch scratch;
  return scratch;
}

std::shared_ptr<RenderTexture>& Sized(std::shared_ptr<RenderTexture>& slot, int width, int height,
                                      int depth) {
  if (!slot || slot->width() != width || slot->height() != height || !slot->IsCreated())
    slot = RenderTexture::Create(width, height, depth);
  return slot;
}

// The frame of one camera: its effects in order, each one's destination the next one's source.
void RenderCamera(Camera& camera) {
  std::vector<ImageEffect*> effects;
  for (ImageEffect* effect : camera.gameObject()->GetComponents<ImageEffect>())
    if (effect->isActiveAndEnabled()) effects.push_back(effect);
  if (effects.empty()) return;
  std::shared_ptr<RenderTexture> destination = camera.targetTexture();
  if (!destination) destination = Sized(S().screen, Screen::width(), Screen::height(), 24);
  if (!destination->IsCreated()) destination->Create();
  for (ImageEffect* effect : effects) {
    RenderTexture& source =
        *Sized(S().source, destination->width(), destination->height(), destination->depth());
    Graphics::Blit(*destination, source);
    effect->OnRenderImage(source, *destination);
  }
}

const bool kHooks = [] {
  Runtime::AddReset(ResetStage::Services, [] { S() = Scratch{}; });
  Runtime::AddHook(
      FrameStep::Render,
      [] {
        // An effect may enable or disable a camera: the walk is over a copy, whose storage is kept.
        std::vector<Camera*>& cameras = S().cameras;
        cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
        for (Camera* camera : cameras)
          if (camera->isActiveAndEnabled()) RenderCamera(*camera);
      },
      Camera::anyCamera());
  return true;
}();

}  // namespace

void Graphics::Blit(const RenderTexture& source, RenderTexture& destination, const Material*) {
  (void)kHooks;
  destination.CopyFrom(source);
  RenderTexture::SetActive(&destination);
}

void Graphics::BlitActive(RenderTexture& destination) {
  if (RenderTexture* active = RenderTexture::active(); active != nullptr && active != &destination)
    Blit(*active, destination);
}

}  // namespace engine
