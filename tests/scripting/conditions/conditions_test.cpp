/*
 * Checks what each condition answers in a small built world, mostly through one truth table whose
 * rows create their objects with the fixture's helpers. Conditions that depend on time or contacts
 * have their own tests, which advance frames between checks. The remaining tests cover where list
 * scans stop and how unset references are reported. Rows share one level, so each builder adds new
 * nodes and leaves existing ones alone.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "scripting/areas/box_area.h"
#include "scripting/conditions/area_conditions.h"
#include "scripting/conditions/basic_conditions.h"
#include "scripting/conditions/object_conditions.h"
#include "scripting/conditions/touch_conditions.h"
#include "scripting/core/step_errors.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using namespace scripting;

// Stand-ins for the switches and sorting groups of the mechanics.
class SwitchStub : public engine::Behaviour, public ISwitchState {
 public:
  bool state = false;
  bool CurrentState() const override { return state; }
};

// Fits both lists of conditions and lists of areas, so one stub can count evaluations in either
// kind of scan.
class GroupStub : public VisualCondition, public ICorrectArea {
 public:
  bool value = true;
  // Grows with each evaluation; zero proves that a scan stopped before reaching this entry.
  int checks = 0;
  bool Check() override {
    ++checks;
    return value;
  }
};

// Helpers are public so that the case table can build its worlds.
class ConditionsTest : public StepTest {
 public:
  // The level is awake before anything is built, so components run their per-frame callbacks from
  // the start.
  void SetUp() override {
    StepTest::SetUp();
    Wake();
  }

  // Puts each component on a node of its own. The node name matters where a test compares error
  // texts, since they quote it.
  template <typename T>
  T* Make(const std::string& name = "Condition") {
    return Node(name)->AddComponent<T>();
  }
  GroupStub* Group(bool value) {
    auto* g = Make<GroupStub>("Group");
    g->value = value;
    return g;
  }
  ISwitchState* Switch(bool on) {
    auto* s = Make<SwitchStub>("Switch");
    s->state = on;
    return s;
  }
  // Sets the object's own flag and its parent's separately, so an object can be flagged active and
  // still be inactive in the scene.
  GameObject* Object(bool ownFlag, bool parentActive = true) {
    GameObject* parent = Node("Parent");
    GameObject* go = Node("Object", parent);
    go->SetActive(ownFlag);
    parent->SetActive(parentActive);
    return go;
  }
  engine::SpriteRenderer* Renderer(bool enabled) {
    auto* r = Make<engine::SpriteRenderer>("Sprite");
    // Changes the renderer's enabled flag and leaves the object itself active.
    r->SetEnabled(enabled);
    return r;
  }
  engine::SelectableObject* Selectable(bool selected) {
    auto* s = Make<engine::SelectableObject>("Selectable");
    if (selected) s->Select();
    return s;
  }
  // Takes both lists because the condition has two sources of switches, and rows need to fill
  // either one, both or neither.
  VisualCondition* SwitchState(std::vector<ISwitchState*> items, std::vector<ISwitchState*> animItems,
                               TargetState target) {
    auto* c = Make<IsAllCorrectSwitchState>();
    for (ISwitchState* s : items) c->switchItems.emplace_back(s);
    for (ISwitchState* s : animItems) c->switchAnimItems.emplace_back(s);
    c->targetState = target;
    return c;
  }
  // The flag picks which condition class is built, not where the target lies; targetAt decides
  // that.
  VisualCondition* Point(bool inside, Vector3 targetAt) {
    GameObject* box = Node("Box");
    // Depth -4 differs from the target depths of 9 and 0 used in the table, so a test that
    // compared depth would give wrong answers.
    box->transform()->SetPosition({2.f, 3.f, -4.f});
    auto* area = box->AddComponent<BoxArea>();
    Transform* target = Node("Target")->transform();
    target->SetPosition(targetAt);
    if (inside) {
      auto* c = Make<IsPointInsideArea>();
      c->targetArea = area;
      c->target = target;
      return c;
    }
    auto* c = Make<IsPointOutsideArea>();
    c->targetArea = area;
    // Goes through the setter, whereas the branch above writes the field, so both ways of setting
    // a target are used.
    c->SetTarget(target);
    return c;
  }

  using Transform = engine::Transform;
};

struct TruthCase {
  const char* name;
  // A function and not a finished object, because the table is initialised before any fixture or
  // level exists.
  std::function<VisualCondition*(ConditionsTest&)> build;
  bool expected;
};

// Callers name T themselves: a braced list of different derived pointers gives the compiler
// nothing to deduce it from.
template <typename T>
std::vector<engine::Ref<T>> Refs(std::vector<T*> items) {
  return {items.begin(), items.end()};
}

const TruthCase kTruth[] = {
    {"AlwaysFalse", [](ConditionsTest& t) { return t.Make<AlwaysFalse>(); }, false},
    {"AlwaysTrue", [](ConditionsTest& t) { return t.Make<AlwaysTrue>(); }, true},
    {"Invert of true",
     [](ConditionsTest& t) {
       auto* c = t.Make<Invert>();
       c->condition = t.Make<AlwaysTrue>();
       return c;
     },
     false},
    {"Invert of false",
     [](ConditionsTest& t) {
       auto* c = t.Make<Invert>();
       c->condition = t.Make<AlwaysFalse>();
       return c;
     },
     true},
    {"IsAnyConditionMet empty", [](ConditionsTest& t) { return t.Make<IsAnyConditionMet>(); }, false},
    {"IsAnyConditionMet one true",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsAnyConditionMet>();
       // The true entry comes second, so a scan that looked only at the first would fail this row.
       c->conditions = Refs<VisualCondition>({t.Make<AlwaysFalse>(), t.Make<AlwaysTrue>()});
       return c;
     },
     true},
    {"IsAnyConditionMet none true",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsAnyConditionMet>();
       c->conditions = Refs<VisualCondition>({t.Make<AlwaysFalse>(), t.Make<AlwaysFalse>()});
       return c;
     },
     false},
    {"IsPointInsideArea in, other depths",
     [](ConditionsTest& t) {
       // The default box at (2, 3) spans x 1.5 to 2.5 and y 2.5 to 3.5, so (2.4, 3.4) is inside;
       // the row below uses x = 2.6, just outside.
       return t.Point(true, {2.4f, 3.4f, 9.f});
     },
     true},
    {"IsPointInsideArea out",
     [](ConditionsTest& t) {
       return t.Point(true, {2.6f, 3.f, 0.f});
     },
     false},
    {"IsPointOutsideArea in",
     [](ConditionsTest& t) {
       return t.Point(false, {2.4f, 3.4f, 9.f});
     },
     false},
    {"IsPointOutsideArea out",
     [](ConditionsTest& t) {
       return t.Point(false, {2.6f, 3.f, 0.f});
     },
     true},
    {"IsAllAreaMatch empty", [](ConditionsTest& t) { return t.Make<IsAllAreaMatch>(); }, true},
    {"IsAllAreaMatch all",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsAllAreaMatch>();
       // A match needs every group to agree, and for the same reason an empty list counts as a
       // match.
       c->groups = Refs<ICorrectArea>({t.Group(true), t.Group(true)});
       return c;
     },
     true},
    {"IsAllAreaMatch one off",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsAllAreaMatch>();
       c->groups = Refs<ICorrectArea>({t.Group(true), t.Group(false)});
       return c;
     },
     false},
    {"IsGameObjectActive empty", [](ConditionsTest& t) { return t.Make<IsGameObjectActive>(); }, true},
    {"IsGameObjectActive one off",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsGameObjectActive>();
       c->gameObjects = Refs<GameObject>({t.Object(true), t.Object(false)});
       return c;
     },
     false},
    {"IsGameObjectActive own flag under an inactive parent",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsGameObjectActive>();
       // The object's own flag is on while its parent is off. The condition reads the own flag, so
       // this counts as active.
       c->gameObjects = Refs<GameObject>({t.Object(true, false)});
       return c;
     },
     true},
    {"IsAllDeactive empty", [](ConditionsTest& t) { return t.Make<IsAllDeactive>(); }, true},
    {"IsAllDeactive all off",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsAllDeactive>();
       c->gameObjects = Refs<engine::SpriteRenderer>({t.Renderer(false), t.Renderer(false)});
       return c;
     },
     true},
    {"IsAllDeactive one on",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsAllDeactive>();
       // A single enabled renderer is enough to fail, even after a disabled one.
       c->gameObjects = Refs<engine::SpriteRenderer>({t.Renderer(false), t.Renderer(true)});
       return c;
     },
     false},
    {"IsActionComplete never run",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsActionComplete>();
       // The step exists but was never executed, so it has no completion to report.
       c->visualAction = t.Make<MultiFrameStep>("Step");
       return c;
     },
     false},
    {"IsActionComplete after a run",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsActionComplete>();
       auto* step = t.Make<MultiFrameStep>("Step");
       // No frame passes between this call and the check, so the row relies on the step finishing
       // inside Execute with its default settings.
       step->Execute({}).Forget();
       c->visualAction = step;
       return c;
     },
     true},
    {"IsSelect selected, wanted",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsSelect>();
       c->selectable = t.Selectable(true);
       // The condition is true when the selection equals this value, so wanting "not selected" is
       // met by an unselected object, as a later row shows.
       c->targetStatus = true;
       return c;
     },
     true},
    {"IsSelect selected, not wanted",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsSelect>();
       // Sets the object through the setter, unlike the neighbouring rows, which write the field.
       c->SetSelectable(t.Selectable(true));
       c->targetStatus = false;
       return c;
     },
     false},
    {"IsSelect not selected, not wanted",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsSelect>();
       c->selectable = t.Selectable(false);
       c->targetStatus = false;
       return c;
     },
     true},
    {"IsTouched fresh",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsTouched>();
       c->selectable = t.Selectable(false);
       return c;
     },
     false},
    {"IsCollisionStay at 0.5",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsCollisionStay>();
       // The limit is exclusive: exactly 0.5 s is not enough, while 0.51 in the next row is.
       c->collisionTime = 0.5f;
       return c;
     },
     false},
    {"IsCollisionStay past 0.5",
     [](ConditionsTest& t) {
       auto* c = t.Make<IsCollisionStay>();
       c->collisionTime = 0.51f;
       return c;
     },
     true},
    {"Switches: both lists empty",
     [](ConditionsTest& t) { return t.SwitchState({}, {}, TargetState::False); }, true},
    {"Switches: differ, True",
     [](ConditionsTest& t) {
       // Switches that disagree fail for True, False and None alike, so agreement is needed
       // whatever the target is.
       return t.SwitchState({t.Switch(true), t.Switch(false)}, {}, TargetState::True);
     },
     false},
    {"Switches: differ, False",
     [](ConditionsTest& t) {
       return t.SwitchState({t.Switch(true), t.Switch(false)}, {}, TargetState::False);
     },
     false},
    {"Switches: differ, None",
     [](ConditionsTest& t) {
       // The off switch comes first here, so the result does not hang on which state leads the
       // list.
       return t.SwitchState({t.Switch(false), t.Switch(true)}, {}, TargetState::None);
     },
     false},
    {"Switches: both on, True",
     [](ConditionsTest& t) {
       return t.SwitchState({t.Switch(true), t.Switch(true)}, {}, TargetState::True);
     },
     true},
    {"Switches: both on, False",
     [](ConditionsTest& t) {
       return t.SwitchState({t.Switch(true), t.Switch(true)}, {}, TargetState::False);
     },
     false},
    {"Switches: both off, None",
     [](ConditionsTest& t) {
       // Two switches that are off satisfy None, just as they would satisfy agreement on their
       // own.
       return t.SwitchState({t.Switch(false), t.Switch(false)}, {}, TargetState::None);
     },
     true},
    {"Switches: anim list when the first is empty",
     [](ConditionsTest& t) {
       // The second list is consulted only when the first is empty. In the next row an off switch
       // in the second list sits beside an on switch in the first, and the target True is still
       // met.
       return t.SwitchState({}, {t.Switch(false), t.Switch(false)}, TargetState::False);
     },
     true},
    {"Switches: anim list ignored beside the first",
     [](ConditionsTest& t) { return t.SwitchState({t.Switch(true)}, {t.Switch(false)}, TargetState::True); },
     true},
};

TEST_F(ConditionsTest, TruthTable) {
  for (const TruthCase& c : kTruth) {
    SCOPED_TRACE(c.name);
    // Passes the running fixture, so the row builds inside the current level.
    VisualCondition* condition = c.build(*this);
    EXPECT_EQ(condition->Check(), c.expected);
  }
  // Runs after all rows, so an empty list or an unmet condition must not have been reported as a
  // problem either.
  EXPECT_EQ(Problems(), 0);
}

// Evaluation order is part of the behaviour: "any" stops at its first true entry and "all" at its
// first false one.
TEST_F(ConditionsTest, ScansStopAtTheDecidingEntry) {
  auto* any = Make<IsAnyConditionMet>();
  GroupStub* firstTrue = Group(true);
  GroupStub* after = Group(true);
  // The leading false entry makes the scan move on once before the deciding one.
  any->conditions = Refs<VisualCondition>({Make<AlwaysFalse>(), firstTrue, after});
  EXPECT_TRUE(any->Check());
  EXPECT_EQ(firstTrue->checks, 1);
  EXPECT_EQ(after->checks, 0);

  auto* all = Make<IsAllAreaMatch>();
  GroupStub* firstFalse = Group(false);
  GroupStub* skipped = Group(true);
  all->groups = Refs<ICorrectArea>({Group(true), firstFalse, skipped});
  EXPECT_FALSE(all->Check());
  EXPECT_EQ(firstFalse->checks, 1);
  EXPECT_EQ(skipped->checks, 0);
}

// The latch is set by a per-frame callback and not by Check, and deselecting does not clear it.
TEST_F(ConditionsTest, IsTouchedLatchesOnceSeenSelected) {
  auto* selectable = Selectable(false);
  auto* touched = Make<IsTouched>();
  touched->selectable = selectable;
  // Frames pass while nothing is selected, which shows that time alone does not set the latch.
  Step(2);
  EXPECT_FALSE(touched->Check());

  selectable->Select();
  EXPECT_FALSE(touched->Check());  // seen at the next per-frame callback, not at once
  Step();
  EXPECT_TRUE(touched->Check());
  selectable->Deselect();
  Step(3);
  EXPECT_TRUE(touched->Check());
}

TEST_F(ConditionsTest, IsCollisionStayAddsUpSeparateContacts) {
  // The condition sits on a trigger; the ball carries the body that contacts need.
  GameObject* zone = Node("Zone");
  zone->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
  auto* stay = zone->AddComponent<IsCollisionStay>();
  // This object only supplies the name to match. It has no collider, so it can make no contact
  // itself.
  GameObject* target = Node("Ball");
  stay->targetObject = target;

  GameObject* ball = Node("Ball");  // another object of the same name counts
  ball->transform()->SetPosition({5.f, 0.f, 0.f});
  ball->AddComponent<engine::BoxCollider2D>();
  ball->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  GameObject* stranger = Node("Stranger");
  // Sits inside the zone for the whole test, so any time wrongly credited to it would show in
  // every later check.
  stranger->transform()->SetPosition({0.f, 0.f, 0.f});
  stranger->AddComponent<engine::BoxCollider2D>();
  stranger->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);

  // A full second of contact would be double the limit if names were ignored.
  Step(60);  // a stranger's contact counts for nothing
  EXPECT_EQ(stay->collisionTime, 0.f);

  // Each contact lasts 18 frames or 0.3 s, below the limit on its own. Only the sum of about 0.6 s
  // passes, so leaving the zone must not reset the time.
  for (int contact = 0; contact < 2; ++contact) {
    ball->transform()->SetPosition({0.2f, 0.f, 0.f});
    Step(18);  // 0.3 s
    ball->transform()->SetPosition({5.f, 0.f, 0.f});
    // Gives physics time to see the ball leave, so the next pass is a separate contact.
    Step(6);
    if (contact == 0) {
      // The bound is looser than 0.3 because a contact is noticed on physics steps, not at the
      // moment of the move.
      EXPECT_GT(stay->collisionTime, 0.2f);
      EXPECT_FALSE(stay->Check());
    }
  }
  EXPECT_GT(stay->collisionTime, 0.5f);
  // The upper bound proves that the 12 frames spent outside were not added; with them the total
  // would be about 0.8 s.
  EXPECT_LE(stay->collisionTime, 0.6f + 1e-4f);
  EXPECT_TRUE(stay->Check());
}

TEST_F(ConditionsTest, IsAreaIntersectFollowsContactState) {
  GameObject* a = Node("A");
  auto* first = a->AddComponent<BoxArea>();
  // One body is enough for the pair. The test moves the other area, which has none.
  a->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  GameObject* b = Node("B");
  b->transform()->SetPosition({3.f, 0.f, 0.f});
  auto* second = b->AddComponent<BoxArea>();
  auto* c = Make<IsAreaIntersect>();
  c->area1 = first;
  c->area2 = second;
  Step(3);
  EXPECT_FALSE(c->Check());
  // At x = 3 the second box began at 2.5, clear of the first, which ends at 0.5. Now it spans 0 to
  // 1 and overlaps.
  b->transform()->SetPosition({0.5f, 0.f, 0.f});
  Step(3);
  EXPECT_TRUE(c->Check());
}

// A condition that cannot answer throws when checked, and the error names its type, its node and
// the unset field.
TEST_F(ConditionsTest, EmptyReferencesAreNamedErrors) {
  auto* invert = Make<Invert>("Gate");
  try {
    invert->Check();
    // Reached only if Check returned normally, which would otherwise let the test pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const UnassignedReferenceException& e) {
    EXPECT_EQ(std::string(e.what()), "Invert on \"Gate\": condition is not set");
  }
  auto* active = Make<IsGameObjectActive>();
  // An empty list is true, but a null entry in the list is an error and is not skipped.
  active->gameObjects.emplace_back(nullptr);
  EXPECT_THROW(active->Check(), UnassignedReferenceException);
  auto* inside = Make<IsPointInsideArea>();
  EXPECT_THROW(inside->Check(), UnassignedReferenceException);

  // A latch without a selectable reports once and simply never latches.
  auto* touched = Make<IsTouched>("Touch");
  // Several frames pass with the reference unset, and still only one error may be logged. Check
  // itself answers false here and does not throw.
  Step(5);
  EXPECT_FALSE(touched->Check());
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "IsTouched on \"Touch\": selectable is not set"));
}

}  // namespace
}  // namespace scripting_test
