/*
 * Checks which sorting order a sprite ends up with when objects are pressed, held, dropped or
 * finished with. Depending on the component, the order comes from a running counter, a fixed
 * target, a marker on the place below, or the order remembered from the start. Timing matters:
 * raises on selection wait for the end of the frame while restores happen at once, so a Step
 * between two calls changes the outcome. Home orders are set before Wake, which is when they are
 * read. The last test loads its components from content instead of building them in code.
 */
#include "level_objects/order/order_layers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "scripting/core/call_function_visual_action.h"
#include "tests/level_objects/order/reactions_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::ChangeOrderLayerAfterSelect;
using level_objects::ChangeOrderLayerOfMultiRendererAfterSelect;
using level_objects::RestoreOrderLayer;
using level_objects::RestoreOrderLayerMultiTarget;
using level_objects::UpdateOrderLayer;

class OrderLayersTest : public ReactionsTest {
 protected:
  // A sprite with a 3D box, as the camera ray of the order counter sees it.
  engine::SpriteRenderer* Solid(const std::string& name, const Vector3& at, int order) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSortingOrder(order);
    return r;
  }
};

TEST_F(OrderLayersTest, UpdateOrderLayerHandsOutTheCounterOnEveryPressAndWraps) {
  auto* counter = Add<UpdateOrderLayer>("Counter");
  engine::SpriteRenderer* card = Solid("Card", {0.f, 0.f, 0.f}, 0);
  // An object that the ray can hit but that has no renderer to change.
  GameObject* noSprite = Node("NoSprite");
  noSprite->transform()->SetPosition({-3.f, 0.f, 0.f});
  noSprite->AddComponent<engine::BoxCollider>();
  Wake();
  EXPECT_EQ(counter->defaultOrderIndex, 5);
  EXPECT_EQ(counter->orderIndex, 5);

  std::vector<int> seen;
  for (int press = 0; press < 36; ++press) {
    Tap({0.f, 0.f, 0.f});
    seen.push_back(card->sortingOrder());
  }
  // Orders 6 to 39 take 34 presses; the 35th wraps to the default of 5 and the 36th gives 6.
  std::vector<int> expected;
  for (int order = 6; order <= 39; ++order) expected.push_back(order);
  expected.push_back(5);
  expected.push_back(6);
  EXPECT_EQ(seen, expected);

  // A miss and a hit without a sprite still move the counter on.
  Tap({0.f, 5.f, 0.f});
  Tap({-3.f, 0.f, 0.f});
  // The counter stood at 6 after the wrap; the miss used up 7 and the bare box 8, so the card gets
  // 9.
  Tap({0.f, 0.f, 0.f});
  EXPECT_EQ(card->sortingOrder(), 9);

  // Enabling again restarts the counter at the default.
  counter->SetEnabled(false);
  counter->SetEnabled(true);
  Tap({0.f, 0.f, 0.f});
  EXPECT_EQ(card->sortingOrder(), 6);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(OrderLayersTest, UpdateOrderLayerKeepsAContentDefault) {
  auto* counter = Add<UpdateOrderLayer>("Counter");
  counter->defaultOrderIndex = 20;
  engine::SpriteRenderer* card = Solid("Card", {0.f, 0.f, 0.f}, 0);
  Wake();
  Tap({0.f, 0.f, 0.f});
  // The counter advances before it is handed out, so a default of 20 gives 21 on the first press.
  EXPECT_EQ(card->sortingOrder(), 21);
}

// Select, deselect and end of frame, in the order they come, and the order after each.
TEST_F(OrderLayersTest, ChangeOrderLayerAfterSelectRaisesAtTheEndOfTheFrameAndRestoresAtOnce) {
  GameObject* card = Pickable("Card", {0.f, 0.f, 0.f});
  auto* look = card->AddComponent<engine::SpriteRenderer>();
  look->SetSortingOrder(3);
  auto* change = Add<ChangeOrderLayerAfterSelect>("Change");
  EXPECT_EQ(change->orderTarget, 50);
  change->SetSelectable(Sel(card));
  change->SetRenderer(look);
  Wake();
  // Taken at Wake, so the sprite's order has to be set before it.
  EXPECT_EQ(change->initialOrder, 3);

  struct Row {
    const char* what;
    int order;
  };
  // A deselect while the raise is pending restores at once; the pending raise then still lands
  // (the object is no longer held, so nothing restores it until the next hold ends).
  const std::vector<Row> rows = {{"select", 3},   {"frame", 50}, {"deselect", 3}, {"select", 3},
                                 {"deselect", 3}, {"frame", 50}, {"select", 50},  {"frame", 50},
                                 {"deselect", 3}, {"frame", 3}};
  // The seventh row reads 50 right after a select because the leftover raise had already landed in
  // the row before. The last deselect leaves nothing pending, so the final frame keeps 3.
  for (const Row& row : rows) {
    const std::string what = row.what;
    if (what == "select") Sel(card)->Select();
    if (what == "deselect") Sel(card)->Deselect();
    if (what == "frame") Step();
    EXPECT_EQ(look->sortingOrder(), row.order) << "after " << what;
  }

  // A press picks it up as well; the order at the next enable is the new home.
  Press({0.f, 0.f, 0.f}, {}, false);
  EXPECT_EQ(look->sortingOrder(), 50);
  Sel(card)->Deselect();
  // Changed while the card is not held. Disabling and enabling makes the component read 7 as its
  // initial order, so the next hold ends on 7 and not on the old 3.
  look->SetSortingOrder(7);
  change->SetEnabled(false);
  change->SetEnabled(true);
  Sel(card)->Select();
  Step();
  Sel(card)->Deselect();
  EXPECT_EQ(look->sortingOrder(), 7);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(OrderLayersTest, APendingRaiseOfADestroyedComponentDoesNothing) {
  GameObject* card = Pickable("Card", {0.f, 0.f, 0.f});
  auto* look = card->AddComponent<engine::SpriteRenderer>();
  look->SetSortingOrder(3);
  auto* change = Add<ChangeOrderLayerAfterSelect>("Change");
  change->selectable = Sel(card);
  change->targetRenderer = look;
  Wake();
  Sel(card)->Select();
  // Select has queued the raise and the component is gone before the frame ends. The frames that
  // follow reach the point where it would have run, and the sprite must not become 50.
  engine::Object::DestroyImmediate(change->gameObject());
  Step(2);
  EXPECT_EQ(look->sortingOrder(), 3);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(OrderLayersTest, ChangeOrderLayerOfMultiRendererFollowsPressesWhileHeld) {
  GameObject* card = Pickable("Card", {0.f, 0.f, 0.f});
  engine::SpriteRenderer* face = Look("Face", card);
  engine::SpriteRenderer* back = Look("Back", card);
  face->SetSortingOrder(2);
  back->SetSortingOrder(1);
  auto* change = Add<ChangeOrderLayerOfMultiRendererAfterSelect>("Change");
  change->SetLeanSelectable(Sel(card));
  change->SetRendererObjects({{face, 41}, {back, 40}});
  Wake();
  // Kept in the order of rendererOrderObjects, so that each renderer gets its own value back.
  EXPECT_EQ(change->initialOrders, (std::vector<int>{2, 1}));

  // A press elsewhere while nothing is held changes nothing.
  Tap({4.f, 4.f, 0.f});
  EXPECT_EQ(face->sortingOrder(), 2);
  // A press on it: raised once the frame has ended.
  Press({0.f, 0.f, 0.f}, {}, false);
  EXPECT_EQ(face->sortingOrder(), 41);
  EXPECT_EQ(back->sortingOrder(), 40);
  // Lifting the finger does not end the hold here: the tap below still finds the card selected,
  // and Deselect is what restores the orders.
  fingers->Up(0);
  Step();
  // Put down in the script's own order; a later press elsewhere while it is still held raises it
  // again.
  face->SetSortingOrder(9);
  Tap({4.f, 4.f, 0.f});
  EXPECT_EQ(face->sortingOrder(), 41);
  Sel(card)->Deselect();
  // Back to the order remembered at the start, not to the 9 set in between.
  EXPECT_EQ(face->sortingOrder(), 2);
  EXPECT_EQ(back->sortingOrder(), 1);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(OrderLayersTest, RestoreOrderLayerPutsTheStartOrderBackWhenItsStepCompletes) {
  struct Case {
    bool canSnap;
    bool complete;
    int expected;
  };
  // A completed step puts the start order of 4 back, or writes snapOrder, 12, when canSnapOrder is
  // set. A step that is still running leaves the 30 alone.
  for (const Case& c : {Case{false, true, 4}, Case{true, true, 12}, Case{false, false, 30}}) {
    GameObject* stepObject = Node("Drag");
    auto* step = stepObject->AddComponent<scripting_test::PlayerStep>();
    GameObject* card = Node("Card", stepObject);
    auto* look = card->AddComponent<engine::SpriteRenderer>();
    look->SetSortingOrder(4);
    auto* restore = card->AddComponent<RestoreOrderLayer>();
    restore->canSnapOrder = c.canSnap;
    restore->snapOrder = 12;
    Wake();
    Step();
    // Neither field was assigned: the component found the step on its parent object and the
    // renderer on its own.
    EXPECT_EQ(restore->action.get(), step);
    EXPECT_EQ(restore->renderer.get(), look);
    EXPECT_EQ(restore->startOrder, 4);
    engine::Task<> run = Run(step);
    // Plays the part of a raise during the drag, after the start order was read; it has to survive
    // while the step runs.
    look->SetSortingOrder(30);
    Step(3);
    EXPECT_EQ(look->sortingOrder(), 30);
    step->done = c.complete;
    Step(3);
    EXPECT_EQ(look->sortingOrder(), c.expected) << "snap " << c.canSnap << " complete " << c.complete;
    // Lets the step of the third case finish too, before its object is destroyed.
    step->done = true;
    Step();
    root->SetActive(false);
    engine::Object::Destroy(stepObject);
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(OrderLayersTest, RestoreOrderLayerWaitEndsWithItsComponent) {
  GameObject* stepObject = Node("Drag");
  auto* step = stepObject->AddComponent<scripting_test::PlayerStep>();
  auto* look = stepObject->AddComponent<engine::SpriteRenderer>();
  auto* restore = stepObject->AddComponent<RestoreOrderLayer>();
  Wake();
  Step();
  engine::Task<> run = Run(step);
  look->SetSortingOrder(30);
  // Just the component goes; its object, the sprite and the running step remain. When the step
  // completes afterwards, no wait is left to write an order, so the 30 stays.
  engine::Object::Destroy(restore);
  Step(2);
  step->done = true;
  Step(3);
  EXPECT_EQ(look->sortingOrder(), 30);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(OrderLayersTest, RestoreOrderLayerMultiTargetTakesTheOrderOfThePlaceItIsDroppedOn) {
  GameObject* card = Pickable("Card", {0.f, 0.f, 0.f});
  auto* look = card->AddComponent<engine::SpriteRenderer>();
  look->SetSortingOrder(3);
  auto* restore = card->AddComponent<RestoreOrderLayerMultiTarget>();
  restore->selectable = Sel(card);
  // Bit 8 admits layer 8, so Shelf and Table can be found, while Wall on layer 0 is passed over in
  // spite of its marker.
  restore->layerMask = 1 << 8;
  auto place = [&](const std::string& name, const Vector3& at, int layer, bool marker) {
    GameObject* go = Node(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    // A 2 x 2 box reaches one unit each way, so places five units apart do not overlap.
    go->AddComponent<engine::BoxCollider2D>()->SetSize({2.f, 2.f});
    if (marker) go->AddComponent<level_objects::OrderLayer>()->orderLayer = 22;
  };
  place("Shelf", {0.f, 0.f, 0.f}, 8, true);
  place("Table", {5.f, 0.f, 0.f}, 8, false);
  place("Wall", {-5.f, 0.f, 0.f}, 0, true);
  Wake();
  Step();

  // A new order needs three things together: the card is held, it lies over a place inside the
  // mask, and that place carries a marker. Each of the first four rows lacks one of these and
  // keeps 3.
  struct Case {
    Vector3 at;
    bool held;
    int expected;
    const char* what;
  };
  for (const Case& c :
       {Case{{0.f, 0.f, 0.f}, false, 3, "not held"}, Case{{5.f, 0.f, 0.f}, true, 3, "no marker"},
        Case{{-5.f, 0.f, 0.f}, true, 3, "outside the mask"}, Case{{0.f, 6.f, 0.f}, true, 3, "over nothing"},
        Case{{0.f, 0.f, 0.f}, true, 22, "over the shelf"}}) {
    look->SetSortingOrder(3);
    card->transform()->SetPosition(c.at);
    if (c.held) Sel(card)->Select();
    // The tap lands far from the three places, so the order is taken from what lies under the card
    // and not from what lies under the finger.
    Tap({7.f, 7.f, 0.f});
    EXPECT_EQ(look->sortingOrder(), c.expected) << c.what;
    Sel(card)->Deselect();
  }
  EXPECT_EQ(Problems(), 0);
}

// The three numbers tell the sources apart: 2 is the sprite's own order, 33 belongs to the list
// and 17 to ChangeLayer. Lift names its target and method as text, so renaming the bound method
// would break content without a compile error.
constexpr const char* kBound = R"({"name": "Level", "children": [
    {"name": "Card", "components": [{"type": "SpriteRenderer", "fields": {"sortingOrder": 2}},
       {"type": "ChangeLayer", "fields": {"spriteRenderer": {"ref": "Card", "component": "SpriteRenderer"},
                                          "targetLayer": 17}},
       {"type": "ChangeOrderLayerOfMultiRendererAfterSelect", "fields": {"rendererOrderObjects": [
          {"renderer": {"ref": "Card", "component": "SpriteRenderer"}, "orderTarget": 33}]}}]},
    {"name": "Lift", "components": [{"type": "CallFunctionVisualAction", "fields": {"functions": [
       {"target": {"ref": "Card", "component": "ChangeLayer"}, "method": "ChangeToTargetLayer"}]}}]}
  ]})";

TEST_F(OrderLayersTest, ContentBindsChangeToTargetLayer) {
  std::string error;
  auto level = engine::ContentLoader::LoadTree(nlohmann::json::parse(kBound), "levels/order.json", error);
  ASSERT_TRUE(level) << error;
  GameObject* instance = engine::Object::Instantiate(level.get());
  GameObject* card = instance->transform()->Find("Card")->gameObject();
  auto* multi = card->GetComponent<ChangeOrderLayerOfMultiRendererAfterSelect>();
  ASSERT_EQ(multi->rendererOrderObjects.size(), 1u);
  EXPECT_EQ(multi->rendererOrderObjects[0].orderTarget, 33);
  // There is no Step between this call and the check, so the bound method has to run before
  // Execute returns.
  instance->transform()
      ->Find("Lift")
      ->gameObject()
      ->GetComponent<scripting::VisualAction>()
      ->Execute({})
      .Forget();
  EXPECT_EQ(card->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 17);
}

}  // namespace
}  // namespace level_objects_test
