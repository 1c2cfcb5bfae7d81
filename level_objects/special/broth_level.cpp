#include "level_objects/special/broth_level.h"

#include <stdexcept>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects::SpecificLevel {

ENGINE_REGISTER(NuocLauLevel)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(waterLevelText, lauAnimation, level2Animation, level3Animation, track, level2Sound,
                          currentLevel))
    .Method("IncreaseLevel", &NuocLauLevel::IncreaseLevel)
    .Method("DecreaseLevel", &NuocLauLevel::DecreaseLevel)
    .Method("UpdateAnimation", &NuocLauLevel::UpdateAnimation);
ENGINE_REGISTER(AutoSetParemeterLv17)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(deselect, completeWhenObjectInside, setRotation, setScale, moveGameObjectByTween,
                          isSelect, isDeselect, isPointOutsideArea, setOrderAfterSnap,
                          setOrderAfterClickAgain, target, isSetTarget, decreaseOrderLayer));

void NuocLauLevel::IncreaseLevel() {
  if (currentLevel > 2) return;
  ++currentLevel;
  ShowLevel();
}

void NuocLauLevel::DecreaseLevel() {
  if (currentLevel <= 0) return;
  --currentLevel;
  ShowLevel();
}

void NuocLauLevel::ShowLevel() {
  if (engine::TextMesh* text = waterLevelText.get()) text->SetText(std::to_string(currentLevel));
  UpdateAnimation();
}

void NuocLauLevel::PlayLooped(const std::string& animation) {
  engine::AnimationState* state = lauAnimation->state();
  if (state == nullptr) return;  // the skeleton failed to load, which it logged
  // A name the pot's skeleton lacks (or a negative track) is a content fault: named, and the
  // level goes on.
  try {
    state->SetAnimation(track, animation, true);
  } catch (const std::invalid_argument& e) {
    engine::Log::Error("NuocLauLevel on \"" + name() + "\": " + e.what());
  }
}

void NuocLauLevel::UpdateAnimation() {
  engine::SkeletonAnimation* pot = lauAnimation.get();
  if (currentLevel <= 1) {
    if (pot != nullptr) pot->gameObject()->SetActive(false);
    scripting::StopStepSound(*this, level2Sound);
    return;
  }
  // Shown first: a pot hidden since the level began builds its skeleton on its first activation.
  if (pot != nullptr) {
    pot->gameObject()->SetActive(true);
    PlayLooped(currentLevel == 2 ? level2Animation : level3Animation);
  }
  if (currentLevel == 2)
    scripting::StopStepSound(*this, level2Sound);
  else
    scripting::PlayStepSound(*this, level2Sound);
}

}  // namespace level_objects::SpecificLevel
