/*
 * Dresses this object's own sprite renderer as the double of targetRenderer, once, in Awake, and
 * afterwards only changes one float of its material. SetThreshold relies on the renderer and the
 * property id that Awake stored, so a call before Awake finds no renderer and does nothing.
 */
#include "find_sort_match/drags/dissolve_effect.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/shader.h"
#include "engine/scene/game_object.h"

namespace find_sort_match {

ENGINE_REGISTER(DissolveEffect)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(targetRenderer))
    .Method("SetThreshold", &DissolveEffect::SetThreshold);

void DissolveEffect::Awake() {
  fxRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
  fxTransform = transform();
  // Resolved ahead of the missing-renderer return: with only targetRenderer missing, SetThreshold
  // still has a renderer and a proper id to write with.
  threshold = engine::Shader::PropertyToID(kThresholdProperty);
  engine::SpriteRenderer* fx = fxRenderer.get();
  const engine::SpriteRenderer* source = targetRenderer.get();
  if (fx == nullptr || source == nullptr) {
    engine::Log::ErrorF("DissolveEffect \"{}\": {} missing", gameObject()->name(),
                        fx == nullptr ? "its own sprite renderer is" : "targetRenderer is");
    return;
  }
  fx->spriteField = source->spriteField;
  // A source without a sprite leaves the material's main texture as it was.
  if (const engine::Sprite* picture = fx->sprite()) fx->material()->SetMainTexture(picture->textureAsset());
  transform()->SetPosition(source->transform()->position());
}

void DissolveEffect::SetThreshold(float value) {
  // Written so that NaN is refused too.
  if (!(value >= 0.f && value <= 1.f)) {
    engine::Log::Error("threshold you null!!!");
    return;
  }
  if (engine::SpriteRenderer* fx = fxRenderer.get()) fx->material()->SetFloat(threshold, value);
}

}  // namespace find_sort_match
