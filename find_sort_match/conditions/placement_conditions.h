#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/render/sprite_mask.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "find_sort_match/conditions/content_fault.h"
#include "find_sort_match/drags/physic_drags.h"
#include "mechanics/drag/drag_in.h"
#include "scripting/core/visual_condition.h"

// Tests of where the player has put things and of the fingers: objects inside their areas, objects
// switched to their final form, no finger on the screen. Empty entries are content errors: the test
// answers false, with one error per test.
namespace find_sort_match {

// A group of area drags: all report their object inside. IsAllInsideCorrectArea asks it.
class IsInsideArea : public engine::Behaviour {
 public:
  std::vector<engine::Ref<mechanics::DragInWithoutSnap>> dragToAreas;

  bool CheckDraggableObjectIsInside();

 private:
  ContentFault fault_;
};

class IsAllInsideCorrectArea : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<IsInsideArea>> areas;

  bool Check() override;

 private:
  ContentFault fault_;
};

// A group of physics drags: all report their body inside. IsAllInsideCorrectAreaPhysic asks it.
class IsInsideAreaPhysic : public engine::Behaviour {
 public:
  std::vector<engine::Ref<PhysicDrag>> items;

  bool Check();

 private:
  ContentFault fault_;
};

class IsAllInsideCorrectAreaPhysic : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<IsInsideAreaPhysic>> areas;

  bool Check() override;

 private:
  ContentFault fault_;
};

// True when every object is active by its own flag (a parent switched off does not matter).
class IsAllTransform : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<engine::GameObject>> finalForm;

  bool Check() override;

 private:
  ContentFault fault_;
};

// True while no finger is down, counted from its enabling: any press clears it and any release
// sets it again, also with another finger still down.
class IsFingerUp : public scripting::VisualCondition {
 public:
  bool isFingerDown = false;  // run time

  bool Check() override { return !isFingerDown; }
  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
};

// While selectable is held, isInsideMask follows whether spriteMask's world box and the box of the
// renderer on this object meet (touching counts); a release of the held selectable deselects it.
class IsInsideSpriteMask : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteMask> spriteMask;
  engine::Ref<engine::SelectableObject> selectable;

  bool isInsideMask = false;  // run time

  void OnEnable() override;
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  ContentFault fault_;
};

}  // namespace find_sort_match
