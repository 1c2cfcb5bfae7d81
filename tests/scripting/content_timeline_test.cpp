/*
 * Loads a level of scripted steps from JSON text and runs it frame by frame, so that content
 * loading, type registration and the control-flow steps are tested together. The two run tests
 * share kLevel: one plays it to its end, the other cancels and destroys it midway. The other two
 * look at loading alone: the names the type registry must know, and a reference that finds
 * nothing. A run needs a fixed order: load the tree, instantiate it, look up components in the
 * instance, then Play and step frames.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/core/object.h"
#include "scripting/control_flow/loop.h"
#include "scripting/control_flow/parallel.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/control_flow/wait.h"
#include "scripting/core/timeline.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

// Makes FrameStep known to content under the name that kLevel gives in "type". Only the fields
// listed here can be set from JSON, so a new one must be added to ENGINE_FIELDS before a level can
// use it.
ENGINE_REGISTER(FrameStep, "TestWaitFrames").Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(frames));

namespace {

using engine::ContentLoader;
using engine::Object;

// Level
//   Timeline -> Root
//   Flag
//   Root (Sequence; its exit starts Later through Starter)
//     Hide   (CallFunctionVisualAction: Flag off)
//     Both   (Parallel: Short 2 frames, Long 4 frames)
//     Looper (Wait on Stop)
//       Spin (Loop over Body, 1 frame a pass)
//         Body
//       Stop (Sequence: 3 frames, then Spin.SetFinish(true))
//   Starter (StartVisualAction -> Later)
//   Later (CallFunctionVisualAction: Flag on)
const char* kLevel = R"({
  "name": "Level",
  "components": [{"type": "Timeline", "fields": {"startingAction": {"ref": "Root", "component": "Sequence"}}}],
  "children": [
    {"name": "Flag"},
    {"name": "Root",
     "components": [{"type": "Sequence", "fields": {
       "onExit": [{"target": {"ref": "Starter", "component": "StartVisualAction"}, "method": "StartAction"}]}}],
     "children": [
       {"name": "Hide", "components": [{"type": "CallFunctionVisualAction", "fields": {
          "functions": [{"target": {"ref": "Flag"}, "method": "SetActive", "arg": false}]}}]},
       {"name": "Both", "components": [{"type": "scripting::Parallel"}], "children": [
          {"name": "Short", "components": [{"type": "TestWaitFrames", "fields": {"frames": 2}}]},
          {"name": "Long", "components": [{"type": "TestWaitFrames", "fields": {"frames": 4}}]}]},
       {"name": "Looper",
        "components": [{"type": "Wait", "fields": {"waitAction": {"ref": "Root/Looper/Stop"}}}],
        "children": [
          {"name": "Spin", "components": [{"type": "Loop", "fields": {"loopAction": {"ref": "Root/Looper/Spin/Body"}}}],
           "children": [{"name": "Body", "components": [{"type": "TestWaitFrames", "fields": {"frames": 1}}]}]},
          {"name": "Stop", "components": [{"type": "Sequence"}], "children": [
             {"name": "Delay", "components": [{"type": "TestWaitFrames", "fields": {"frames": 3}}]},
             {"name": "Finish", "components": [{"type": "CallFunctionVisualAction", "fields": {
                "functions": [{"target": {"ref": "Root/Looper/Spin", "component": "Loop"},
                               "method": "SetFinish", "arg": true}]}}]}]}]}]},
    {"name": "Starter", "components": [{"type": "StartVisualAction", "fields": {
       "_visualAction": {"ref": "Later"}, "isStartEventExecuting": false}}]},
    {"name": "Later", "components": [{"type": "CallFunctionVisualAction", "fields": {
       "functions": [{"target": {"ref": "Flag"}, "method": "SetActive", "arg": true}]}}]}
  ]})";

class ContentTimelineTest : public StepTest {};

TEST_F(ContentTimelineTest, LevelFromContentRunsToItsEndAcrossFrames) {
  std::string error;
  auto level = ContentLoader::LoadTree(nlohmann::json::parse(kLevel), "levels/test.json", error);
  ASSERT_TRUE(level) << error;
  // The loaded tree serves as the template. The steps that run belong to the instance, so every
  // lookup below starts from it and not from `level`.
  GameObject* instance = Object::Instantiate(level.get());
  auto* timeline = instance->GetComponent<scripting::Timeline>();
  ASSERT_NE(timeline, nullptr);
  GameObject* flag = instance->transform()->Find("Flag")->gameObject();
  auto* body = instance->transform()->Find("Root/Looper/Spin/Body")->gameObject()->GetComponent<FrameStep>();
  auto* spin = instance->transform()->Find("Root/Looper/Spin")->gameObject()->GetComponent<scripting::Loop>();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(spin, nullptr);

  engine::Task<> play = timeline->Play();
  // No frame has passed yet: Play runs Root up to its first wait, and Hide comes before that, so
  // the flag is off when the call returns.
  EXPECT_FALSE(flag->activeSelf());
  // Three frames end Short (2) but not Long (4), so Root is still held by Both.
  Step(3);
  EXPECT_FALSE(play.IsCompleted());
  // The run needs about 7 frames, 4 for Both and 3 for Stop. The limit of 30 leaves room and turns
  // a hang into a failure.
  ASSERT_TRUE(StepUntil([&] { return play.IsCompleted(); }, 30));
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_TRUE(timeline->startingAction->Completed());
  // The loop's pass under way sees its cancelled source at its next wait.
  EXPECT_TRUE(spin->IsExecuting());
  Step();
  EXPECT_TRUE(spin->Completed());
  // Only the pass that was under way when SetFinish came is cut off; the earlier ones ended
  // normally.
  EXPECT_EQ(body->cancelled, 1);
  // Body takes 1 frame a pass and Stop waits 3 frames, so at least three passes begin. A lower
  // bound keeps the check independent of the order of steps inside a frame.
  EXPECT_GE(body->starts, 3);
  // The root's exit started Later, which switched the flag back on.
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ContentTimelineTest, LevelCleanedMidRunWindsDownSafely) {
  std::string error;
  auto level = ContentLoader::LoadTree(nlohmann::json::parse(kLevel), "levels/test.json", error);
  ASSERT_TRUE(level) << error;
  GameObject* instance = Object::Instantiate(level.get());
  auto* timeline = instance->GetComponent<scripting::Timeline>();
  engine::Task<> play = timeline->Play();
  // Both ends after 4 frames and Stop would need 3 more, so frame 5 falls between the two.
  Step(5);  // inside the Wait, with the loop spinning
  // As the game cleans a level: cancel the run, then destroy the instance.
  timeline->Cancel();
  Object::Destroy(instance);
  // The task is held by the test and must still complete after the instance that started it is
  // destroyed.
  ASSERT_TRUE(StepUntil([&] { return play.IsCompleted(); }, 10));
  Step(5);
  EXPECT_TRUE(play.IsCompletedSuccessfully());
}

TEST_F(ContentTimelineTest, StepTypesAreRegisteredWithTheirFieldsAndMethods) {
  // One row asks for a type by its short name, a field it must have and, unless null, a method it
  // must have.
  struct Expect {
    const char* type;
    const char* field;
    const char* method;
  };
  const Expect expected[] = {
      {"VisualAction", "onEnter", nullptr},
      {"VisualAction", "onExit", nullptr},
      {"CallFunctionVisualAction", "functions", nullptr},
      {"StartVisualAction", "_visualAction", "StartAction"},
      {"StartVisualAction", "isStartEventExecuting", nullptr},
      {"Timeline", "startingAction", nullptr},
      {"TimelineReset", "startingActions", nullptr},
      {"Sequence", "onEnter", nullptr},
      {"Parallel", "onExit", nullptr},
      {"WaitAny", "onEnter", nullptr},
      {"Wait", "waitAction", nullptr},
      {"WaitDelete", "waitAction", nullptr},
      {"Loop", "loopAction", "SetFinish"},
      {"StopAllLoopInChildrens", "target", nullptr},
      {"RemoveActionFromParallel", "parallel", nullptr},
      {"RemoveActionFromParallel", "action", nullptr},
      {"ExecuteAction", "executeAction", nullptr},
      {"CompleteAction", "action", nullptr},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(std::string(e.type) + "." + e.field);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(e.type);
    // Guards the dereferences below. A missing type ends the whole test at that row, while a
    // missing field or method lets the later rows run.
    ASSERT_NE(type, nullptr);
    // The short name must lead to the type in the scripting namespace: "Wait" has to give
    // "scripting::Wait". kLevel relies on both forms, as it writes "Sequence" but
    // "scripting::Parallel".
    EXPECT_EQ(type->fullName(), std::string("scripting::") + e.type);
    EXPECT_NE(type->FindField(e.field), nullptr);
    if (e.method) {
      EXPECT_NE(type->FindMethod(e.method), nullptr);
    }
  }
  EXPECT_NE(engine::TypeRegistry::Find("VisualCondition"), nullptr);
}

// No object is called "Nope", so the load must return nothing instead of a level whose loop has no
// body, and the error text must name the field that holds the bad reference.
TEST_F(ContentTimelineTest, BrokenStepReferenceFailsTheLoadNamingTheField) {
  const char* broken =
      R"({"name": "Level", "components": [{"type": "Loop", "fields": {"loopAction": {"ref": "Nope"}}}]})";
  std::string error;
  auto level = ContentLoader::LoadTree(nlohmann::json::parse(broken), "levels/broken.json", error);
  EXPECT_FALSE(level);
  EXPECT_NE(error.find("loopAction"), std::string::npos) << error;
}

}  // namespace
}  // namespace scripting_test
