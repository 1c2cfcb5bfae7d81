#pragma once

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine {

// A camera's post-process: every frame the camera draws, each enabled effect on its object is
// handed what it drew (`source`) and where the frame goes (`destination`: its target texture, or a
// screen-size stand-in for the screen), in component order. Headless cameras draw nothing, so
// `source` holds the destination's pixels as they stood before the frame.
class ImageEffect : public Behaviour {
 public:
  virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
};

class Graphics {
 public:
  // Copies `source` into `destination` (scaled to its size, nearest pixel) through `material`;
  // headless no shader runs, so the copy is plain. `destination` becomes the active render texture.
  static void Blit(const RenderTexture& source, RenderTexture& destination,
                   const Material* material = nullptr);
  // Copies the active render texture into `destination`; nothing happens when none is active.
  static void BlitActive(RenderTexture& destination);
};

}  // namespace engine
