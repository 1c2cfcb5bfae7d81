#pragma once

#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/component.h"
#include "find_sort_match/premium/presentation_steps.h"
#include "mechanics/areas/object_in_area.h"
#include "scripting/conditions/area_conditions.h"
#include "scripting/conditions/touch_conditions.h"
#include "scripting/core/visual_condition.h"
#include "scripting/objects/object_steps.h"
#include "scripting/signals/signal_steps.h"

// The broth level: the pot fills in steps from 0 to 3 and the script waits for the top level.
namespace level_objects::SpecificLevel {

// The broth level's counter, and the condition the script waits on: true at the top level.
// Content binds IncreaseLevel and DecreaseLevel to the player's steps.
class NuocLauLevel : public scripting::VisualCondition {
 public:
  static constexpr int kTopLevel = 3;

  engine::Ref<engine::TextMesh> waterLevelText;
  engine::Ref<engine::SkeletonAnimation> lauAnimation;
  std::string level2Animation;
  std::string level3Animation;
  int track = 0;
  // Plays at the top level.
  std::string level2Sound;
  int currentLevel = 0;

  bool Check() override { return currentLevel > 2; }
  void IncreaseLevel();
  void DecreaseLevel();
  // Brings the pot's animation and the sound in line with currentLevel.
  void UpdateAnimation();

 private:
  void ShowLevel();
  void PlayLooped(const std::string& animation);
};

// What another single level's authoring set up: references only, read by nothing in the game.
class AutoSetParemeterLv17 : public engine::Behaviour {
 public:
  engine::Ref<scripting::DeselectLeanSelectable> deselect;
  engine::Ref<mechanics::CompleteWhenObjectInsideArea> completeWhenObjectInside;
  engine::Ref<scripting::SetRotation> setRotation;
  engine::Ref<scripting::SetScale> setScale;
  engine::Ref<find_sort_match::MoveGameObjectByTween> moveGameObjectByTween;
  engine::Ref<scripting::IsSelect> isSelect;
  engine::Ref<scripting::IsSelect> isDeselect;
  engine::Ref<scripting::IsPointOutsideArea> isPointOutsideArea;
  engine::Ref<find_sort_match::SetOrderLayer> setOrderAfterSnap;
  engine::Ref<find_sort_match::SetOrderLayer> setOrderAfterClickAgain;
  engine::Ref<engine::SelectableObject> target;
  bool isSetTarget = false;
  int decreaseOrderLayer = 0;
};

}  // namespace level_objects::SpecificLevel
