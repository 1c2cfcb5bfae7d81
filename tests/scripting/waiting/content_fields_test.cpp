/*
 * Loads a JSON level with areas, conditions and steps, copies it and checks that values and
 * references arrived in the copy. The text goes through the parser and LoadTree, Instantiate makes
 * the copy, and the checks look its objects up by path. At the end the counter is run, which
 * proves the references by use: Feed raises the count, the count starts Check, and Check starts
 * Done.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/core/object.h"
#include "scripting/areas/box_area.h"
#include "scripting/areas/polygon_area.h"
#include "scripting/conditions/area_conditions.h"
#include "scripting/conditions/object_conditions.h"
#include "scripting/conditions/touch_conditions.h"
#include "scripting/waiting/check_steps.h"
#include "scripting/waiting/update_number_action.h"
#include "scripting/waiting/wait_steps.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

// A content stand-in for the mechanics' tap switch.
class ContentSwitch : public engine::Behaviour, public scripting::ISwitchState {
 public:
  bool currentState = false;
  bool CurrentState() const override { return currentState; }
};
// Content knows this class as TestSwitch, the name kLevel uses, so the two must change together.
// Only fields listed here can be set from content.
ENGINE_REGISTER(ContentSwitch, "TestSwitch").Base<engine::Behaviour>().Fields(ENGINE_FIELDS(currentState));

namespace {

using engine::ContentLoader;
using engine::Object;
using namespace scripting;

// Every field kind these steps, conditions and areas bring to content.
const char* kLevel = R"({
  "name": "Level",
  "children": [
    {"name": "Zone", "transform": {"position": [1, 2, 3]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [4, 4]}},
                    {"type": "BoxArea", "fields": {"size": [2, 2], "boxCollider": {"ref": "Zone"},
                                                   "targetPos": [5, 6]}}]},
    {"name": "Shape", "components": [{"type": "PolygonCollider2D"},
                                     {"type": "PolygonArea", "fields": {"polygonCollider": {"ref": "Shape"}}}]},
    {"name": "Both", "components": [{"type": "CompositeArea", "fields": {
       "areas": [{"ref": "Zone"}, {"ref": "Shape", "component": "PolygonArea"}]}}]},
    {"name": "Pick", "components": [{"type": "SelectableObject"}, {"type": "SpriteRenderer"}]},
    {"name": "SwitchA", "components": [{"type": "TestSwitch", "fields": {"currentState": true}}]},
    {"name": "Conditions", "components": [
       {"type": "IsPointInsideArea", "fields": {"targetArea": {"ref": "Both"}, "target": {"ref": "Pick"}}},
       {"type": "IsTouched", "fields": {"selectable": {"ref": "Pick"}}},
       {"type": "IsAllDeactive", "fields": {"gameObjects": [{"ref": "Pick"}]}},
       {"type": "IsAllCorrectSwitchState", "fields": {"switchItems": [{"ref": "SwitchA"}], "targetState": 1}},
       {"type": "IsCollisionStay", "fields": {"targetObject": {"ref": "Pick"}}}]},
    {"name": "Check", "components": [{"type": "CheckActionComplete", "fields": {
       "completedAction": {"ref": "Sound"}, "executedAction": {"ref": "Done"}, "not": true}}]},
    {"name": "Done", "components": [{"type": "CallFunctionVisualAction"}]},
    {"name": "Sound", "components": [{"type": "WaitMsPlaySound", "fields": {"ms": 250, "soundFx": "pop"}}]},
    {"name": "Counter", "components": [{"type": "UpdateNumberAction", "fields": {
       "initialNumber": 1, "maxNumber": 2,
       "updateNumberEvents": [{"numberTriggerEvent": 2, "actionTrigger": {"ref": "Check"}}]}}]},
    {"name": "Feed", "components": [{"type": "CallFunctionVisualAction", "fields": {"functions": [
       {"target": {"ref": "Counter", "component": "UpdateNumberAction"}, "method": "IncreaseCurrentNumber",
        "arg": 1}]}}]}
  ]})";

// Uses the fixture for its world, log and frame helpers. The inactive root takes no part, as the
// content brings a tree of its own.
class ContentFieldsTest : public StepTest {};

TEST_F(ContentFieldsTest, LevelContentSetsEveryField) {
  std::string error;
  auto level = ContentLoader::LoadTree(nlohmann::json::parse(kLevel), "levels/areas.json", error);
  // Has to stop the test on failure, because the level is used on the next line. The loader's
  // message tells which part of the content was refused.
  ASSERT_TRUE(level) << error;
  GameObject* instance = Object::Instantiate(level.get());
  // Takes a path below the copy's root. The object must exist, since the result of Find is used at
  // once.
  auto find = [&](const char* path) { return instance->transform()->Find(path)->gameObject(); };

  auto* box = find("Zone")->GetComponent<BoxArea>();
  EXPECT_EQ(box->size, engine::Vector2(2.f, 2.f));
  EXPECT_EQ(box->targetPos, engine::Vector2(5.f, 6.f));
  EXPECT_EQ(box->Collider(), find("Zone")->GetComponent<engine::BoxCollider2D>());
  EXPECT_EQ(find("Zone")->GetComponents<engine::BoxCollider2D>().size(), 1u);  // none added
  auto* both = find("Both")->GetComponent<CompositeArea>();
  ASSERT_EQ(both->areas.size(), 2u);
  // This entry names its component beside the object, while the first one gives the object alone.
  EXPECT_EQ(both->areas[1].get(), find("Shape")->GetComponent<PolygonArea>());

  GameObject* conditions = find("Conditions");
  // The same kind of reference gives what the field holds: a transform for target, a component for
  // selectable, and the object itself for targetObject.
  EXPECT_EQ(conditions->GetComponent<IsPointInsideArea>()->target.get(), find("Pick")->transform());
  EXPECT_EQ(conditions->GetComponent<IsTouched>()->selectable.get(),
            find("Pick")->GetComponent<engine::SelectableObject>());
  // Pick is active, so a list that holds it cannot be all inactive. With an empty list the check
  // would not prove that the reference arrived.
  EXPECT_FALSE(conditions->GetComponent<IsAllDeactive>()->Check());
  auto* switches = conditions->GetComponent<IsAllCorrectSwitchState>();
  // Content writes the enum as a number, and 1 gives False. SwitchA is on, so the check below has
  // to fail.
  EXPECT_EQ(switches->targetState, TargetState::False);
  EXPECT_FALSE(switches->Check());
  EXPECT_EQ(conditions->GetComponent<IsCollisionStay>()->targetObject.get(), find("Pick"));

  // The content key is "not", which C++ reserves as an operator, hence the underscore in the
  // member's name.
  EXPECT_TRUE(find("Check")->GetComponent<CheckActionComplete>()->not_);
  EXPECT_EQ(find("Sound")->GetComponent<WaitMsPlaySound>()->soundFx, "pop");

  // The counter's event names the copy's own check step, and the content event feeds the counter.
  auto* counter = find("Counter")->GetComponent<UpdateNumberAction>();
  ASSERT_EQ(counter->updateNumberEvents.size(), 1u);
  EXPECT_EQ(counter->updateNumberEvents[0].actionTrigger.get(),
            find("Check")->GetComponent<CheckActionComplete>());
  // The run has to start first, because it sets the count to initialNumber, here 1. Feed then adds
  // its argument of 1 and reaches 2, which is both the number that starts Check and the maximum.
  Task<> run = counter->Execute({});
  find("Feed")->GetComponent<VisualAction>()->Execute({}).Forget();
  EXPECT_EQ(counter->currentNumber, 2);
  // Sound has not run, so with "not" set the test in Check holds and it starts Done. Nothing on
  // this path waits, so Done is complete before any frame passes.
  EXPECT_TRUE(find("Done")->GetComponent<VisualAction>()->Completed());
  // Reaching the maximum does not end the run inside the call, so a few frames are allowed for it.
  EXPECT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 5));
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace scripting_test
