/*
 * Checks the components that wait for a condition and then change a sprite renderer once. A table
 * of builders gives a Watch for each of five components, so one set of tests can drive them
 * without knowing which is under test: build, Wake, step, trigger, look, undo. Frame counts matter
 * throughout: the first frame after Wake starts a component, the next makes its first test, and an
 * effect shows at a test, not inside the change that allowed it. The tests after the table cover
 * what only one component has, and a visibility condition that is asked directly and waits for
 * nothing.
 */
#include "find_sort_match/premium/completion_visuals.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/render/sprite.h"
#include "engine/tasks/tasks.h"
#include "find_sort_match/premium/tap_state_components.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::Ref;
using find_sort_match::ChangeSpriteAfterComplete;
using find_sort_match::FadeAfterComplete;
using find_sort_match::IsChangeVisibilityByActiveSprite;
using find_sort_match::SetVisibleAfterFinish;
using find_sort_match::TapToEnableSpriteRenderer;
using find_sort_match::TurnOffSpriteRenderer;
using find_sort_match::WaitThenAct;

// A step that ends as soon as it runs: its Completed is what the watchers wait for.
using DoneAtOnce = scripting_test::MultiFrameStep;

// The rect covers the whole 16 x 16 size. Callers tell sprites apart by pointer, so two calls with
// one name still give two sprites.
std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
  return engine::Sprite::Create(name, {16.f, 16.f}, engine::Rect(0.f, 0.f, 16.f, 16.f));
}

// One waiting component on its own object "Watcher", what makes its condition hold, whether its
// effect shows, and how to take the effect back so that a second chance can be seen.
struct Watch {
  // Raw, so it must not be read once a destruction has taken effect; the destroying tests use only
  // acted() from then on.
  WaitThenAct* component = nullptr;
  // Called twice in the once-only test, so it has to work again after undo.
  std::function<void()> trigger;
  // Looks at the object the effect lands on, not at the component, so it still answers after the
  // component is gone.
  std::function<bool()> acted;
  std::function<void()> undo;
};

// The builder runs inside each test on that test's own fixture, so no component or renderer is
// shared between tests.
struct Kind {
  const char* name;
  std::function<Watch(PremiumTest&)> make;
};

// GoogleTest finds this by its name and signature and prints the kind's name for a parameter
// instead of its raw bytes.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

class WaitingComponentsTest : public PremiumTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // Destroys the component, or its whole object, while it waits; makes its condition hold in the
  // same frame, before the destruction takes effect; and expects no action and the wait gone.
  void DestroyWhileWaiting(bool wholeObject) {
    Watch w = GetParam().make(*this);
    Wake();
    // Two frames: one to start the component, one for its first test, so that the wait is surely
    // under way when it is counted.
    Step(2);
    // Other waits may be pending too, so the result is judged as one fewer than this count and not
    // as zero.
    const int waiting = engine::Tasks::PendingWaitCount();
    ASSERT_GE(waiting, 1);
    if (wholeObject)
      GameObject::Destroy(w.component->gameObject());
    else
      engine::Object::Destroy(w.component);
    // The order is the point of the test: the destruction is already asked for when the condition
    // comes true, and the three frames after it give a leftover wait time to act wrongly.
    w.trigger();
    Step(3);
    EXPECT_FALSE(w.acted());
    EXPECT_EQ(engine::Tasks::PendingWaitCount(), waiting - 1);
    EXPECT_EQ(Problems(), 0);
  }
};

// Fills in the two fields the action-driven components have in common and leaves the rest to the
// caller. The parameter is auto* because the components share no base that declares those fields.
// The caller's acted and undo get the renderer itself; the Ref is tested first in acted, so a
// destroyed renderer counts as no effect.
Watch ActionWatch(PremiumTest& t, auto* component, std::function<bool(SpriteRenderer&)> acted,
                  std::function<void(SpriteRenderer&)> undo) {
  auto* action = t.Node("Action")->AddComponent<DoneAtOnce>();
  Ref<SpriteRenderer> shown(t.SpriteAt("Shown"));
  component->action = action;
  component->spriteRenderer = shown;
  Watch w;
  w.component = component;
  // The action ends by itself and nobody awaits it, hence Forget. Running it a second time is how
  // the condition is made to hold again.
  w.trigger = [&t, action] { t.Run(action).Forget(); };
  w.acted = [shown, acted] { return shown && acted(*shown); };
  w.undo = [shown, undo] { undo(*shown); };
  return w;
}

// Built once, at the first call, and kept for the whole run; only the builders are stored, not
// what they build.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"ChangeSpriteAfterComplete",
       [](PremiumTest& t) {
         auto* c = t.Node("Watcher")->AddComponent<ChangeSpriteAfterComplete>();
         std::shared_ptr<engine::Sprite> open = MakeSprite("open");
         // The check below captures the shared pointer, which keeps the sprite alive and lets the
         // comparison be by identity.
         c->sprite = engine::AssetRef<engine::Sprite>("sprites/open", open);
         return ActionWatch(
             t, c, [open](SpriteRenderer& r) { return r.sprite() == open.get(); },
             [](SpriteRenderer& r) { r.SetSprite(nullptr); });
       }},
      {"FadeAfterComplete",
       [](PremiumTest& t) {
         auto* c = t.Node("Watcher")->AddComponent<FadeAfterComplete>();
         // Matches the FramesFor(0.2f) wait in the once-only test: 0.2 x 60 is 12 frames, 13 with
         // the spare one. A longer fade would still be writing alpha when undo sets the colour
         // back to white, and would look like a second action.
         c->duration = 0.2f;
         c->endValue = 0.25f;
         // Any drop in alpha counts, because one frame after the trigger the fade has only begun;
         // the end value is checked in a test of its own.
         return ActionWatch(
             t, c, [](SpriteRenderer& r) { return r.color().a < 1.f; },
             [](SpriteRenderer& r) { r.SetColor(engine::Color::white()); });
       }},
      {"SetVisibleAfterFinish",
       [](PremiumTest& t) {
         auto* c = t.Node("Watcher")->AddComponent<SetVisibleAfterFinish>();
         return ActionWatch(
             t, c, [](SpriteRenderer& r) { return !r.enabled(); },
             [](SpriteRenderer& r) { r.SetEnabled(true); });
       }},
      {"TurnOffSpriteRenderer",
       [](PremiumTest& t) {
         auto* c = t.Node("Watcher")->AddComponent<TurnOffSpriteRenderer>();
         Ref<SpriteRenderer> shown(t.SpriteAt("Shown"));
         std::vector<Ref<SpriteRenderer>> lamps;
         for (const char* name : {"LampA", "LampB"}) {
           // Off from the start, since the component acts once the listed renderers are enabled.
           lamps.emplace_back(t.SpriteAt(name));
           lamps.back()->SetEnabled(false);
         }
         lamps.front()->SetEnabled(true);  // one of two on is not enough
         c->spriteRenderer = shown;
         c->gos = lamps;
         // Undo turns only the shown renderer back on. The lamps stay lit, so the condition goes
         // on holding while the test looks for a second action.
         return Watch{c,
                      [lamps] {
                        for (const auto& l : lamps) l->SetEnabled(true);
                      },
                      [shown] { return shown && !shown->enabled(); }, [shown] { shown->SetEnabled(true); }};
       }},
      {"TapToEnableSpriteRenderer",
       [](PremiumTest& t) {
         GameObject* sticker = t.Node("Watcher");
         // The selectable has to sit on the same object as the component: without one the
         // component reports an error and never waits, as a later test shows.
         auto* selectable = sticker->AddComponent<engine::SelectableObject>();
         auto* c = sticker->AddComponent<TapToEnableSpriteRenderer>();
         Ref<SpriteRenderer> shine(t.SpriteAt("Shine"));
         // The effect here is switching on, so the renderer must begin switched off for acted to
         // be false at first.
         shine->SetEnabled(false);
         c->spriteRenderer = shine;
         c->enable = true;
         Ref<engine::SelectableObject> held(selectable);
         return Watch{c, [held] { held->Select(); }, [shine] { return shine && shine->enabled(); },
                      [shine, held] {
                        // Deselecting first lets the next trigger be a real selection again.
                        held->Deselect();
                        shine->SetEnabled(false);
                      }};
       }},
  };
  return kinds;
}

TEST_P(WaitingComponentsTest, ActsOnceInTheFrameAfterItsConditionHolds) {
  Watch w = GetParam().make(*this);
  Wake();
  // Three frames with the condition not holding: the component has started and tested by now and
  // must have left the renderer alone.
  Step(3);
  EXPECT_FALSE(w.acted());
  w.trigger();
  EXPECT_FALSE(w.acted()) << "acted inside the change, not at its test";
  Step();
  EXPECT_TRUE(w.acted());
  // The component's own flag has to agree with what is seen on the renderer.
  EXPECT_TRUE(w.component->acted());
  // Lets the fade run to its end before undo; for the other kinds these are idle frames.
  Step(FramesFor(0.2f));
  // Once only: the condition holding again does nothing more.
  w.undo();
  w.trigger();
  Step(3);
  EXPECT_FALSE(w.acted());
  // Zero shows that the wait ended with the action and does not go on testing.
  EXPECT_EQ(engine::Tasks::PendingWaitCount(), 0);
  EXPECT_EQ(Problems(), 0);
}

TEST_P(WaitingComponentsTest, AConditionHoldingAtTheStartActsAtTheFirstTest) {
  Watch w = GetParam().make(*this);
  Wake();
  // Triggered after Wake but before any frame, so the condition already holds when the component
  // starts.
  w.trigger();
  Step();  // the engine starts the component; its first test is in the next frame
  EXPECT_TRUE(w.component->startCalled());
  EXPECT_FALSE(w.acted());
  Step();
  EXPECT_TRUE(w.acted());
}

TEST_P(WaitingComponentsTest, ItsObjectDestroyedWhileWaitingItNeverActs) { DestroyWhileWaiting(true); }

TEST_P(WaitingComponentsTest, DestroyedWhileWaitingItNeverActs) { DestroyWhileWaiting(false); }

TEST_P(WaitingComponentsTest, ItsWaitEndsWithItEvenIfTheConditionNeverHolds) {
  Watch w = GetParam().make(*this);
  Wake();
  Step(2);
  // Both counts are taken while the component waits. The condition is never triggered in this
  // test, so only the destruction can bring them down.
  const int waiting = engine::Tasks::PendingWaitCount();
  const int suspended = engine::Tasks::SuspendedTaskCount();
  GameObject::Destroy(w.component->gameObject());
  Step(2);
  EXPECT_EQ(engine::Tasks::PendingWaitCount(), waiting - 1);
  // Asks only for a drop, as the number of tasks suspended for one wait is not this test's
  // concern.
  EXPECT_LT(engine::Tasks::SuspendedTaskCount(), suspended);
  EXPECT_EQ(Problems(), 0);
}

// Five tests by five kinds make 25 cases, each named after its component so that a failure tells
// which one broke.
INSTANTIATE_TEST_SUITE_P(Each, WaitingComponentsTest, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

class CompletionVisualsTest : public PremiumTest {};

TEST_F(CompletionVisualsTest, TurningOffAfterAnEmptyListHappensAtTheFirstTest) {
  SpriteRenderer* shown = SpriteAt("Shown");
  // The list is left empty, and "all of them enabled" holds for an empty list, so the component
  // acts with nothing to wait for: started in the first frame, acting in the second.
  Add<TurnOffSpriteRenderer>("Watcher")->spriteRenderer = shown;
  Wake();
  Step();
  EXPECT_TRUE(shown->enabled());
  Step();
  EXPECT_FALSE(shown->enabled());
}

TEST_F(CompletionVisualsTest, AFadeReachesItsEndValueOverItsDuration) {
  auto* action = Add<DoneAtOnce>("Action");
  SpriteRenderer* shown = SpriteAt("Shown");
  auto* fade = Add<FadeAfterComplete>("Watcher");
  fade->action = action;
  fade->spriteRenderer = shown;
  fade->duration = 0.5f;
  fade->endValue = 0.25f;
  Wake();
  Step(2);
  Run(action).Forget();
  // Half of the 30 frames that 0.5 seconds take. Alpha, going from 1 to 0.25, must not be at its
  // end yet, which rules out a jump.
  Step(15);
  EXPECT_GT(shown->color().a, 0.25f);
  // The other 16 of FramesFor's 31 frames. The end value is then compared exactly, since the fade
  // has to finish on it and not merely near it.
  Step(FramesFor(0.5f) - 15);
  EXPECT_EQ(shown->color().a, 0.25f);
}

TEST_F(CompletionVisualsTest, WhatTheWaitNeedsIsNamedAtTheStartAndNothingHappens) {
  // Two components, each lacking a different need: this one has a renderer but no action, the next
  // has a renderer but no selectable on its object.
  auto* noAction = Add<SetVisibleAfterFinish>("NoAction");
  SpriteRenderer* shown = SpriteAt("Shown");
  noAction->spriteRenderer = shown;
  GameObject* sticker = Node("Sticker");
  sticker->AddComponent<TapToEnableSpriteRenderer>()->spriteRenderer = shown;
  Wake();
  Step(3);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error, "SetVisibleAfterFinish on \"NoAction\": action is not set"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no SelectableObject on its object"));
  // One report for each component over three frames, so the complaint is made once and not at each
  // test.
  EXPECT_EQ(Problems(), 2);
  EXPECT_TRUE(shown->enabled());
  EXPECT_EQ(engine::Tasks::PendingWaitCount(), 0);
}

TEST_F(CompletionVisualsTest, VisibilityCountsStrictlyMoreThanTheTargetEnabledRenderers) {
  struct Case {
    int targetActive;
    int enabled;
    bool expected;
  };
  // The pairs sit on both sides of the limit: with a target of 2, two enabled give false and three
  // give true. A target of 0 still needs one enabled.
  const Case cases[] = {{2, 0, false}, {2, 2, false}, {2, 3, true},
                        {0, 0, false}, {0, 1, true},  {3, 3, false}};
  auto* condition = Add<IsChangeVisibilityByActiveSprite>("AllLit");
  std::vector<SpriteRenderer*> stickers;
  for (int i = 0; i < 3; ++i) {
    stickers.push_back(SpriteAt("Sticker" + std::to_string(i)));
    condition->spriteRenderers.emplace_back(stickers.back());
  }
  // An empty entry counts as nothing.
  condition->spriteRenderers.emplace_back(nullptr);
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.enabled << " enabled, target " << c.targetActive);
    condition->targetActive = c.targetActive;
    // Enables the first c.enabled stickers and disables the others, so nothing is carried over
    // from the case before: for 2, stickers 0 and 1 are on and 2 is off.
    for (int i = 0; i < 3; ++i) stickers[static_cast<size_t>(i)]->SetEnabled(i < c.enabled);
    EXPECT_EQ(condition->Check(), c.expected);
  }
}

}  // namespace
}  // namespace find_sort_match_test
