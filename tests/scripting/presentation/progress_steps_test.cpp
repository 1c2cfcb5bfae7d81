#include "scripting/presentation/progress_steps.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "scripting/presentation/bubble_chat.h"
#include "scripting/presentation/sound_steps.h"
#include "scripting/presentation/tween_steps.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

// Stands for the level component that measures how long an object stays inside an area.
class MeterStandIn : public engine::Behaviour, public scripting::ITimeInsideArea {
 public:
  // Written directly by the tests and, being a registered field, by content as well: the level
  // text further down sets it to 0.5.
  float insideTime = 0.f;
  float InsideTime() const override { return insideTime; }
};
// The registered name is what content gives as the component type, so the level text says
// TestMeter and not the class name.
ENGINE_REGISTER(MeterStandIn, "TestMeter").Base<engine::Behaviour>().Fields(ENGINE_FIELDS(insideTime));

namespace {

using engine::CancellationTokenSource;
using engine::Color;
using engine::LogLevel;
using engine::Vector3;
using namespace scripting;

class ProgressTest : public StepTest {
 protected:
  // The base fixture is set up first, then the recorder is registered by address. It is a member,
  // so every test starts with an empty call list, and the registered pointer is good only while
  // the fixture lives.
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }
  framework::testing::RecordingAudio audio;
};

// The start is captured when the step wakes, at 0.2, and the bar is moved to 0.5 before the run.
// With half a second to fill, the bar reaches 0.8 after about 30 frames of a sixtieth of a second.
// With no fill time it stays at 0.5.
TEST_F(ProgressTest, ChangeFillAmountFillsFromTheCapturedAmountThenStopsItsSound) {
  struct Case {
    const char* name;
    float fillTime;
    int minFrames;  // until the step ends
    int maxFrames;
    float endFill;
  };
  const Case cases[] = {
      // Ends at the first poll without touching the fill.
      {"no fill time", 0.f, 1, 1, 0.2f},
      // 30 frames of filling, the routine's last test one frame later, then the step's poll.
      {"half a second", 0.5f, 30, 32, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wake();
    engine::GameObject* group = Node(c.name);
    // The root is already awake, so the group has to be inactive before components go in.
    // Otherwise the step would wake as soon as it is added, before fillImage gives it an image to
    // read the start from.
    group->SetActive(false);
    auto* image = Node("Bar", group)->AddComponent<engine::Image>();
    image->SetFillAmount(0.2f);
    auto* fill = Add<ChangeFillAmount>("Fill", group);
    fill->fillImage = image;
    fill->targetFillAmount = 0.8f;
    fill->fillTime = c.fillTime;
    fill->soundFx = "buzz";
    group->SetActive(true);
    image->SetFillAmount(0.5f);  // later changes do not move the captured start
    // Drops whatever was recorded while waking, so the comparison below covers the run alone.
    audio.calls.clear();
    Task<> run = fill->Execute({});
    int frames = 0;
    // The limit of 100 frames turns a step that never ends into a failed expectation instead of an
    // endless loop.
    while (!run.IsCompleted() && frames < 100) {
      Step();
      ++frames;
    }
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_NEAR(image->fillAmount(), c.fillTime == 0.f ? 0.5f : c.endFill, 1e-5f);
    // A single entry shows that the step stops the named sound and does not start it, and that it
    // does so even when there is no fill time.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop buzz"}));
    EXPECT_EQ(fill->startFillAmount, 0.2f);
  }
}

TEST_F(ProgressTest, ChangeFillAmountRunsAgainFromTheStartButEndsAtOnce) {
  auto* image = Node("Bar")->AddComponent<engine::Image>();
  image->SetFillAmount(0.f);
  auto* fill = Add<ChangeFillAmount>("Fill");
  fill->fillImage = image;
  fill->targetFillAmount = 1.f;
  fill->fillTime = 1.f;
  Wake();
  Task<> run = fill->Execute({});
  // A one-second fill takes about 60 frames, so 100 leaves room for the extra frames in which its
  // end is noticed.
  ASSERT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 100));
  EXPECT_EQ(image->fillAmount(), 1.f);
  // The flag stays set: the second run ends at its first poll while a new fill starts over.
  run = fill->Execute({});
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // One frame of a one-second fill adds about 1/60, or 0.017. A value below 0.1 therefore shows
  // that the bar went back to its captured start of 0 and did not stay at 1.
  EXPECT_LT(image->fillAmount(), 0.1f);
  Step(70);
  EXPECT_EQ(image->fillAmount(), 1.f);
}

// The token ends the task but not the routine that moves the bar. Five of about 30 frames have run
// at the cancellation, and the 40 frames that follow are more than the fill still needs, so it
// reaches 1 and sets completed.
TEST_F(ProgressTest, ChangeFillAmountCancelledEndsCancelledWhileTheFillGoesOn) {
  auto* image = Node("Bar")->AddComponent<engine::Image>();
  image->SetFillAmount(0.f);
  auto* fill = Add<ChangeFillAmount>("Fill");
  fill->fillImage = image;
  fill->targetFillAmount = 1.f;
  fill->fillTime = 0.5f;
  Wake();
  CancellationTokenSource source;
  Task<> run = fill->Execute(source.Token());
  Step(5);
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  Step(40);
  EXPECT_EQ(image->fillAmount(), 1.f);
  EXPECT_TRUE(fill->completed);
}

// The scale and colour steps follow the meter every frame, run or not; a run ends strictly above
// the limit for the scale and already at it for the colour.
TEST_F(ProgressTest, ProgressStepsFollowTheMeterAndEndAtTheirComparison) {
  struct Case {
    float meter;
    float progress;  // share of the way from start to target
    bool scaleEnds;
    bool colourEnds;
  };
  // Progress is the meter divided by the limit of 2, held at 1 from there on. A meter of 1 gives
  // 0.5, so the ball's scale is (2, 3, 1), half way from (1, 1, 1) to (3, 5, 1), and the leaf's
  // colour is (0.5, 0.25, 0, 0.5). A meter of 2.5 still gives 1.
  const Case cases[] = {
      {0.f, 0.f, false, false},
      {1.f, 0.5f, false, false},
      {2.f, 1.f, false, true},
      {2.5f, 1.f, true, true},
  };
  auto* meter = Node("Meter")->AddComponent<MeterStandIn>();
  engine::GameObject* ball = Node("Ball");
  ball->transform()->SetLocalScale(Vector3(1.f, 1.f, 1.f));
  engine::Transform* big = Node("Big")->transform();
  big->SetLocalScale(Vector3(3.f, 5.f, 1.f));
  auto* leaf = Node("Leaf")->AddComponent<engine::SpriteRenderer>();
  leaf->SetColor(Color(0.f, 0.f, 0.f, 0.f));
  auto* scale = Add<ScaleByTimeProgress>("Scale");
  scale->getTimeInsideArea = meter;
  scale->limitTime = 2.f;
  scale->scaleObject = ball;
  scale->targetTransform = big;
  auto* colour = Add<ChangeColorByTimeProgress>("Colour");
  colour->getTimeInsideArea = meter;
  colour->limitTime = 2.f;
  colour->fadeSprite = leaf;
  colour->targetColor = Color(1.f, 0.5f, 0.f, 1.f);
  // Fresh instances show the defaults, a limit of 0 and a white target, apart from the values set
  // above.
  EXPECT_EQ(ScaleByTimeProgress().limitTime, 0.f);
  EXPECT_EQ(ChangeColorByTimeProgress().targetColor, Color(1.f, 1.f, 1.f, 1.f));
  Wake();
  // Both starts are taken on waking, before a frame has changed the ball or the leaf. Read any
  // later, they would already include some progress and the expected values would no longer fit.
  EXPECT_EQ(scale->startScale, Vector3(1.f, 1.f, 1.f));
  EXPECT_EQ(colour->startColor, Color(0.f, 0.f, 0.f, 0.f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    meter->insideTime = c.meter;
    // The values are checked before this row's Execute calls, because the steps write scale and
    // colour from their own frame update and not from the run.
    Step();
    const float p = c.progress;
    EXPECT_EQ(ball->transform()->localScale(), Vector3(1.f + 2.f * p, 1.f + 4.f * p, 1.f));
    EXPECT_EQ(leaf->color(), Color(p, 0.5f * p, 0.f, p));
    Task<> scaling = scale->Execute({});
    Task<> colouring = colour->Execute({});
    EXPECT_FALSE(scaling.IsCompleted());  // tested from the next frame on
    Step();
    // At exactly 2 the colour run has ended and the scale run has not; at 2.5 both have.
    EXPECT_EQ(scaling.IsCompletedSuccessfully(), c.scaleEnds);
    EXPECT_EQ(colouring.IsCompletedSuccessfully(), c.colourEnds);
    meter->insideTime = 0.f;  // lets the unfinished runs go before the next case
    Step();
  }
}

// The name set from outside and the description are kept apart: EventName gives back "7", while
// GetEventName gives a text that ends in the name of the sprite's object, Leaf. A run that reaches
// its end raises OnTriggered once, with the step itself and true for an ending.
TEST_F(ProgressTest, ColourProgressReportsItsEndAsALoggableAction) {
  auto* meter = Node("Meter")->AddComponent<MeterStandIn>();
  auto* leaf = Node("Leaf")->AddComponent<engine::SpriteRenderer>();
  auto* colour = Add<ChangeColorByTimeProgress>("Colour");
  colour->getTimeInsideArea = meter;
  colour->limitTime = 1.f;
  colour->fadeSprite = leaf;
  Wake();
  ILoggableAction* loggable = colour;
  loggable->SetEventName("7");
  EXPECT_EQ(loggable->EventName(), "7");
  EXPECT_EQ(loggable->GetEventName(), "Fade Sprite Leaf");
  std::vector<std::pair<ILoggableAction*, bool>> triggers;
  loggable->OnTriggered.Add(
      [&](ILoggableAction* source, bool ending) { triggers.emplace_back(source, ending); });
  Task<> run = colour->Execute({});
  Step(3);
  EXPECT_TRUE(triggers.empty());
  // The colour step ends at the limit itself, so a meter of exactly 1 completes the run and raises
  // the trigger in the next frame.
  meter->insideTime = 1.f;
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0].first, loggable);
  EXPECT_TRUE(triggers[0].second);

  // A cancelled run ends cancelled and reports nothing.
  meter->insideTime = 0.f;
  CancellationTokenSource source;
  // With the meter back at 0 the run cannot end by time, so the state seen below comes from the
  // cancellation.
  run = colour->Execute(source.Token());
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(triggers.size(), 1u);
}

// The limit keeps its default of 0 and the meter reads 0 too, so a plain division would be 0/0 and
// give no usable scale. The step takes this as full progress, and the ball has the target scale
// after one frame.
TEST_F(ProgressTest, ZeroLimitCountsAsReached) {
  auto* meter = Node("Meter")->AddComponent<MeterStandIn>();
  engine::GameObject* ball = Node("Ball");
  engine::Transform* big = Node("Big")->transform();
  big->SetLocalScale(Vector3(2.f, 2.f, 2.f));
  auto* scale = Add<ScaleByTimeProgress>("Scale");
  scale->getTimeInsideArea = meter;
  scale->scaleObject = ball;
  scale->targetTransform = big;
  Wake();
  Step();
  EXPECT_EQ(ball->transform()->localScale(), Vector3(2.f, 2.f, 2.f));
}

// Presentation steps read from content, references and all.
const char* kLevel = R"({
  "name": "Level",
  "children": [
    {"name": "Meter", "components": [{"type": "TestMeter", "fields": {"insideTime": 0.5}}]},
    {"name": "Leaf", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Bubble", "components": [{"type": "Text"}]},
    {"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 0.25}}]},
    {"name": "Colour", "components": [{"type": "ChangeColorByTimeProgress", "fields": {
       "getTimeInsideArea": {"ref": "Meter", "component": "TestMeter"}, "limitTime": 1,
       "fadeSprite": {"ref": "Leaf"}, "targetColor": [1, 0, 0, 1]}}]},
    {"name": "Scale", "components": [{"type": "ScaleByTimeProgress", "fields": {
       "getTimeInsideArea": {"ref": "Meter"}, "limitTime": 1, "scaleObject": {"ref": "Leaf"},
       "targetTransform": {"ref": "Bar"}}}]},
    {"name": "Chat", "components": [{"type": "BubbleChat", "fields": {"chatText": {"ref": "Bubble"}, "dialogId": "hi"}}]},
    {"name": "Fill", "components": [{"type": "ChangeFillAmount", "fields": {
       "fillImage": {"ref": "Bar"}, "targetFillAmount": 1, "fillTime": 0.5, "soundFx": "fill"}}]},
    {"name": "Pop", "components": [{"type": "TweenScale", "fields": {
       "target": {"ref": "Leaf"}, "endScale": [2, 2, 2], "ease": 27, "duration": 0.25}}]},
    {"name": "Music", "components": [{"type": "PlayAudioByAudioMaster", "fields": {"nameMusic": "theme", "Play": true}}]}
  ]})";

TEST_F(ProgressTest, PresentationStepsLoadFromContent) {
  std::string error;
  auto level = engine::ContentLoader::LoadTree(nlohmann::json::parse(kLevel), "levels/show.json", error);
  ASSERT_TRUE(level) << error;
  engine::GameObject* instance = engine::Object::Instantiate(level.get());
  // Looks up children of the instantiated copy, not of the loaded tree. The result is dereferenced
  // at once, so each path has to name an existing child.
  auto find = [&](const char* path) { return instance->transform()->Find(path)->gameObject(); };
  auto* colour = find("Colour")->GetComponent<ChangeColorByTimeProgress>();
  auto* scale = find("Scale")->GetComponent<ScaleByTimeProgress>();
  auto* pop = find("Pop")->GetComponent<TweenScale>();
  auto* fill = find("Fill")->GetComponent<ChangeFillAmount>();
  ASSERT_TRUE(colour && scale && pop && fill);
  EXPECT_TRUE(colour->getTimeInsideArea);
  // This reference names no component in the content, while the colour step's names TestMeter.
  // Both have to resolve to the meter through the interface type of the field.
  EXPECT_TRUE(scale->getTimeInsideArea);
  EXPECT_EQ(pop->ease, 27);
  // Checked before the first Step(): the copy has already woken and captured the bar's 0.25 from
  // content.
  EXPECT_EQ(fill->startFillAmount, 0.25f);
  Step();
  // The meter's 0.5 against a limit of 1 is half way, and half way from white to (1, 0, 0, 1) is
  // (1, 0.5, 0.5, 1).
  EXPECT_EQ(find("Leaf")->GetComponent<engine::SpriteRenderer>()->color(), Color(1.f, 0.5f, 0.5f, 1.f));
  EXPECT_TRUE(find("Music")->GetComponent<PlayAudioByAudioMaster>()->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play theme"}));
}

// Content refers to types and fields by these strings, so renaming a member such as Play would
// break existing content; this table catches it. Types are found by short name, and the full name
// adds the namespace.
TEST_F(ProgressTest, PresentationTypesAreRegisteredWithTheirFields) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  const Expect expected[] = {
      {"PlayAudio", {"audioClip", "audioSource"}},
      {"PlayAudioByAudioMaster", {"nameMusic", "Play"}},
      {"BubbleChat", {"chatText", "dialogId"}},
      {"TweenScale", {"target", "startScale", "endScale", "ease", "duration", "setStartValueOnInit"}},
      {"SetColorSpriteRenderer", {"spriteRenderer", "spriteColor"}},
      {"PlayLegacyAnimation", {"legacyAnimation", "animName", "loop"}},
      {"WaitLegacyAnimation", {"legacyAnimation", "animName", "loop"}},
      {"FadeImage", {"target", "endAlpha", "ease", "duration"}},
      {"FadeSprite", {"target", "endAlpha", "ease", "duration", "fadeSound"}},
      {"PlayUnityAnimation", {"animator", "animationStateName", "isWaitAnimationFinish"}},
      {"Vibrate", {"milliseconds"}},
      {"ChangeFillAmount", {"fillImage", "targetFillAmount", "fillTime", "soundFx"}},
      {"ScaleByTimeProgress", {"getTimeInsideArea", "limitTime", "scaleObject", "targetTransform"}},
      {"TweenRotateIncrement", {"target", "duration", "rotationIncrementAxis", "ease"}},
      {"ChangeColorByTimeProgress", {"getTimeInsideArea", "limitTime", "fadeSprite", "targetColor"}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.type);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(e.type);
    // Has to be an assertion, since the lines after it dereference the type.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->fullName(), std::string("scripting::") + e.type);
    // Tests presence alone: a field added to a type does not fail here, a missing or renamed one
    // does and is printed.
    for (const char* f : e.fields) EXPECT_NE(type->FindField(f), nullptr) << f;
  }
}

}  // namespace
}  // namespace scripting_test
