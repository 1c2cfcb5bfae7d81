/*
 * Answers polled questions about how objects are arranged in slots and pairs. The slot tests walk
 * their lists in order and stop at the first mismatch, whereas IsAllPairMatch goes on past a pair
 * that does not match, because it updates its record for each. Faulty content is reported through
 * the test's own fault_ and answers false. HeldBy gives the two slot-by-slot tests the object in a
 * slot, or null when they must fail.
 */
#include "find_sort_match/conditions/match_conditions.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace find_sort_match {

using scripting::VisualCondition;

ENGINE_REGISTER(IsGroupMatch).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(targetAreas));
ENGINE_REGISTER(IsAllGroupMatch).Base<VisualCondition>().Fields(ENGINE_FIELDS(groups));
ENGINE_REGISTER(IsCorrectArea).Base<VisualCondition>().Fields(ENGINE_FIELDS(areaName, targetAreas));
ENGINE_REGISTER(IsPairMatch).Base<VisualCondition>().Fields(ENGINE_FIELDS(draggableObject, target));
ENGINE_REGISTER(IsAllPairMatch).Base<VisualCondition>().Fields(ENGINE_FIELDS(pairs, correctPairs));
ENGINE_REGISTER(IsAllSwipingGroupMatch).Base<VisualCondition>().Fields(ENGINE_FIELDS(boxAreas, boxAreas2));
ENGINE_REGISTER(IsCorrectOrder).Base<VisualCondition>().Fields(ENGINE_FIELDS(correctOrder, areas));

namespace {

// The object held by entry i of `slots`, a field of `owner`; null (after the one error) when the
// entry is missing or holds nothing.
engine::Transform* HeldBy(const std::vector<engine::Ref<mechanics::DropArea>>& slots, std::size_t i,
                          const char* field, const engine::Object& owner, ContentFault& fault) {
  const std::string entry = "entry " + std::to_string(i) + " of " + field;
  // Only a second list can run out, since the callers loop over the first: three boxAreas against
  // two boxAreas2 fail at i = 2.
  if (i >= slots.size()) {
    fault.Report(owner, std::string(field) + " is shorter than the first list");
    return nullptr;
  }
  const mechanics::DropArea* slot = slots[i].get();
  if (slot == nullptr) {
    fault.Report(owner, entry + " is empty");
    return nullptr;
  }
  engine::Transform* held = slot->containedObject.get();
  if (held == nullptr) fault.Report(owner, entry + " holds no object");
  return held;
}

}  // namespace

bool IsGroupMatch::Check() {
  // Needed before front(), and because AllOf would pass an empty list.
  if (targetAreas.empty()) return fault_.Report(*this, "targetAreas is empty");
  const mechanics::TargetArea* first = targetAreas.front().get();
  // The first slot is read before AllOf runs, so its own test for empty entries comes too late for
  // this one.
  if (first == nullptr) return fault_.Report(*this, "entry 0 of targetAreas is empty");
  const std::string label = first->objectLabel;
  // Slots without a label all equal each other and would pass as a group. This is no content
  // error, so nothing is logged.
  if (label.empty()) return false;
  return AllOf(targetAreas, "targetAreas", *this, fault_,
               [&](const mechanics::TargetArea& slot) { return slot.objectLabel == label; });
}

bool IsAllGroupMatch::Check() {
  // Each group reports its own faults under its own name; fault_ here covers only empty entries of
  // groups. With no groups the test passes.
  return AllOf(groups, "groups", *this, fault_, [](IsGroupMatch& group) { return group.Check(); });
}

bool IsCorrectArea::Check() {
  // An empty targetAreas passes here, unlike in IsGroupMatch.
  return AllOf(targetAreas, "targetAreas", *this, fault_,
               [this](const mechanics::TargetArea& slot) { return slot.objectLabel == areaName; });
}

bool IsPairMatch::CheckPairMatch() {
  const engine::Transform* a = draggableObject.get();
  const engine::Transform* b = target.get();
  if (a == nullptr) return fault_.Report(*this, "draggableObject is empty");
  if (b == nullptr) return fault_.Report(*this, "target is empty");
  // A distance of exactly kMatchDistance is no match, and depth counts: two objects at the same x
  // and y but 0.1 apart in z do not match.
  return engine::Vector3::Distance(a->position(), b->position()) < kMatchDistance;
}

void IsAllPairMatch::SyncIndex() {
  // A size that differs from indexed_ is the sign that correctPairs was changed elsewhere. Add and
  // RemoveFirst must therefore keep the list, the counts and indexed_ in step, or the next poll
  // rebuilds the index.
  if (synced_ && indexed_ == correctPairs.size()) return;
  recorded_.clear();
  // Counts rather than a plain set, because correctPairs may arrive from content with a pair
  // listed more than once.
  for (const engine::Ref<IsPairMatch>& pair : correctPairs) ++recorded_[pair.get()];
  indexed_ = correctPairs.size();
  synced_ = true;
}

void IsAllPairMatch::Add(IsPairMatch* pair) {
  correctPairs.emplace_back(pair);
  ++recorded_[pair];
  ++indexed_;
}

void IsAllPairMatch::RemoveFirst(IsPairMatch* pair) {
  auto it = std::find_if(correctPairs.begin(), correctPairs.end(),
                         [pair](const engine::Ref<IsPairMatch>& p) { return p.get() == pair; });
  if (it == correctPairs.end()) return;
  correctPairs.erase(it);
  // Check takes the mere presence of a key as recorded, so a count that reaches zero has to leave
  // the map. A pair recorded twice drops to 1 here, stays known, and loses its second entry the
  // next time it is found apart.
  if (--recorded_[pair] == 0) recorded_.erase(pair);
  --indexed_;
}

bool IsAllPairMatch::Check() {
  // Must come first: the lookups below rely on the index matching correctPairs.
  SyncIndex();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    IsPairMatch* pair = pairs[i].get();
    if (pair == nullptr) return fault_.Report(*this, "entry " + std::to_string(i) + " of pairs is empty");
    const bool known = recorded_.count(pair) != 0;
    const bool matches = pair->CheckPairMatch();
    // Only a change of state touches the record. With pairs P and Q, P matching gives 1 of 2 and
    // false, Q joining gives 2 and true, and P moving away takes it back to 1 and false.
    if (matches && !known) {
      Add(pair);
    } else if (!matches && known) {
      RemoveFirst(pair);
    }
  }
  return correctPairs.size() == pairs.size();
}

bool IsAllSwipingGroupMatch::Check() {
  for (std::size_t i = 0; i < boxAreas.size(); ++i) {
    const engine::Transform* a = HeldBy(boxAreas, i, "boxAreas", *this, fault_);
    if (a == nullptr) return false;
    const engine::Transform* b = HeldBy(boxAreas2, i, "boxAreas2", *this, fault_);
    if (b == nullptr) return false;
    // Names are compared, not identities, so two separate objects called the same make a match.
    // Entries of boxAreas2 beyond the length of boxAreas are not looked at.
    if (a->gameObject()->name() != b->gameObject()->name()) return false;
  }
  return true;
}

bool IsCorrectOrder::Check() {
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const engine::Transform* held = HeldBy(areas, i, "areas", *this, fault_);
    if (held == nullptr) return false;
    if (i >= correctOrder.size()) return fault_.Report(*this, "correctOrder is shorter than areas");
    // Identity is compared here, so a different object with the same name is wrong.
    if (held->gameObject() != correctOrder[i].get()) return false;
  }
  return true;
}

}  // namespace find_sort_match
