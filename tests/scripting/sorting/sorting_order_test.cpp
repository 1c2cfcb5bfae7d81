/*
 * Checks how draw orders and depths are handed out, from a single SortingOrder up to a level
 * loaded from JSON. The first tests call SetOrderLayer and the organisers directly. The rule tests
 * go through the controller: a trigger reacts to level start, a tap or a swipe, and the organiser
 * paired with it renumbers the controller's renderers, with the touched object as target if there
 * is one. Rules are added before Wake; simulated fingers then supply the input, which takes effect
 * as frames are stepped.
 */
#include "scripting/sorting/sorting_order.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/time.h"
#include "engine/testing/fingers.h"
#include "framework/testing/tree_test.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using engine::testing::Fingers;
using namespace scripting;

class SortingTest : public StepTest {
 protected:
  // The order goes straight to the renderer and not through SetOrderLayer, so it moves neither the
  // threshold nor the depth.
  SortingOrder* Sortable(const std::string& name, GameObject* parent, int order = 0) {
    GameObject* go = Node(name, parent);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSortingOrder(order);
    auto* s = go->AddComponent<SortingOrder>();
    s->renderer = r;
    return s;
  }
  RendererList List(std::initializer_list<IRenderer*> items) {
    RendererList out;
    for (IRenderer* r : items) out.emplace_back(r);
    return out;
  }
  static int Order(const SortingOrder* s) { return s->GetOrderLayer(); }
  static float Depth(const SortingOrder* s) { return s->transform()->position().z; }
};

// Depth is the threshold minus the order. The threshold starts at 50, rises in steps of 50 once an
// order exceeds it and does not come back down: 50 gives 50 - 50 = 0, 51 gives 100 - 51 = 49, and
// 30 after 51 gives 100 - 30 = 70.
TEST_F(SortingTest, SetOrderLayerRaisesTheThresholdAndSetsDepth) {
  struct Case {
    std::vector<int> orders;
    int threshold;
    float depth;
  };
  const std::vector<Case> cases = {
      {{30}, 50, 20.f},      {{50}, 50, 0.f},    {{51}, 100, 49.f},
      {{51, 30}, 100, 70.f}, {{120}, 150, 30.f}, {{-5}, 50, 55.f},
  };
  Wake();
  int n = 0;
  for (const Case& c : cases) {
    SortingOrder* s = Sortable("s" + std::to_string(n++), root);
    s->transform()->SetPosition({1.f, 2.f, 0.f});
    for (int order : c.orders) s->SetOrderLayer(order);
    // n has already been incremented, so the trace counts cases from 1.
    SCOPED_TRACE(n);
    EXPECT_EQ(Order(s), c.orders.back());
    EXPECT_EQ(s->minusThreshold, c.threshold);
    EXPECT_EQ(s->transform()->position(), Vector3(1.f, 2.f, c.depth));
  }
}

// Both organisers number by place in the list and ignore the orders held before: BottomIsHigher
// counts up from 10, while TopIsHigher counts down and gives the last entry 6. Neither needs a
// target.
TEST_F(SortingTest, OrganisersHandOutOrders) {
  Wake();
  SortingOrder* a = Sortable("A", root, 3);
  SortingOrder* b = Sortable("B", root, 7);
  SortingOrder* c = Sortable("C", root, 5);
  const RendererList all = List({a, b, c});

  auto* bottom = root->AddComponent<BottomIsHigher>();
  bottom->Organize({}, all);
  EXPECT_EQ((std::vector<int>{Order(a), Order(b), Order(c)}), (std::vector<int>{10, 11, 12}));
  // The depths follow from the new orders and the threshold of 50: 50 - 10 = 40 for A.
  EXPECT_EQ((std::vector<float>{Depth(a), Depth(b), Depth(c)}), (std::vector<float>{40.f, 39.f, 38.f}));

  auto* topHigher = root->AddComponent<TopIsHigher>();
  topHigher->Organize({}, all);
  EXPECT_EQ((std::vector<int>{Order(a), Order(b), Order(c)}), (std::vector<int>{8, 7, 6}));
}

// Targets are taken in turn and get the highest order so far plus one: from a top of 7, A gets 8
// and then C gets 9. B alone already holds the top and keeps 7. Empty and destroyed entries use up
// no number, so C after a destroyed one gets 8.
TEST_F(SortingTest, MoveToTopLiftsTargetsAndSkipsEmptyOnes) {
  struct Case {
    const char* name;
    std::vector<int> targets;  // indexes into A, B, C; -1 an empty entry, -2 a destroyed renderer
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"A then C", {0, 2}, {8, 7, 9}},          {"B alone", {1}, {3, 7, 5}},
      {"empty entry", {-1}, {3, 7, 5}},         {"empty then A", {-1, 0}, {8, 7, 5}},
      {"destroyed target", {-2, 2}, {3, 7, 8}},
  };
  Wake();
  auto* organiser = root->AddComponent<MoveToTop>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SortingOrder*> abc = {Sortable("A", root, 3), Sortable("B", root, 7), Sortable("C", root, 5)};
    SortingOrder* gone = Sortable("Gone", root, 1);
    RendererList all = List({abc[0], abc[1], abc[2], gone});
    RendererList targets;
    for (int t : c.targets)
      targets.emplace_back(t == -1 ? nullptr : t == -2 ? static_cast<IRenderer*>(gone) : abc[t]);
    // Destroyed after both lists are built, so that all, and in the last case targets too, holds
    // an entry whose renderer is gone.
    engine::Object::DestroyImmediate(gone->gameObject());
    organiser->Organize(targets, all);
    EXPECT_EQ((std::vector<int>{Order(abc[0]), Order(abc[1]), Order(abc[2])}), c.expected);
  }
  // An empty list of renderers starts from 0.
  SortingOrder* lone = Sortable("Lone", root, -3);
  organiser->Organize(List({lone}), {});
  EXPECT_EQ(Order(lone), 1);
}

// The larger distance picks the axis, and a tie goes to the horizontal one, so (5, 5) is Right. A
// horizontal distance must be positive to count as Right, which leaves (0, 0) as Left.
TEST(SwipeDirectionTest, ClassifiesTheDelta) {
  struct Case {
    float dx, dy;
    SwipeDirection expected;
  };
  for (const Case& c : std::vector<Case>{{0, 10, SwipeDirection::Up},
                                         {3, -10, SwipeDirection::Down},
                                         {10, 3, SwipeDirection::Right},
                                         {-10, -3, SwipeDirection::Left},
                                         {5, 5, SwipeDirection::Right},
                                         {0, 0, SwipeDirection::Left}}) {
    EXPECT_EQ(SwipeDirectionOf(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
  }
}

// A level with a controller over three sortables and a rule per trigger kind.
class SortingRulesTest : public SortingTest {
 protected:
  void SetUp() override {
    SortingTest::SetUp();
    fingers = Fingers::Install();
    GameObject* parent = Node("Renderers");
    a = Sortable("A", parent, 3);
    b = Sortable("B", parent, 7);
    c = Sortable("C", parent, 5);
    // Skipped is not switched off itself; its inactive parent is what keeps it out of the
    // controller's list.
    GameObject* hidden = Node("Hidden", parent);
    hidden->SetActive(false);
    skipped = Sortable("Skipped", hidden, 2);
    a->transform()->SetPosition({-3.f, 0.f, 0.f});
    c->transform()->SetPosition({3.f, 0.f, 0.f});
    // B gets no collider, so a tap cannot pick it.
    for (SortingOrder* s : {a, c}) s->gameObject()->AddComponent<engine::BoxCollider>();
    plain = Node("Plain");
    plain->transform()->SetPosition({0.f, 3.f, 0.f});
    plain->AddComponent<engine::BoxCollider>();
    controller = root->AddComponent<OrderLayerController>();
    controller->rendererParent = parent;
  }
  // Trigger and organiser share one new object, and both are returned so that a test can set their
  // fields before Wake.
  template <typename T, typename O>
  std::pair<T*, O*> AddRule() {
    GameObject* go = Node("Rule");
    auto* trigger = go->AddComponent<T>();
    auto* organiser = go->AddComponent<O>();
    controller->rules.push_back(Rule{trigger, organiser});
    return {trigger, organiser};
  }
  Vector2 ScreenOf(const Vector3& world) {
    const Vector3 p = mainCamera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  std::vector<int> Orders() const { return {Order(a), Order(b), Order(c)}; }

  std::shared_ptr<Fingers> fingers;
  SortingOrder *a, *b, *c, *skipped;
  GameObject* plain;
  OrderLayerController* controller;
};

TEST_F(SortingRulesTest, LevelStartOrdersActiveRenderersInHierarchyOrder) {
  AddRule<TriggerOnLevelStart, BottomIsHigher>();
  Wake();
  // The list is filled by the time Wake returns; the orders are checked a frame later.
  ASSERT_EQ(controller->renderers.size(), 3u);
  Step();
  EXPECT_EQ(Orders(), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(Depth(b), 39.f);
  EXPECT_EQ(Order(skipped), 2);
}

TEST_F(SortingRulesTest, SelectionLiftsTheObjectUnderTheFinger) {
  struct Case {
    const char* name;
    Vector3 at;
    bool overInterface;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"hit A", {-3.f, 0.f, 0.f}, false, {8, 7, 5}},
      {"over the interface", {-3.f, 0.f, 0.f}, true, {3, 7, 5}},
      {"nothing hit", {0.f, -4.f, 0.f}, false, {3, 7, 5}},
      {"hit without SortingOrder", {0.f, 3.f, 0.f}, false, {3, 7, 5}},
  };
  AddRule<TriggerOnSelect, MoveToTop>().first->sortingLayerMask = engine::Physics::AllLayers;
  Wake();
  Step();
  int finger = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    // Without this reset the 8 that A gets in the first case would carry over and fail the cases
    // after it.
    for (SortingOrder* s : {a, b, c}) s->renderer->SetSortingOrder(s == a ? 3 : s == b ? 7 : 5);
    fingers->Down(finger, ScreenOf(cs.at), 0, cs.overInterface);
    Step();
    EXPECT_EQ(Orders(), cs.expected);
    // A fresh finger index and a frame after the release keep one tap from running into the next.
    fingers->Up(finger++);
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

// At z = 45 the box is about 55 units along the ray, past the limit of 50. At z = 0 it is about 10
// units away, and the same tap would lift A to 8.
TEST_F(SortingRulesTest, SelectionBeyondFiftyUnitsIsIgnored) {
  AddRule<TriggerOnSelect, MoveToTop>().first->sortingLayerMask = engine::Physics::AllLayers;
  a->transform()->SetPosition({-3.f, 0.f, 45.f});  // the ray starts at z = -10
  Wake();
  fingers->Down(0, ScreenOf({-3.f, 0.f, 0.f}));
  Step();
  EXPECT_EQ(Order(a), 3);
}

// Both rules fire on an upward swipe. A swipe names no object, so MoveToTop must leave the 8, 7, 6
// from TopIsHigher untouched.
TEST_F(SortingRulesTest, SwipeInTheRuleDirectionTriggersWithAnEmptyTarget) {
  struct Case {
    const char* name;
    Vector2 delta;
    bool overInterface;
    bool triggered;
  };
  const std::vector<Case> cases = {
      {"up", {0.f, 300.f}, false, true},
      {"down", {0.f, -300.f}, false, false},
      {"up over the interface", {0.f, 300.f}, true, false},
  };
  AddRule<TriggerOnSwipe, TopIsHigher>().first->direction = SwipeDirection::Up;
  AddRule<TriggerOnSwipe, MoveToTop>().first->direction = SwipeDirection::Up;
  Wake();
  Step();
  int finger = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    for (SortingOrder* s : {a, b, c}) s->renderer->SetSortingOrder(0);
    // The log keeps growing over the cases, so each case compares against its own starting count.
    const int before = log->Count(LogLevel::Error);
    const Vector2 start{200.f, 200.f};
    const int now = engine::Time::frameCount();
    // The finger lands on the next frame and lifts two frames later; stepping 4 frames goes past
    // the release at now + 3.
    fingers->Down(finger, start, now + 1, cs.overInterface).UpAt(finger, start + cs.delta, now + 3);
    Step(4);
    ++finger;
    EXPECT_EQ(Orders(), cs.triggered ? (std::vector<int>{8, 7, 6}) : (std::vector<int>{0, 0, 0}));
    // One "alo: " line per matching trigger; MoveToTop skipped its empty target without failing.
    EXPECT_EQ(log->Count(LogLevel::Error) - before, cs.triggered ? 2 : 0);
  }
  EXPECT_TRUE(log->Contains(LogLevel::Error, "alo: "));
  EXPECT_EQ(log->Count(LogLevel::Exception), 0);
}

// A level from content, placed by Instantiate: its rules must wire the copy's own trigger and
// organiser, not the template's (which never start).
class SortingContentTest : public framework::testing::TreeTest {};

// The startOrder of 20 differs from the default of 10, so orders 20 and 21 show that the value
// from content reached the organiser that ran.
TEST_F(SortingContentTest, RulesOfAnInstantiatedLevelUseTheCopysTriggersAndOrganisers) {
  auto sortable = [](const char* name, int order) {
    return nlohmann::json{
        {"name", name},
        {"components",
         {{{"type", "SpriteRenderer"}, {"fields", {{"sortingOrder", order}}}},
          {{"type", "SortingOrder"},
           {"fields",
            {{"renderer", {{"ref", std::string("Items/") + name}, {"component", "SpriteRenderer"}}}}}}}}};
  };
  // The JSON library reads a brace list as an object when each element is a pair that begins with
  // a string, and as an array otherwise. The extra braces around the single component and the
  // single rule are what make "components" and "rules" arrays.
  nlohmann::json level = {{"name", "Level"},
                          {"components",
                           {{{"type", "OrderLayerController"},
                             {"fields",
                              {{"rendererParent", {{"ref", "Items"}}},
                               {"rules",
                                {{{"trigger", {{"ref", "Rules"}, {"component", "TriggerOnLevelStart"}}},
                                  {"organizer", {{"ref", "Rules"}, {"component", "BottomIsHigher"}}}}}}}}}}},
                          {"children",
                           {{{"name", "Rules"},
                             {"components",
                              {{{"type", "TriggerOnLevelStart"}},
                               {{"type", "BottomIsHigher"}, {"fields", {{"startOrder", 20}}}}}}},
                            {{"name", "Items"}, {"children", {sortable("A", 3), sortable("B", 1)}}}}}};
  GameObject* placed = Place(level);
  ASSERT_NE(placed, nullptr);
  auto* controller = placed->GetComponent<OrderLayerController>();
  ASSERT_EQ(controller->rules.size(), 1u);
  // Pointers are compared because the template holds components of the same types and values,
  // which a comparison by content could not tell apart.
  EXPECT_EQ(controller->rules[0].trigger.get(), At<TriggerOnLevelStart>(placed, "Rules"));
  EXPECT_EQ(controller->rules[0].organizer.get(), At<BottomIsHigher>(placed, "Rules"));
  Step();
  EXPECT_EQ(At<SortingOrder>(placed, "Items/A")->GetOrderLayer(), 20);
  EXPECT_EQ(At<SortingOrder>(placed, "Items/B")->GetOrderLayer(), 21);
}

}  // namespace
}  // namespace scripting_test
