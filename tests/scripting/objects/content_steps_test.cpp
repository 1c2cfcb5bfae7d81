/*
 * Loads a level from JSON, instantiates it and plays its timeline to the end, so that content
 * loading, references between nodes and a chain of different steps are exercised in one run. Steps
 * that finish at once surround a single waiting tween, and state is checked both while that move
 * holds the script and after it ends. Hints and log triggers are caught by listeners that must be
 * in place before Play(), and analytics events by a recorder. A separate test looks up step types
 * and their fields by name in the type registry.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/core/object.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "platform/analytics/analytics_sdk.h"
#include "scripting/core/timeline.h"
#include "scripting/objects/game_object_data.h"
#include "scripting/signals/signal_steps.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::ContentLoader;
using engine::Object;
using engine::Quaternion;

// Level
//   Timeline -> Root
//   Box (two renderers at orders 5 and 9, a box collider), Goal at (3, 4, 0)
//   Var (GameObjectData holding Box)
//   Root (Sequence)
//     Place   SetPosition Box at (1, 1, 0)
//     Order   SetOrderLayerFromGameObjectData -> 30
//     Switch  SetEnableComponentFromGameObjectData "BoxCollider" off
//     Move    MoveGameObjectByTweenFromGameObjectData to Goal, waiting
//     Turn    SetRotation of Box to 90 degrees about z
//     Log     LogAction "box moved", ending
//     Hint    IncreaseHintStage
//     Track   StageTracking "stage_step" = "box"
const char* kLevel = R"({
  "name": "Level",
  "components": [{"type": "Timeline", "fields": {"startingAction": {"ref": "Root", "component": "Sequence"}}}],
  "children": [
    {"name": "Box", "components": [
       {"type": "SpriteRenderer", "fields": {"sortingOrder": 9}},
       {"type": "BoxCollider"}],
     "children": [{"name": "Shade", "components": [{"type": "SpriteRenderer", "fields": {"sortingOrder": 5}}]}]},
    {"name": "Goal", "transform": {"position": [3, 4, 0]}},
    {"name": "Var", "components": [{"type": "GameObjectData", "fields": {"_gameObject": {"ref": "Box"}}}]},
    {"name": "Root", "components": [{"type": "Sequence"}], "children": [
      {"name": "Place", "components": [{"type": "SetPosition", "fields": {
         "target": {"ref": "Box"}, "position": [1, 1, 0]}}]},
      {"name": "Order", "components": [{"type": "SetOrderLayerFromGameObjectData", "fields": {
         "_gameObjectData": {"ref": "Var", "component": "GameObjectData"}, "targetOrder": 30}}]},
      {"name": "Switch", "components": [{"type": "SetEnableComponentFromGameObjectData", "fields": {
         "nameType": "BoxCollider", "data": {"ref": "Var"}, "enable": false}}]},
      {"name": "Move", "components": [{"type": "MoveGameObjectByTweenFromGameObjectData", "fields": {
         "_gameObjectData": {"ref": "Var"}, "targetPos": {"ref": "Goal"}, "duration": 0.25,
         "completeAfterMove": true, "ease": 1}}]},
      {"name": "Turn", "components": [{"type": "SetRotation", "fields": {
         "target": {"ref": "Box"}, "rotation": [0, 0, 0.70710678, 0.70710678]}}]},
      {"name": "Log", "components": [{"type": "LogAction", "fields": {"eventName": "box moved", "isEnd": true}}]},
      {"name": "Hint", "components": [{"type": "IncreaseHintStage"}]},
      {"name": "Track", "components": [{"type": "StageTracking", "fields": {
         "eventName": "stage_step", "value": "box"}}]}]}
  ]})";

class ContentStepsTest : public StepTest {
 protected:
  // The messenger and the analytics recorder keep static state, and the later checks for exactly
  // one hint and one event rely on starting from nothing.
  void SetUp() override {
    StepTest::SetUp();
    framework::Messenger::Cleanup(true);
    platform::AnalyticsSdk::Reset();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }
  void TearDown() override {
    // The hint listener captures a local of the test body by reference, and that local is gone by
    // the time TearDown() runs, so the listener has to be dropped before anything can publish to
    // it again.
    framework::Messenger::Cleanup(true);
    StepTest::TearDown();
  }

  framework::testing::RecordingAudio audio;
};

TEST_F(ContentStepsTest, LevelUsingObjectMovementAndSignalStepsRunsToItsEnd) {
  std::string error;
  // The level variable owns the loaded tree and Instantiate() gets only a raw pointer, so level
  // stays in scope for the whole test. If loading fails, the text in error is printed by the
  // assertion.
  auto level = ContentLoader::LoadTree(nlohmann::json::parse(kLevel), "levels/steps.json", error);
  ASSERT_TRUE(level) << error;
  GameObject* instance = Object::Instantiate(level.get());
  auto* timeline = instance->GetComponent<scripting::Timeline>();
  ASSERT_NE(timeline, nullptr);
  GameObject* box = instance->transform()->Find("Box")->gameObject();
  auto* logStep = instance->transform()->Find("Root/Log")->gameObject()->GetComponent<scripting::LogAction>();
  ASSERT_NE(logStep, nullptr);
  int hints = 0;
  framework::Messenger::AddListener<>(std::string(framework::MessageNames::UpdateHintStage),
                                      [&] { ++hints; });
  std::vector<std::string> triggers;
  // This name replaces "box moved" from the JSON, so the trigger recorded later reads "0 end": the
  // current name, plus " end" because isEnd is true.
  logStep->SetEventName("0");
  logStep->AddOnTriggered([&](scripting::ILoggableAction* source, bool ending) {
    triggers.push_back(source->EventName() + (ending ? " end" : ""));
  });

  // Place, Order and Switch run inside this call, which then returns with the task pending on
  // Move. The checks up to StepUntil() therefore see the level before a single frame has passed.
  engine::Task<> play = timeline->Play();
  // The one-shot steps ran at once; the move holds the script.
  EXPECT_NEAR(box->transform()->position().x, 1.f, 1e-4f);
  // The renderers keep their spacing: the lowest order, 5 on Shade, becomes 30, and the box's own
  // 9 becomes 30 + (9 - 5) = 34.
  EXPECT_EQ(box->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 34);
  EXPECT_EQ(
      box->transform()->Find("Shade")->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder(),
      30);
  EXPECT_FALSE(box->GetComponent<engine::BoxCollider>()->enabled());
  // Log comes after Move in the sequence, so a trigger at this point would mean that the sequence
  // had not waited for the tween.
  EXPECT_TRUE(triggers.empty());
  ASSERT_TRUE(StepUntil([&] { return play.IsCompleted(); }, 60));
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_NEAR(box->transform()->position().x, 3.f, 1e-3f);
  EXPECT_NEAR(box->transform()->position().y, 4.f, 1e-3f);
  // The JSON rotation is a quaternion in x, y, z, w order. Its z and w of 0.7071 are the sine and
  // cosine of 45 degrees, half of the 90 degree turn expected here.
  EXPECT_NEAR(Quaternion::Angle(box->transform()->rotation(), Quaternion::Euler(0.f, 0.f, 90.f)), 0.f, 0.05f);
  EXPECT_EQ(triggers, std::vector<std::string>{"0 end"});
  EXPECT_EQ(hints, 1);
  // Only the number of events is checked, not that the event carries the value "box".
  ASSERT_EQ(platform::AnalyticsSdk::EventsNamed("stage_step").size(), 1u);
  EXPECT_EQ(Problems(), 0);
}

// Level content names types and fields as strings, as kLevel does, so renaming one would break
// content without a compile error. The table holds one or two fields per type, and only their
// presence is checked, not their type or default.
TEST_F(ContentStepsTest, StepTypesAreRegisteredWithTheirFields) {
  struct Expect {
    const char* type;
    const char* field;
  };
  const Expect expected[] = {
      {"GameObjectData", "_gameObject"},
      {"SetActiveGameObject", "go"},
      {"SetActiveMultipleGameObjects", "gos"},
      {"SetActiveGameObjectFromGameObjectData", "gameObjectData"},
      {"SetEnableComponent", "component"},
      {"SetEnableComponentFromGameObjectData", "nameType"},
      {"SetEnableCollider", "enable"},
      {"EnabledButton", "btnChoice"},
      {"SetLayerImage", "layer"},
      {"SetOrderLayerRenderer", "_renderer"},
      {"SetOrderLayerFromGameObjectData", "targetOrder"},
      {"SetSprite", "sprite"},
      {"SetSpriteManySpriteRenderer", "spriteToSet"},
      {"SetPositionByTransform", "targetForSet"},
      {"SetPositionByTransformFromGameObjectData", "data"},
      {"CopyPosition", "dest"},
      {"MoveGameObject", "moveObject"},
      {"ReturnToStartPosition", "go"},
      {"SetRotationFromGameObjectData", "rotation"},
      {"SetScale", "targetScale"},
      {"LookAtGameObject", "targetLookAt"},
      {"SetParent", "child"},
      {"ChangeGameObjectParentRoot", "newParent"},
      {"SetParentManyChild", "children"},
      {"SetParentFromGameObjectData", "parentGameObject"},
      {"SpawnPrefab", "prefab"},
      {"DestroyGameObject", "target"},
      {"AddRigidbody", "is2DGameObject"},
      {"IncreaseFillAmount", "fillAmount"},
      {"MoveGameObjectByTweenDistance", "distance"},
      {"MoveGameObjectByTweenDistance", "moveSFX"},
      {"MoveGameObjectByTweenFromGameObjectData", "vibrateOnMove"},
      {"RotateGameObjectByTween", "targetPos"},
      {"PlayAgain", "onEnter"},
      {"TurnOffTimer", "onExit"},
      {"ShowCorrectIcon", "onEnter"},
      {"StageTracking", "value"},
      {"TrackingAction", "level_event"},
      {"TrackingAction", "trackingParameters"},
      {"TrackingParameter", "typeOfValue"},
      {"LogAction", "isEnd"},
      {"ContinueIfSelect", "selectable"},
      {"DeselectLeanSelectable", "selectable"},
      {"DeselectLeanSelectableFromGameObjectData", "data"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(std::string(e.type) + "." + e.field);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(e.type);
    // A missing type ends the test here, because the next line dereferences the pointer; a missing
    // field is only recorded and the loop goes on.
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField(e.field), nullptr);
  }
}

}  // namespace
}  // namespace scripting_test
