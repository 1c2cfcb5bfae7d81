/*
 * Checks the conditions that decide whether a puzzle is solved: labels on slots, objects held in
 * rows, pairs brought together, pieces placed inside areas, a lifted finger and a sticker over a
 * mask. Most tests fill in a component's fields directly and ask Check(), often from tables of
 * small builders run by Play. The last two tests send finger input and advance the world with
 * Step() instead, since those conditions change with events. Conditions without entries generally
 * hold, but IsGroupMatch without slots is an error. Broken content must answer false and log a
 * single error however often it is polled.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "find_sort_match/conditions/match_conditions.h"
#include "find_sort_match/conditions/placement_conditions.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using namespace find_sort_match;
using mechanics::DropArea;
using mechanics::TargetArea;

// Builders for the pieces that conditions look at. Each one puts its component on a fresh node, so
// cases in one test can share the world without sharing objects.
class ConditionsTest : public PremiumTest {
 public:
  TargetArea* Slot(const std::string& label) {
    auto* slot = Node("Slot" + std::to_string(made++))->AddComponent<TargetArea>();
    slot->objectLabel = label;
    return slot;
  }
  // Keeps the order of the labels, which matters to conditions that treat the first slot
  // differently. An empty label still makes a slot, unlike a null entry.
  std::vector<engine::Ref<TargetArea>> Slots(const std::vector<std::string>& labels) {
    std::vector<engine::Ref<TargetArea>> slots;
    for (const std::string& label : labels) slots.emplace_back(Slot(label));
    return slots;
  }
  IsGroupMatch* Group(const std::vector<std::string>& labels) {
    auto* group = Make<IsGroupMatch>();
    group->targetAreas = Slots(labels);
    return group;
  }
  // A row slot holding a new object of that name ("" holds nothing).
  DropArea* Holding(const std::string& objectName) {
    // Only the slot's own name takes the counter. The held object keeps the plain name, because
    // rows are compared by it.
    auto* slot = Node("Row" + std::to_string(made++))->AddComponent<DropArea>();
    if (!objectName.empty()) slot->containedObject = Node(objectName)->transform();
    return slot;
  }
  // The node name starts with "Test", and the broken content test looks for that prefix in the
  // logged error. Change both together.
  template <typename T>
  T* Make() {
    return Node("Test" + std::to_string(made++))->AddComponent<T>();
  }

  // Shared by Slot, Holding and Make, so numbers do not repeat within a test. It starts again at 0
  // for each test, as GoogleTest builds a new fixture object every time.
  int made = 0;
};

// The check builds its own content from the fixture it is given and returns the condition's
// answer, so a row does not depend on the rows before it.
struct Case {
  const char* name;
  std::function<bool(ConditionsTest&)> check;
  bool expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a failure, and the trace adds the
// row's name to the message.
void Play(ConditionsTest& t, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.check(t), c.expected);
  }
}

// A group compares its slots with one another, while a correct area compares them with a given
// name. The two also differ on empty labels: a group of empty slots fails, but empty slots match
// an empty area name.
TEST_F(ConditionsTest, LabelsOfSlotsMatchExactlyAndTheFirstFailingSlotDecides) {
  Play(*this,
       {
           {"group: every slot empty",
            [](ConditionsTest& t) {
              // The labels are equal here, yet the answer is false: an empty label means that
              // nothing was matched.
              return t.Group({"", ""})->Check();
            },
            false},
           {"group: one slot a", [](ConditionsTest& t) { return t.Group({"a"})->Check(); }, true},
           {"group: a and a",
            [](ConditionsTest& t) {
              return t.Group({"a", "a", "a"})->Check();
            },
            true},
           {"group: a and A",
            [](ConditionsTest& t) {
              return t.Group({"a", "A"})->Check();
            },
            false},
           {"group: a then an empty slot",
            [](ConditionsTest& t) {
              // The first slot has a label, so this row fails on the second slot, where the row of
              // empty slots already has an empty first one.
              return t.Group({"a", ""})->Check();
            },
            false},
           {"all groups: none", [](ConditionsTest& t) { return t.Make<IsAllGroupMatch>()->Check(); }, true},
           {"all groups: both match",
            [](ConditionsTest& t) {
              auto* all = t.Make<IsAllGroupMatch>();
              // Each group is judged on its own. Both hold here, although one is made of a and the
              // other of b.
              all->groups = {t.Group({"a", "a"}), t.Group({"b"})};
              return all->Check();
            },
            true},
           {"all groups: the second does not",
            [](ConditionsTest& t) {
              auto* all = t.Make<IsAllGroupMatch>();
              // The first group holds, so the answer depends on the second one being asked too.
              all->groups = {t.Group({"a"}), t.Group({"b", "c"})};
              return all->Check();
            },
            false},
           {"correct area: no slots", [](ConditionsTest& t) { return t.Make<IsCorrectArea>()->Check(); },
            true},
           {"correct area: all carry the name",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectArea>();
              c->areaName = "fruit";
              c->targetAreas = t.Slots({"fruit", "fruit"});
              return c->Check();
            },
            true},
           {"correct area: one differs in case",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectArea>();
              c->areaName = "fruit";
              c->targetAreas = t.Slots({"fruit", "Fruit"});
              return c->Check();
            },
            false},
           {"correct area: empty name and empty slots",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectArea>();
              // The area name is left as it was created, and slots with empty labels count as
              // matching it.
              c->targetAreas = t.Slots({"", ""});
              return c->Check();
            },
            true},
           {"correct area, as the sorting groups ask it",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectArea>();
              c->areaName = "a";
              c->targetAreas = t.Slots({"b"});
              // Asked through the interface, the component must give the same answer as when it is
              // asked directly.
              return static_cast<scripting::ICorrectArea*>(c)->Check();
            },
            false},
       });
  // A plain false is an ordinary answer: none of the rows above may have been counted as a
  // problem.
  EXPECT_EQ(Problems(), 0);
}

// Swiping rows are compared position by position on the names of the held objects. The order
// condition wants the very objects listed, so an equal name is not enough there.
TEST_F(ConditionsTest, RowsCompareHeldObjectsByNameOrByIdentity) {
  Play(*this,
       {
           {"swiping: no slots", [](ConditionsTest& t) { return t.Make<IsAllSwipingGroupMatch>()->Check(); },
            true},
           {"swiping: two objects of one name",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsAllSwipingGroupMatch>();
              c->boxAreas = {t.Holding("Sock"), t.Holding("Shoe")};
              // The second row may be longer. Extra has no partner in the first row and does not
              // affect the answer. A shorter second row is broken content instead.
              c->boxAreas2 = {t.Holding("Sock"), t.Holding("Shoe"), t.Holding("Extra")};
              return c->Check();
            },
            true},
           {"swiping: names differ in case",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsAllSwipingGroupMatch>();
              c->boxAreas = {t.Holding("Sock")};
              c->boxAreas2 = {t.Holding("sock")};
              return c->Check();
            },
            false},
           {"order: no slots", [](ConditionsTest& t) { return t.Make<IsCorrectOrder>()->Check(); }, true},
           {"order: each slot holds its object",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectOrder>();
              DropArea* first = t.Holding("One");
              DropArea* second = t.Holding("Two");
              c->areas = {first, second};
              // The expected objects are read back from the slots, so both lists refer to the same
              // instances.
              c->correctOrder = {first->containedObject->gameObject(), second->containedObject->gameObject()};
              return c->Check();
            },
            true},
           {"order: an object of the same name is not the object",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectOrder>();
              DropArea* first = t.Holding("One");
              c->areas = {first};
              // Node makes another object called One, so the name agrees and the identity does
              // not.
              c->correctOrder = {t.Node("One")};
              return c->Check();
            },
            false},
           {"order: swapped",
            [](ConditionsTest& t) {
              auto* c = t.Make<IsCorrectOrder>();
              DropArea* first = t.Holding("One");
              DropArea* second = t.Holding("Two");
              c->areas = {first, second};
              // Both objects are present and only their places are exchanged, so the condition
              // must compare slot by slot rather than as a set.
              c->correctOrder = {second->containedObject->gameObject(), first->containedObject->gameObject()};
              return c->Check();
            },
            false},
       });
  EXPECT_EQ(Problems(), 0);
}

// The limit is strict: 0.049 matches and 0.05 does not. Depth counts as much as the other two
// axes.
TEST_F(ConditionsTest, APairMatchesBelowFiveHundredthsInThreeDimensions) {
  struct Distance {
    Vector3 offset;
    bool matches;
  };
  // The last row stays under the limit on each axis, but its distance is the root of 0.0016 +
  // 0.0016, about 0.057, so it must fail.
  const std::vector<Distance> cases = {{{0.f, 0.f, 0.f}, true},    {{0.049f, 0.f, 0.f}, true},
                                       {{0.f, 0.05f, 0.f}, false}, {{0.f, 0.f, 0.049f}, true},
                                       {{0.f, 0.f, 0.05f}, false}, {{-0.04f, 0.f, -0.04f}, false}};
  for (const Distance& d : cases) {
    // Folds the offset into one number for the failure message: 0.05 on y shows as 0.5, and 0.05
    // on z as 5.
    SCOPED_TRACE(d.offset.x + d.offset.y * 10 + d.offset.z * 100);
    auto* pair = Make<IsPairMatch>();
    pair->draggableObject = Node("Piece")->transform();
    pair->target = Node("Place")->transform();
    // Only the piece is moved, so the offset is its distance from the target.
    pair->draggableObject->SetPosition(d.offset);
    EXPECT_EQ(pair->Check(), d.matches);
    EXPECT_EQ(pair->CheckPairMatch(), d.matches);
  }
}

// Check() updates correctPairs as it goes: matching pairs are added once, separated pairs are
// taken out, and the answer depends on the record being as long as the list of pairs. The steps
// below build on one another through the positions of a and b, so their order matters.
TEST_F(ConditionsTest, AllPairsKeepARunningRecordOfWhichPairsMatch) {
  auto pairAt = [this](float x) {
    auto* pair = Make<IsPairMatch>();
    pair->draggableObject = Node("Piece")->transform();
    pair->target = Node("Place")->transform();
    pair->draggableObject->SetPosition({x, 0.f, 0.f});
    return pair;
  };
  IsPairMatch* a = pairAt(0.f);
  IsPairMatch* b = pairAt(1.f);
  auto* all = Make<IsAllPairMatch>();
  all->pairs = {a, b};
  EXPECT_TRUE(Make<IsAllPairMatch>()->Check());  // no pairs
  // a lies on its target and b is 1 away, so one of two pairs is recorded and the condition fails.
  EXPECT_FALSE(all->Check());
  ASSERT_EQ(all->correctPairs.size(), 1u);
  EXPECT_EQ(all->correctPairs[0].get(), a);
  b->draggableObject->SetPosition({0.f, 0.f, 0.f});
  EXPECT_TRUE(all->Check());
  EXPECT_TRUE(all->Check());  // recorded once each
  EXPECT_EQ(all->correctPairs.size(), 2u);
  // Matched, then separated: out of the record again.
  a->draggableObject->SetPosition({2.f, 0.f, 0.f});
  EXPECT_FALSE(all->Check());
  ASSERT_EQ(all->correctPairs.size(), 1u);
  EXPECT_EQ(all->correctPairs[0].get(), b);
  // A record that content filled in before is kept and trusted: b is not recorded twice.
  auto* preset = Make<IsAllPairMatch>();
  preset->pairs = {a, b};
  // At this point a is 2 away and b is on its target, so the first check leaves the record at one
  // entry. Bringing a back then makes it two of two.
  preset->correctPairs = {b};
  EXPECT_FALSE(preset->Check());
  EXPECT_EQ(preset->correctPairs.size(), 1u);
  a->draggableObject->SetPosition({0.f, 0.f, 0.f});
  EXPECT_TRUE(preset->Check());
  // A pair listed twice is recorded once, so the condition never holds.
  auto* twice = Make<IsAllPairMatch>();
  twice->pairs = {b, b};
  // Polled repeatedly to show that the record stays at one entry against a list of two, instead of
  // growing until the lengths agree.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(twice->Check());
  EXPECT_EQ(twice->correctPairs.size(), 1u);
  EXPECT_EQ(Problems(), 0);
}

// The area conditions read the inside flag of each drag, and the transform condition reads each
// object's own active flag. Groups are combined so that one failing member fails the whole.
TEST_F(ConditionsTest, PlacementsAskEveryDragAndObjectsTheirOwnActiveFlag) {
  // Sets the flag by hand, so the condition is tested without simulating a drag.
  auto drag = [](ConditionsTest& t, bool inside) {
    auto* d = t.Make<mechanics::DragInWithoutSnap>();
    d->inside = inside;
    return d;
  };
  auto physic = [](ConditionsTest& t, bool inside) {
    auto* d = t.Make<PhysicDrag>();
    d->inside = inside;
    return d;
  };
  // The rows capture drag and physic by reference. That holds because Play runs them all before it
  // returns, while both lambdas still exist.
  Play(*this,
       {
           {"inside area: all inside",
            [&](ConditionsTest& t) {
              auto* group = t.Make<IsInsideArea>();
              group->dragToAreas = {drag(t, true), drag(t, true)};
              auto* all = t.Make<IsAllInsideCorrectArea>();
              all->areas = {group};
              return all->Check();
            },
            true},
           {"inside area: one outside",
            [&](ConditionsTest& t) {
              auto* group = t.Make<IsInsideArea>();
              group->dragToAreas = {drag(t, true), drag(t, false)};
              // Asks the group itself, not the condition that gathers several groups.
              return group->CheckDraggableObjectIsInside();
            },
            false},
           {"inside area: no groups",
            [](ConditionsTest& t) { return t.Make<IsAllInsideCorrectArea>()->Check(); }, true},
           {"inside physic: all inside",
            [&](ConditionsTest& t) {
              auto* group = t.Make<IsInsideAreaPhysic>();
              group->items = {physic(t, true)};
              auto* all = t.Make<IsAllInsideCorrectAreaPhysic>();
              // The second group has no items and must not stand in the way of the first.
              all->areas = {group, t.Make<IsInsideAreaPhysic>()};
              return all->Check();
            },
            true},
           {"inside physic: the second group has one outside",
            [&](ConditionsTest& t) {
              auto* first = t.Make<IsInsideAreaPhysic>();
              first->items = {physic(t, true)};
              auto* second = t.Make<IsInsideAreaPhysic>();
              second->items = {physic(t, true), physic(t, false)};
              auto* all = t.Make<IsAllInsideCorrectAreaPhysic>();
              // The failing piece is the last item of the last group, so stopping at the first
              // satisfied item or group would give the wrong answer.
              all->areas = {first, second};
              return all->Check();
            },
            false},
           {"inside physic: no groups",
            [](ConditionsTest& t) { return t.Make<IsAllInsideCorrectAreaPhysic>()->Check(); }, true},
           {"transform: none", [](ConditionsTest& t) { return t.Make<IsAllTransform>()->Check(); }, true},
           {"transform: active under a switched-off parent",
            [](ConditionsTest& t) {
              GameObject* parent = t.Node("Shelf");
              GameObject* form = t.Node("Cake", parent);
              // The parent makes the cake inactive in the scene, but its own flag stays on, and
              // the condition goes by that flag.
              parent->SetActive(false);
              auto* c = t.Make<IsAllTransform>();
              c->finalForm = {form};
              return c->Check();
            },
            true},
           {"transform: one switched off",
            [](ConditionsTest& t) {
              GameObject* off = t.Node("Batter");
              off->SetActive(false);
              auto* c = t.Make<IsAllTransform>();
              c->finalForm = {t.Node("Cake"), off};
              return c->Check();
            },
            false},
       });
  EXPECT_EQ(Problems(), 0);
}

// Content outside the limits: each test answers false at every poll, with one error naming it.
TEST_F(ConditionsTest, BrokenContentAnswersFalseWithOneErrorPerTest) {
  // One piece of faulty content. The build function makes the component once and hands back a
  // function that polls it, so repeated polls reach the same object and can show that its error is
  // not repeated. The type is the name expected in the log.
  struct Broken {
    const char* name;
    const char* type;
    std::function<std::function<bool()>(ConditionsTest&)> build;
  };
  const std::vector<Broken> cases = {
      {"group without slots", "IsGroupMatch",
       [](ConditionsTest& t) {
         // No slots are filled in. For a group this is an error, whereas a correct area without
         // slots simply holds.
         IsGroupMatch* g = t.Make<IsGroupMatch>();
         return std::function<bool()>([g] { return g->Check(); });
       }},
      {"group with an empty first slot", "IsGroupMatch",
       [](ConditionsTest& t) {
         IsGroupMatch* g = t.Make<IsGroupMatch>();
         // The null entry comes first, where the label to compare with would be read. The valid
         // slot after it must not rescue the group.
         g->targetAreas = {nullptr, t.Slot("a")};
         return std::function<bool()>([g] { return g->Check(); });
       }},
      {"groups with an empty entry", "IsAllGroupMatch",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsAllGroupMatch>();
         c->groups = {nullptr};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"correct area with an empty entry", "IsCorrectArea",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsCorrectArea>();
         c->targetAreas = {nullptr};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"pair without a target", "IsPairMatch",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsPairMatch>();
         // Only the piece is set, so there is no second position to measure to.
         c->draggableObject = t.Node("Piece")->transform();
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"pairs with an empty entry", "IsAllPairMatch",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsAllPairMatch>();
         c->pairs = {nullptr};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"swiping with a shorter second row", "IsAllSwipingGroupMatch",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsAllSwipingGroupMatch>();
         c->boxAreas = {t.Holding("Sock"), t.Holding("Shoe")};
         // Shoe in the first row has no slot opposite it. The answer must be false with an error,
         // not a read past the end.
         c->boxAreas2 = {t.Holding("Sock")};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"swiping with an empty slot", "IsAllSwipingGroupMatch",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsAllSwipingGroupMatch>();
         // The slot itself exists but holds nothing, so there is no name to compare. This is a
         // different fault from a null entry in the row.
         c->boxAreas = {t.Holding("")};
         c->boxAreas2 = {t.Holding("Sock")};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"order with a shorter correct order", "IsCorrectOrder",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsCorrectOrder>();
         // The correct order is left empty while there is one slot to check.
         c->areas = {t.Holding("One")};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"order with an empty slot", "IsCorrectOrder",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsCorrectOrder>();
         c->areas = {t.Holding("")};
         // The expected object is given, so the empty slot is the only fault.
         c->correctOrder = {t.Node("One")};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"inside area with an empty entry", "IsInsideArea",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsInsideArea>();
         c->dragToAreas = {nullptr};
         return std::function<bool()>([c] { return c->CheckDraggableObjectIsInside(); });
       }},
      {"inside physic with an empty entry", "IsAllInsideCorrectAreaPhysic",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsAllInsideCorrectAreaPhysic>();
         // The null stands in the list of groups, so the error must name the outer condition.
         c->areas = {nullptr};
         return std::function<bool()>([c] { return c->Check(); });
       }},
      {"transform with an empty entry", "IsAllTransform",
       [](ConditionsTest& t) {
         auto* c = t.Make<IsAllTransform>();
         c->finalForm = {nullptr};
         return std::function<bool()>([c] { return c->Check(); });
       }},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the content is built, so the count below covers this case alone.
    log->Clear();
    std::function<bool()> check = c.build(*this);
    // Conditions are polled repeatedly, so three polls must give three false answers but only one
    // log entry.
    for (int poll = 0; poll < 3; ++poll) EXPECT_FALSE(check());
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    // Matches text such as IsGroupMatch on "Test, which ties the error to the component's type and
    // to the node that Make named.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, std::string(c.type) + " on \"Test"));
  }
}

// The condition remembers the latest finger event instead of counting fingers. A press clears it,
// and any release sets it again, even with another finger down.
TEST_F(ConditionsTest, FingerUpHoldsUntilAPressAndAgainFromTheFirstRelease) {
  auto* c = Make<IsFingerUp>();
  // The component is woken and given a step before the first check, which must hold although no
  // finger has touched yet.
  Wake();
  Step();
  EXPECT_TRUE(c->Check());
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  EXPECT_FALSE(c->Check());
  fingers->Down(1, ScreenOf({1.f, 0.f, 0.f}));
  Step();
  fingers->Up(1);
  Step();
  EXPECT_TRUE(c->Check());  // one finger is still down
  fingers->Up(0);
  Step();
  EXPECT_TRUE(c->Check());
  // Switched off it hears nothing.
  c->SetEnabled(false);
  // The press would turn the answer to false if the component were listening. It stays true from
  // the earlier release.
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  EXPECT_TRUE(c->Check());
  fingers->Up(0);
  Step();
}

// The mask covers x from 2 to 4, and the sticker reaches 0.5 to either side of its centre.
// Touching edges count as inside, and the flag is refreshed only while the sticker is held.
TEST_F(ConditionsTest, InsideSpriteMaskFollowsTheBoxesWhileHeldAndALiftDeselects) {
  // A 2 x 2 mask at (3, 0); a unit sticker picked by a 2D box, with its own picture.
  auto* mask = Node("Window")->AddComponent<engine::SpriteMask>();
  // 200 pixels make 2 units here, and the sticker's 100 pixels make 1.
  mask->SetSprite(engine::Sprite::Create("masks/window", Vector2(200, 200), engine::Rect(0, 0, 200, 200)));
  mask->transform()->SetPosition({3.f, 0.f, 0.f});
  GameObject* sticker = Node("Sticker");
  sticker->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
  auto* held = sticker->AddComponent<engine::SelectableObject>();
  sticker->AddComponent<SpriteRenderer>()->SetSprite(
      engine::Sprite::Create("stickers/star", Vector2(100, 100), engine::Rect(0, 0, 100, 100)));
  auto* c = sticker->AddComponent<IsInsideSpriteMask>();
  c->spriteMask = mask;
  c->selectable = held;
  Wake();
  Step();
  struct Place {
    float x;
    bool inside;
  };
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  // The positions below mean nothing unless the press picked the sticker, so the test stops here
  // if it did not.
  ASSERT_TRUE(held->isSelected());
  // At 1.5 the sticker's right edge is exactly 2 and touches the mask, while at 1.4 it ends at
  // 1.9. On the other side, 4.5 puts its left edge at 4, and 5 puts it at 4.5.
  for (const Place& p :
       std::vector<Place>{{1.5f, true}, {3.f, true}, {4.5f, true}, {1.4f, false}, {5.f, false}}) {
    SCOPED_TRACE(p.x);
    // Moves the sticker itself while the finger stays where it pressed, so the result follows the
    // sticker's box and not the finger.
    sticker->transform()->SetPosition({p.x, 0.f, 0.f});
    Step();
    EXPECT_EQ(c->isInsideMask, p.inside);
  }
  sticker->transform()->SetPosition({3.f, 0.f, 0.f});
  Step();
  // Lifting ends the selection but must leave the last result in place, true from the position at
  // the mask's centre.
  fingers->Up(0);
  Step();
  EXPECT_FALSE(held->isSelected());
  EXPECT_TRUE(c->isInsideMask);
  // Not held: the flag stays where it was.
  sticker->transform()->SetPosition({0.f, 0.f, 0.f});
  // The sticker is at the origin, clear of the mask, and this press lands far from its unit box,
  // so it is not picked up. A flag refreshed without a hold would turn false here.
  fingers->Down(0, ScreenOf({-4.f, 4.f, 0.f}));
  Step(2);
  EXPECT_TRUE(c->isInsideMask);
  fingers->Up(0);
  Step();
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace find_sort_match_test
