/*
 * Checks the steps that guide the player: graphics moving along a path, a dragging hand, pulsing
 * effects, a text dialog and a nested timeline. A hint that belongs to a hinted step runs beside
 * it and ends when that step completes, so the tests start both, advance frames at 60 to the
 * second and read positions, colours and visibility. PathHintRig lets the same tests run on three
 * path hints with different fields. Tests that loop over cases give each one a new inactive root,
 * fill in the references and then call Wake. Text hints have their own fixture with a dialog
 * manager and a localisation table.
 */
#include "scripting/hints/hint_steps.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/input/touch.h"
#include "engine/render/renderer.h"
#include "engine/testing/fingers.h"
#include "engine/tween/tweens.h"
#include "framework/localization/localization_data.h"
#include "framework/localization/localization_service.h"
#include "framework/sheets/rsd_asset.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/timeline.h"
#include "tests/framework/dialogs/dialog_test_support.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using engine::testing::Fingers;
using namespace scripting;

// Stand-ins for the gesture steps: a step waiting for the player that computes its path when it
// initialises, through either path interface.
class PathStep : public PlayerStep, public IPathHint {
 public:
  // Set this before the step initialises. Path() returns `computed`, which is empty until
  // OnInitializing copies the points, so a hint that asked too early would get an empty path.
  std::vector<Vector3> points;
  std::vector<Vector3> Path() const override { return computed; }

 protected:
  Task<> OnInitializing() override {
    computed = points;
    return Task<>::CompletedTask();
  }

 private:
  std::vector<Vector3> computed;
};

// Works like PathStep but offers its path through IPathHintable, the side that
// ShowHintPathOldMechanic is tested with.
class PathableStep : public PlayerStep, public IPathHintable {
 public:
  std::vector<Vector3> points;
  std::vector<Vector3> Path() const override { return computed; }

 protected:
  Task<> OnInitializing() override {
    computed = points;
    return Task<>::CompletedTask();
  }

 private:
  std::vector<Vector3> computed;
};

class TestHintGraphic : public BaseHintGraphic {
 public:
  // Starts as true so that a hint which never hides its graphic on initialising is noticed.
  bool shown = true;
  void SetActive(bool active) override { shown = active; }
  void SetColor(const engine::Color&) override {}
};

// Two legs of length 2, first along x and then along y. A y above 0 therefore means that the
// graphic has passed the corner.
const std::vector<Vector3> kPath = {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {2.f, 2.f, 0.f}};

class HintTest : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    fingers = Fingers::Install();
  }
  // Turns seconds into whole frames, so 0.35 s is 21 frames. Rounding matters because the float
  // product can land just below the whole number, and a plain cast would then lose a frame.
  void Seconds(float s) { Step(static_cast<int>(std::lround(s * 60.f))); }
  std::shared_ptr<Fingers> fingers;
  // Shared by all runs of a test, so cancelling it reaches each step that was started with its
  // token.
  engine::CancellationTokenSource source;
};

// The three path hints behind one face: which graphic they move and whether it shows.
struct PathHintRig {
  // The pointers and the lambdas refer to objects of the level, so a rig is of use only while the
  // root it was built under exists.
  VisualAction* hint = nullptr;
  PlayerStep* hinted = nullptr;
  engine::Transform* mover = nullptr;
  std::function<bool()> visible;
  std::function<bool()> enabled;  // the flag a finger toggles (visibility for HintMovePath)
};

enum class Kind { Path, MovePath, OldMechanic };

class PathHintTest : public HintTest {
 protected:
  // Builds one hint with its hinted step and graphic under the current root. Call it before Wake,
  // since the hinted steps copy their points when they initialise. The 2 s move time set in each
  // branch is what the tests measure against.
  PathHintRig Build(Kind kind, std::vector<Vector3> points = kPath) {
    PathHintRig rig;
    if (kind == Kind::Path) {
      auto* hinted = Add<PathStep>("Drag");
      hinted->points = points;
      auto* graphic = Add<TestHintGraphic>("Hand");
      auto* hint = Add<ShowHintPath>("Hint");
      hint->hintedAction = hinted;
      hint->hintGraphic = graphic;
      hint->moveDuration = 2.f;
      // Here visibility and the finger flag are separate: the hint shows and hides through
      // SetActive, while a finger switches the component's enabled state.
      rig = {hint, hinted, graphic->transform(), [graphic] { return graphic->shown; },
             [graphic] { return graphic->enabled(); }};
    } else if (kind == Kind::MovePath) {
      auto* hinted = Add<PlayerStep>("Drag");
      auto* graphic = Add<SpirteHintGraphic>("Hand");
      auto* hint = Add<HintMovePath>("Hint");
      GameObject* marks = Node("Points");
      for (size_t i = 0; i < points.size(); ++i) {
        GameObject* p = Node("P" + std::to_string(i), marks);
        // HintMovePath takes its path from marker objects, not from the hinted step. An empty
        // `points` leaves its list empty, which gives the missing-path case.
        p->transform()->SetPosition(points[i]);
        hint->point.emplace_back(p);
      }
      hint->hintedAction = hinted;
      hint->hintGraphic = graphic;
      hint->moveDuration = 2.f;
      // This hint has one switch for both purposes, the active state of the graphic's object.
      rig = {hint, hinted, graphic->transform(), [graphic] { return graphic->gameObject()->activeSelf(); },
             [graphic] { return graphic->gameObject()->activeSelf(); }};
    } else {
      auto* hinted = Add<PathableStep>("Erase");
      hinted->points = points;
      auto* hand = Add<engine::SpriteRenderer>("Hand");
      auto* hint = Add<ShowHintPathOldMechanic>("Hint");
      hint->hintedAction = hinted;
      hint->renderer = hand;
      hint->moveDuration = 2.f;
      // The fade follows the move, so a whole pass of this hint lasts 2.5 s instead of 2 s.
      hint->fadeDuration = 0.5f;
      rig = {hint, hinted, hand->transform(), [hand] { return hand->enabled(); },
             [hand] { return hand->enabled(); }};
    }
    return rig;
  }
};

const char* Name(Kind k) {
  return k == Kind::Path ? "ShowHintPath" : k == Kind::MovePath ? "HintMovePath" : "OldMechanic";
}

TEST_F(PathHintTest, GraphicTravelsThePathUntilTheHintedStepCompletes) {
  for (Kind kind : {Kind::Path, Kind::MovePath, Kind::OldMechanic}) {
    SCOPED_TRACE(Name(kind));
    // Each kind gets a level of its own. The root stays inactive while it is being built so that
    // nothing initialises before Wake.
    root = GameObject::Create("Level");
    root->SetActive(false);
    PathHintRig rig = Build(kind);
    Wake();
    if (kind != Kind::MovePath) {
      EXPECT_FALSE(rig.visible()) << "hidden once initialised";
    }
    // The hinted step must be running, or setting `done` later would not complete it.
    Task<> hinted = rig.hinted->Execute(source.Token());
    Task<> run = rig.hint->Execute(source.Token());
    EXPECT_TRUE(rig.visible());
    EXPECT_EQ(rig.mover->position(), kPath[0]);
    // Along the path (the tween's default ease), on the second segment by the middle of the pass.
    Seconds(1.f);
    EXPECT_NEAR(rig.mover->position().x, 2.f, 0.01f);
    EXPECT_GT(rig.mover->position().y, 0.5f);
    EXPECT_LT(rig.mover->position().y, 2.f);
    Seconds(0.9f);
    EXPECT_NEAR(rig.mover->position().y, 2.f, 0.05f);
    // 1.9 s have passed. Another 0.35 s gives 2.25 s, inside the fade from 2 s to 2.5 s, and 0.25
    // s more reaches 2.5 s, where the next pass begins. The other hints have no fade, so for them
    // 2.1 s is already 0.1 s into the second pass.
    if (kind == Kind::OldMechanic) {
      auto* hand = static_cast<ShowHintPathOldMechanic*>(rig.hint)->renderer.get();
      EXPECT_FLOAT_EQ(hand->color().a, 1.f);
      Seconds(0.35f);  // fading at the last point
      EXPECT_LT(hand->color().a, 1.f);
      Seconds(0.25f);  // the next pass: opaque again at the start
      EXPECT_FLOAT_EQ(hand->color().a, 1.f);
    } else {
      Seconds(0.2f);  // the next pass restarts at the first point
    }
    EXPECT_LT(rig.mover->position().x, 1.f);
    EXPECT_NEAR(rig.mover->position().y, 0.f, 0.01f);
    EXPECT_FALSE(run.IsCompleted());

    rig.hinted->done = true;
    // Leaves a frame for the hinted step to see `done` and one for the hint to see that it
    // completed.
    Step(2);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_FALSE(rig.visible());
    EXPECT_FALSE(engine::Tweens::IsTweening(rig.hint->gameObject()));
    // Kept for comparison: half a second later the graphic must not have moved, so no tween is
    // driving it any longer.
    const Vector3 stopped = rig.mover->position();
    Seconds(0.5f);
    EXPECT_EQ(rig.mover->position(), stopped);
    // The finger handlers are gone: touches change nothing.
    fingers->Down(0, {10.f, 10.f});
    Step();
    fingers->Up(0);
    Step();
    EXPECT_FALSE(rig.visible());
    EXPECT_EQ(Problems(), 0);
  }
}

TEST_F(PathHintTest, FingerDownAndUpToggleTheGraphic) {
  for (Kind kind : {Kind::Path, Kind::MovePath, Kind::OldMechanic}) {
    SCOPED_TRACE(Name(kind));
    root = GameObject::Create("Level");
    root->SetActive(false);
    PathHintRig rig = Build(kind);
    Wake();
    // The hinted step has not been started here; the hint runs and answers to fingers without it.
    Task<> run = rig.hint->Execute(source.Token());
    Step();
    fingers->Down(0, {10.f, 10.f});
    Step();
    EXPECT_FALSE(rig.enabled());
    fingers->Up(0);
    Step();
    EXPECT_TRUE(rig.enabled());
    // The order matters: the finger goes down, the hinted step completes, and only then is the
    // finger lifted. Showing the graphic on that lift would leave it on screen with no hint
    // running.
    if (kind == Kind::MovePath) {
      // Lifting after the hinted step completed keeps it hidden.
      fingers->Down(1, {10.f, 10.f});
      Step();
      rig.hinted->done = true;
      Task<> hinted = rig.hinted->Execute(source.Token());
      Step();
      fingers->Up(1);
      Step();
      EXPECT_FALSE(rig.visible());
    }
    // For Path and OldMechanic the hinted step has not run yet. With `done` set beforehand it
    // completes soon after its start, which ends the hint.
    rig.hinted->done = true;
    if (!rig.hinted->IsExecuting()) {
      Task<> hinted = rig.hinted->Execute(source.Token());
      Step(2);
    }
    EXPECT_TRUE(run.IsCompleted());
  }
}

TEST_F(PathHintTest, MissingPathFailsWithCleanUp) {
  for (Kind kind : {Kind::Path, Kind::MovePath, Kind::OldMechanic}) {
    SCOPED_TRACE(Name(kind));
    root = GameObject::Create("Level");
    root->SetActive(false);
    PathHintRig rig = Build(kind, {});
    Wake();
    Task<> run = rig.hint->Execute(source.Token());
    // An empty path faults the run inside Execute, before a frame has passed.
    EXPECT_TRUE(run.IsFaulted());
    EXPECT_FALSE(rig.visible());
    // A finger handler left behind by the failed run would show the graphic again on the lift.
    fingers->Down(0, {10.f, 10.f});
    Step();
    fingers->Up(0);
    Step();
    EXPECT_FALSE(rig.visible());
  }
}

TEST_F(PathHintTest, CancelledRunCleansUp) {
  PathHintRig rig = Build(Kind::Path);
  Wake();
  Task<> run = rig.hint->Execute(source.Token());
  Step(10);
  source.Cancel();
  // The waiting run sees the cancelled token when this frame resumes it. It then ends as Canceled,
  // not as a success, but cleans up just the same.
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(rig.visible());
  EXPECT_FALSE(engine::Tweens::IsTweening(rig.hint->gameObject()));
}

TEST_F(PathHintTest, MovePathWritesItsDebugLines) {
  PathHintRig rig = Build(Kind::MovePath);
  Wake();
  Task<> run = rig.hint->Execute(source.Token());
  EXPECT_TRUE(log->Contains(LogLevel::Info, "try"));
  // "finally" belongs to the end of the run, so it must be absent while the graphic is still
  // travelling.
  EXPECT_FALSE(log->Contains(LogLevel::Info, "finally"));
  Step(5);
  // Destroying the level mid-run: the step disposes, hides its graphic and stops the loop.
  engine::Object::DestroyImmediate(root);
  // No Step comes in between: disposing and stopping the tween have to happen inside the destroy
  // call itself.
  EXPECT_TRUE(log->Contains(LogLevel::Info, "disposeeee"));
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  // Cancelling makes sure that a run still waiting after the destroy comes to its end and writes
  // "finally".
  source.Cancel();
  Step(3);
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_TRUE(log->Contains(LogLevel::Info, "finally"));
  // The event is global and outlives the level, so a handler left on it would be called for an
  // object that is gone.
  EXPECT_EQ(engine::TouchInput::OnFingerDown.Count(), 0);
}

TEST_F(HintTest, BaseHintCompletedReadsTheHintedStep) {
  auto* hinted = Add<PlayerStep>("Tap");
  auto* hint = Add<ShowTextHint>("Hint");
  hint->hintedAction = hinted;
  Wake();
  // The hint has two Completed() methods, one from each base, and the reference type picks which
  // is called. BaseHint's answers for the hinted step, VisualAction's for the hint itself, which
  // never ran here and so stays false.
  const BaseHint& asHint = *hint;
  EXPECT_FALSE(asHint.Completed());
  hinted->done = true;
  Task<> run = hinted->Execute(source.Token());
  Step();
  EXPECT_TRUE(asHint.Completed());
  EXPECT_FALSE(static_cast<const VisualAction&>(*hint).Completed());
}

TEST_F(HintTest, DragHintRepeatsEveryDuration) {
  auto* hinted = Add<PlayerStep>("Drag");
  GameObject* hand = Node("Hand");
  GameObject* marks = Node("Waypoints");
  const std::vector<Vector3> at = {{0.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, {9.f, 9.f, 0.f}};
  for (size_t i = 0; i < at.size(); ++i)
    Node("W" + std::to_string(i), marks)->transform()->SetPosition(at[i]);
  auto* hint = Add<ShowDragHint>("Hint");
  hint->hintedAction = hinted;
  hint->hand = hand->transform();
  hint->pathParent = marks->transform();
  EXPECT_FLOAT_EQ(hint->duration, 1.5f);
  Wake();
  // The hint collects the children of pathParent when it initialises, so the marks must be in
  // place before Wake.
  ASSERT_EQ(hint->waypoints.size(), 3u);
  Task<> run = hint->Execute(source.Token());
  EXPECT_EQ(hand->transform()->position(), at[0]);
  // Each turn covers one pass of 1.5 s. After 0.75 s the hand is between the first two waypoints,
  // at x 0 and 3; after the other 0.75 s it is back near x 0.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    Seconds(0.75f);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_GT(hand->transform()->position().x, 0.5f);
    EXPECT_LT(hand->transform()->position().x, 3.f);
    Seconds(0.75f);  // back at the first waypoint and shown again
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_LT(hand->transform()->position().x, 0.2f);
    EXPECT_LT(hand->transform()->position().y, 0.01f);
  }
  hinted->done = true;
  Task<> done = hinted->Execute(source.Token());
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(hand->activeSelf());
  // Longer than a whole 1.5 s pass, so a routine that was still alive would have shown the hand
  // again.
  Seconds(2.f);
  EXPECT_FALSE(hand->activeSelf()) << "the hand routine stopped";
}

TEST_F(HintTest, DragHintWaypointEdgeCases) {
  struct Case {
    int waypoints;
    bool fails;
  };
  // With no waypoint there is no place for the hand and the run faults. With one, the hand has
  // nowhere to travel and is still at that point after 2 s, which is more than a pass.
  for (const Case& c : std::vector<Case>{{0, true}, {1, false}}) {
    SCOPED_TRACE(c.waypoints);
    root = GameObject::Create("Level");
    root->SetActive(false);
    auto* hinted = Add<PlayerStep>("Drag");
    GameObject* hand = Node("Hand");
    GameObject* marks = Node("Waypoints");
    for (int i = 0; i < c.waypoints; ++i) Node("W", marks)->transform()->SetPosition({4.f, 1.f, 0.f});
    auto* hint = Add<ShowDragHint>("Hint");
    hint->hintedAction = hinted;
    hint->hand = hand->transform();
    hint->pathParent = marks->transform();
    Wake();
    Task<> run = hint->Execute(source.Token());
    EXPECT_EQ(run.IsFaulted(), c.fails);
    if (!c.fails) {
      Seconds(2.f);
      EXPECT_EQ(hand->transform()->position(), Vector3(4.f, 1.f, 0.f));
    }
  }
}

TEST_F(HintTest, HintPointEndsWithItsSubScript) {
  auto* timeline = Add<Timeline>("Sub");
  auto* sub = Add<FrameStep>("SubStep");
  sub->frames = 5;
  timeline->startingAction = sub;
  auto* hint = Add<HintPoint>("Hint");
  hint->timeline = timeline;
  Wake();
  source.Cancel();  // the hint's token does not reach the sub-script
  Task<> run = hint->Execute(source.Token());
  // The sub-step lasts 5 frames: after 4 the hint must still be waiting, after 6 it must have
  // ended.
  Step(4);
  EXPECT_FALSE(run.IsCompleted());
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The sub-step ran to its own end once, although the hint was started with a cancelled token.
  EXPECT_EQ(sub->ends, 1);
}

class PulseHintTest : public HintTest {
 protected:
  engine::SpriteRenderer* Effect(const std::string& name, GameObject* parent = nullptr) {
    auto* r = Add<engine::SpriteRenderer>(name, parent);
    // The colour channels differ from one another and from the alphas used, apart from red, so a
    // pulse that writes more than alpha shows up.
    r->SetColor({0.2f, 0.4f, 0.6f, 1.f});
    return r;
  }
};

TEST_F(PulseHintTest, SingleEffectPulsesForeverUntilTheLevelGoes) {
  for (bool scriptStep : {false, true}) {
    SCOPED_TRACE(scriptStep ? "HintFadeSpire" : "ShowEffectHint");
    root = GameObject::Create("Level");
    root->SetActive(false);
    engine::SpriteRenderer* effect = Effect("Effect");
    VisualAction* step;
    if (scriptStep) {
      auto* s = Add<HintFadeSpire>("Hint");
      s->uiEffect = effect;
      s->startAlpha = 0.2f;
      s->endAlpha = 0.8f;
      step = s;
    } else {
      auto* s = Add<ShowEffectHint>("Hint");
      s->uiEffect = effect;
      s->startAlpha = 0.2f;
      s->endAlpha = 0.8f;
      step = s;
    }
    Wake();
    engine::CancellationTokenSource cancelled;
    cancelled.Cancel();  // the token is not watched
    Task<> run = step->Execute(cancelled.Token());
    // The start alpha is applied inside Execute. The effect began at alpha 1, so this value can
    // only come from the step.
    EXPECT_FLOAT_EQ(effect->color().a, 0.2f);
    EXPECT_FLOAT_EQ(effect->color().r, 0.2f);
    // Alpha goes from 0.2 to 0.8 in one second and back in the next. The 10 s that follow are five
    // more such rounds, with the run still open.
    Seconds(1.f);
    EXPECT_NEAR(effect->color().a, 0.8f, 0.02f);
    Seconds(1.f);
    EXPECT_NEAR(effect->color().a, 0.2f, 0.02f);
    Seconds(10.f);
    EXPECT_FALSE(run.IsCompleted());

    engine::Object::DestroyImmediate(root);
    Step(3);
    // The token was cancelled from the start without effect; what ends this run is the destruction
    // of its level.
    EXPECT_TRUE(run.IsCanceled());
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  }
}

TEST_F(PulseHintTest, MultipleEffectsPulseAndTheStepEndsAtOnce) {
  struct Case {
    bool legacy;
    int effects;
  };
  for (const Case& c : std::vector<Case>{{false, 0}, {false, 2}, {true, 2}}) {
    SCOPED_TRACE(std::string(c.legacy ? "legacy " : "") + std::to_string(c.effects));
    root = GameObject::Create("Level");
    root->SetActive(false);
    // `listed` holds what the hint is given, `pulsing` what should change. They are the same
    // renderers except in the legacy case, where the child of each listed one pulses and the
    // listed one keeps its alpha of 1.
    std::vector<engine::SpriteRenderer*> listed, pulsing;
    ShowMultipleHintEffect* hint =
        c.legacy ? Add<ShowLegacyAnimHint>("Hint") : Add<ShowMultipleHintEffect>("Hint");
    hint->startAlpha = 1.f;
    hint->endAlpha = 0.f;
    hint->duration = 0.5f;
    for (int i = 0; i < c.effects; ++i) {
      engine::SpriteRenderer* e = Effect("E" + std::to_string(i));
      listed.push_back(e);
      pulsing.push_back(c.legacy ? Effect("Child", e->gameObject()) : e);
      hint->uiEffects.emplace_back(e);
    }
    Wake();
    Task<> run = hint->Execute(source.Token());
    // The step is done at once while its pulses go on, so the next step of a script would not be
    // held up. An empty list succeeds too.
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    Seconds(0.5f);
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_NEAR(pulsing[i]->color().a, 0.f, 0.02f);
      if (c.legacy) {
        EXPECT_FLOAT_EQ(listed[i]->color().a, 1.f);
      }
    }
    Seconds(0.5f);
    for (engine::SpriteRenderer* p : pulsing) EXPECT_NEAR(p->color().a, 1.f, 0.02f);
    // One endless tween for each effect, which nothing but the destruction of the level below
    // brings to an end.
    EXPECT_EQ(engine::Tweens::ActiveCount(), c.effects);
    engine::Object::DestroyImmediate(root);
    Step();
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  }
}

// Text hints need the dialog service with a hint dialog and the localisation table.
class TextHintTest : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    using dialog_test::json;
    auto dialog = AnimTemplate("NotificationOkDialog", "HintDialog",
                               {{"contentText", {{"ref", "Background/Content/Body"}, {"component", "Text"}}}},
                               json::array({{{"name", "Body"},
                                             {"transform", {{"rect", true}}},
                                             {"components", json::array({{{"type", "Text"}}})}}}));
    manager = ManagerOf({{"NotificationOkDialog", framework::DialogId::Hint, dialog}});
    framework::ServiceLocator::Register<framework::DialogManager>(manager);

    sheet = std::make_shared<framework::RSDAsset>();
    engine::Asset::Adopt(sheet);
    // The sheet name has to match the key in the JSON below, as that is how the rows are found
    // when Init reads the text.
    sheet->_sheets = {{"Hints", "framework::LocalizationData", framework::Dimension::Rows, {}}};
    sheet->_cachedJsonData = R"({"Hints": [{"Id": "hint_drag", "English": "Drag the cup"}]})";
    ASSERT_TRUE(sheet->Init(nullptr, std::make_shared<framework::RSDSerializerDefaultMini>(
                                         std::make_shared<framework::RSDConverterAOT>())));
    framework::ServiceLocator::Register<framework::ILocalizationService>(
        std::make_shared<framework::LocalizationService>(*sheet));
  }

  framework::DialogManager* manager = nullptr;
  // Held by the fixture because the localisation service is built from a reference to it.
  std::shared_ptr<framework::RSDAsset> sheet;
};

TEST_F(TextHintTest, ShowsTheDialogOnceWithTheLocalisedText) {
  struct Case {
    const char* key;
    const char* text;
  };
  // The second key is not in the table, so the dialog shows a replacement text that contains the
  // key and the language.
  for (const Case& c :
       std::vector<Case>{{"hint_drag", "Drag the cup"}, {"hint_none", "Missing hint_none English"}}) {
    SCOPED_TRACE(c.key);
    auto* hint = engine::GameObject::Create("Hint")->AddComponent<ShowTextHint>();
    hint->hintTextId = c.key;
    engine::CancellationTokenSource source;
    Task<> first = hint->Execute(source.Token());
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_EQ(manager->CurrentShowDialogs().size(), 1u);
    auto* dialog = dynamic_cast<framework::NotificationOkDialog*>(manager->CurrentShowDialogs()[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentText->text(), c.text);
    // Marks the open dialog. If the second run filled it in again or opened another, this text or
    // the count of dialogs would give it away.
    dialog->contentText->SetText("kept");
    Task<> second = hint->Execute(source.Token());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(manager->CurrentShowDialogs().size(), 1u);
    EXPECT_EQ(dialog->contentText->text(), "kept");
    dialog->Hide();
    // A second of frames lets the dialog finish hiding, since the next case expects to find
    // exactly one dialog open.
    Step(60);
  }
}

}  // namespace
}  // namespace scripting_test
