#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "find_sort_match/conditions/content_fault.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/conditions/correct_area.h"
#include "scripting/core/visual_condition.h"

// The tests that end a sort or match level when the arrangement is right: slots of one label,
// pairs that touch, rows in the right order. Labels compare exactly (case counts). Content that
// breaks a test's limits (an empty entry or slot, a second list shorter than the first) makes it
// answer false, with one error per test.
namespace find_sort_match {

// A group of slots that must all hold objects of one label, whichever it is: true when every
// slot's objectLabel equals the first slot's and that label is not empty. Not a condition itself:
// IsAllGroupMatch asks it.
class IsGroupMatch : public engine::Behaviour {
 public:
  std::vector<engine::Ref<mechanics::TargetArea>> targetAreas;

  bool Check();

 private:
  ContentFault fault_;
};

// True when every group matches.
class IsAllGroupMatch : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<IsGroupMatch>> groups;

  bool Check() override;

 private:
  ContentFault fault_;
};

// True when every slot's objectLabel is areaName.
class IsCorrectArea : public scripting::VisualCondition, public scripting::ICorrectArea {
 public:
  std::string areaName;
  std::vector<engine::Ref<mechanics::TargetArea>> targetAreas;

  bool Check() override;

 private:
  ContentFault fault_;
};

// True when the two objects lie closer than kMatchDistance (in 3D).
class IsPairMatch : public scripting::VisualCondition {
 public:
  static constexpr float kMatchDistance = 0.05f;

  engine::Ref<engine::Transform> draggableObject;
  engine::Ref<engine::Transform> target;

  bool CheckPairMatch();
  bool Check() override { return CheckPairMatch(); }

 private:
  ContentFault fault_;
};

// Keeps correctPairs as a running record over the polls: a pair that matches joins it once, a pair
// that no longer matches leaves it. True when it holds as many entries as `pairs` (so a pair listed
// twice, recorded once, keeps it false for good). Membership is looked up in an index beside the
// list, so a poll costs one pass over `pairs`.
class IsAllPairMatch : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<IsPairMatch>> pairs;
  std::vector<engine::Ref<IsPairMatch>> correctPairs;

  bool Check() override;

 private:
  // Rebuilt whenever correctPairs was changed behind the index's back (content, a test).
  void SyncIndex();
  void Add(IsPairMatch* pair);
  void RemoveFirst(IsPairMatch* pair);

  std::unordered_map<const IsPairMatch*, int> recorded_;
  std::size_t indexed_ = 0;
  bool synced_ = false;
  ContentFault fault_;
};

// True when, slot by slot, the objects held in boxAreas and in boxAreas2 have equal names.
class IsAllSwipingGroupMatch : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<mechanics::DropArea>> boxAreas;
  std::vector<engine::Ref<mechanics::DropArea>> boxAreas2;

  bool Check() override;

 private:
  ContentFault fault_;
};

// True when, slot by slot, the object held in areas[i] is correctOrder[i] itself.
class IsCorrectOrder : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<engine::GameObject>> correctOrder;
  std::vector<engine::Ref<mechanics::DropArea>> areas;

  bool Check() override;

 private:
  ContentFault fault_;
};

}  // namespace find_sort_match
