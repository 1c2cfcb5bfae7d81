/*
 * Exercises small screen widgets in a simulated world, checking tween timing, boundary values and
 * the final state of the scene objects. Most tests build a little object tree by hand, wire the
 * widget's fields, trigger it and then advance the world with Step, whose frame counts come from
 * Frames at 60 frames a second. Between steps they read positions, scales, alphas or sprites,
 * often a few frames before and after the moment a change is due. Two derived fixtures prepare the
 * canvas for FocusFx and the arrow rig for the reward bar. Button-driven cases go through Press,
 * and one bar is loaded from JSON to cover the same path from authored content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_effects.h"
#include "framework/extensions/transform_extension.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "screens/widgets/focus.h"
#include "screens/widgets/loading_fade.h"
#include "screens/widgets/small_widgets.h"

namespace screens_test {

// A transition that only notes that it was started.
class NotedTransition : public framework::BaseSceneTransition {
 public:
  // A count rather than a flag, so a transition started a second time would show up as 2.
  int started = 0;
  void StartTransition() override { ++started; }
};

namespace {

// Registers the class together with its base, because this type exists just for these tests and
// the type registry has to know how it relates to BaseSceneTransition.
ENGINE_REGISTER(NotedTransition).Base<framework::BaseSceneTransition>();

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Despawns recorded and carried out (nothing is preloaded: the object is destroyed).
class RecordingPool final : public framework::IPoolService {
 public:
  using IPoolService::Spawn;
  // Kept for comparing addresses. The objects are handed to Destroy right after being recorded, so
  // an entry must not be dereferenced later.
  std::vector<GameObject*> despawned;
  void Preload(GameObject*, int) override {}
  GameObject* Spawn(GameObject*) override { return nullptr; }
  GameObject* Spawn(GameObject*, const Vector3&, const engine::Quaternion&) override { return nullptr; }
  // Records first and destroys second, so a test can check both that the widget gave its object
  // back and that the object really goes away.
  void Despawn(GameObject* go) override {
    despawned.push_back(go);
    engine::Object::Destroy(go);
  }
  void Reset() override {}
};

class WidgetsTest : public engine::testing::WorldTest {
 protected:
  // Creates a UI object, so Rect can be used on the result. A null parent leaves it without one,
  // which is how the tests make their top-level objects.
  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::CreateUI(name);
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // The cast is unchecked and relies on the object having a RectTransform. Pass it objects made
  // through CreateUI, not the plain ones that RewardBarTest makes with Create.
  static engine::RectTransform* Rect(GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
  }
  // Converts seconds to frames at 60 a second. Adding 0.5 before truncating rounds to the nearest
  // frame, so 0.65 s gives 39 even if the float product lands just under it. Meant for
  // non-negative durations.
  static int Frames(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }
  static std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
    return engine::Sprite::Create(name, {4.f, 4.f}, engine::Rect(0.f, 0.f, 4.f, 4.f));
  }
};

// ---- Focus overlays

TEST_F(WidgetsTest, TheFocusBackgroundFadesOutExpoAndTheObjectSwitchesOnlyAfterTheFade) {
  GameObject* overlay = Child(nullptr, "Focus");
  auto* focus = overlay->AddComponent<screens::FocusUI>();
  focus->backgroundCanvasGroup = Child(overlay, "Background")->AddComponent<engine::CanvasGroup>();
  engine::CanvasGroup* background = focus->backgroundCanvasGroup.get();

  // The call just starts the fade: alpha is still 1 right after it. The checks then fall at frames
  // 6, 10 and 13 of a fade that lasts 12 frames (0.2 s), so the object must still be active at 10
  // and inactive by 13.
  focus->SetActive(false);
  EXPECT_FLOAT_EQ(background->alpha, 1.f);
  Step(Frames(0.1f));
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_LT(background->alpha, 0.1f);  // out-expo: nearly gone half way through
  Step(Frames(0.1f) - 2);
  EXPECT_TRUE(overlay->activeSelf()) << "hidden before the 0.2 s fade ended";
  Step(3);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(background->alpha, 0.f);

  // Showing is delayed as well: right after the call the object is still inactive with alpha 0,
  // and 13 frames later, one past the 0.2 s, it is active and opaque. The fade therefore has to
  // get going while its own object is inactive.
  focus->SetActive(true);
  EXPECT_FLOAT_EQ(background->alpha, 0.f);
  EXPECT_FALSE(overlay->activeSelf());
  Step(Frames(0.2f) + 1);
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(background->alpha, 1.f);
}

TEST_F(WidgetsTest, TheFocusHoleIsFittedToTheTargetAndTheHandSitsBesideIt) {
  GameObject* overlay = Child(nullptr, "Focus");
  auto* focus = overlay->AddComponent<screens::FocusUI>();
  focus->unmask = Child(overlay, "Unmask")->AddComponent<engine::UnmaskEffect>();
  focus->hand = Rect(Child(overlay, "Hand"));
  focus->offset = Vector2(30.f, -45.f);
  GameObject* target = Child(overlay, "Button");
  Rect(target)->SetAnchoredPosition(Vector2(120.f, 300.f));
  Rect(target)->SetSizeDelta(Vector2(200.f, 80.f));

  // One call does both jobs: it gives the unmask its fit target and places the hand at the hole's
  // anchored position plus offset, here (30, -45).
  focus->SetTarget(Rect(target));
  EXPECT_EQ(focus->unmask->fitTargetValue(), Rect(target));
  EXPECT_EQ(focus->hand->anchoredPosition(), focus->unmask->anchoredPosition() + Vector2(30.f, -45.f));
}

class FocusFxTest : public WidgetsTest {
 protected:
  // The base SetUp runs first because the world has to exist before objects are created. The
  // canvas gets a fixed size of 1080 by 1920, and its rect doubles as panelRoot, the space in
  // which hole positions are expressed.
  void SetUp() override {
    WidgetsTest::SetUp();
    GameObject* canvas = Child(nullptr, "Canvas");
    canvas->AddComponent<engine::Canvas>();
    Rect(canvas)->SetSizeDelta(Vector2(1080.f, 1920.f));
    GameObject* overlay = Child(canvas, "FocusFx");
    fx = overlay->AddComponent<screens::FocusFx>();
    fx->panelRoot = Rect(canvas);
    fx->holeTransform = Rect(Child(overlay, "Hole"));
    fx->canvasGroup = overlay->AddComponent<engine::CanvasGroup>();
  }
  // Computes the expected hole position with the main camera and the same panelRoot that the
  // widget holds, so the tests need no hard-coded canvas coordinates.
  Vector2 CanvasPoint(const Vector3& world) const {
    return framework::TransformExtension::WorldToCanvasPosition(fx->panelRoot.get(), mainCamera, world);
  }
  screens::FocusFx* fx = nullptr;
};

TEST_F(FocusFxTest, TheHoleShrinksOverThePointInUnscaledTimeWhileTheGameIsPaused) {
  // With the time scale at 0, a tween running on scaled time would stay at its start, so the
  // progress checked below can come from unscaled time alone.
  engine::Time::SetTimeScale(0.f);
  const Vector3 point(1.5f, -2.f, 0.f);
  // Position and starting scale are applied before the call returns, which is why they are checked
  // without a Step. The scale then runs linearly from 3 to 1 in 0.5 s, so after 0.25 s it is 3 - 2
  // * 0.5 = 2.
  engine::Task<> focus = fx->FocusWorldSpace(point, 3.f, 1.f, 0.5f, engine::Ease::Linear);
  EXPECT_EQ(fx->holeTransform->anchoredPosition(), CanvasPoint(point));
  // Makes sure the chosen point does not map to the canvas origin, where a hole that was never
  // moved could pass the position check.
  EXPECT_NE(CanvasPoint(point), Vector2(0.f, 0.f));
  EXPECT_EQ(fx->holeTransform->localScale(), Vector3(3.f, 3.f, 3.f));
  Step(Frames(0.25f));
  EXPECT_NEAR(fx->holeTransform->localScale().x, 2.f, 0.05f);
  EXPECT_FALSE(focus.IsCompleted());
  Step(Frames(0.25f) + 1);
  EXPECT_TRUE(focus.IsCompletedSuccessfully());
  EXPECT_EQ(fx->holeTransform->localScale(), Vector3(1.f, 1.f, 1.f));

  // Unlike FocusUI, this switch works through alpha alone and at once: the object stays active and
  // no frames are needed.
  fx->SetActive(false);
  EXPECT_FLOAT_EQ(fx->canvasGroup->alpha, 0.f);
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  fx->SetActive(true);
  EXPECT_FLOAT_EQ(fx->canvasGroup->alpha, 1.f);
}

TEST_F(FocusFxTest, ASecondFollowReplacesTheFirstAndStoppingTwiceIsHarmless) {
  fx->StopHoldFollow();  // none running
  Vector3 first(1.f, 1.f, 0.f), second(-2.f, 3.f, 0.f);
  int firstCalls = 0;
  std::vector<Vector2> reported;
  // The point is supplied by a function, and the lambda reads the local variable by reference. The
  // test can thus move the target simply by assigning to it, as long as the variable outlives the
  // follow.
  fx->StartHoleFollow([&first] { return first; }, [&firstCalls](Vector2) { ++firstCalls; });
  Step(2);
  EXPECT_EQ(fx->holeTransform->anchoredPosition(), CanvasPoint(first));
  // Taken before the second follow starts. If the first one kept running beside it, its callback
  // would push the count past this value.
  const int before = firstCalls;
  EXPECT_GT(before, 0);

  // Starting again needs no stop in between: the new follow takes over both the hole and the
  // reporting.
  fx->StartHoleFollow([&second] { return second; }, [&reported](Vector2 p) { reported.push_back(p); });
  second = Vector3(-1.f, 2.5f, 0.f);  // it moves: the hole goes with it
  Step(3);
  EXPECT_EQ(firstCalls, before);
  EXPECT_EQ(fx->holeTransform->anchoredPosition(), CanvasPoint(second));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), CanvasPoint(second));

  fx->StopHoldFollow();
  fx->StopHoldFollow();
  // After stopping, the target is moved away on purpose. An unchanged report count and a hole that
  // is not at the new point together show that neither the callback nor the movement goes on.
  const size_t heard = reported.size();
  second = Vector3(4.f, 4.f, 0.f);
  Step(3);
  EXPECT_EQ(reported.size(), heard);
  EXPECT_NE(fx->holeTransform->anchoredPosition(), CanvasPoint(second));

  fx->StartHoleFollow([&second] { return second; });  // without a callback
  Step(1);
  EXPECT_EQ(fx->holeTransform->anchoredPosition(), CanvasPoint(second));
}

// ---- Coins

TEST_F(WidgetsTest, EachCoinFliesAndShrinksATenthOfASecondAfterTheOneBefore) {
  GameObject* host = Child(nullptr, "Coins");
  auto* coins = host->AddComponent<screens::CoinFlyUp>();
  GameObject* pile = Child(host, "Pile");
  // The pile starts hidden, so finding it active after the press shows that the button's handler
  // ran.
  pile->SetActive(false);
  coins->pileOfCoins = pile;
  coins->flyUpBtn = Child(host, "FlyUp")->AddComponent<engine::Button>();
  std::vector<engine::RectTransform*> coin;
  for (int i = 0; i < 3; ++i) {
    coin.push_back(Rect(Child(pile, "Coin" + std::to_string(i))));
    // Scale 0 and a 40 degree tilt are deliberate starting values: the scale has to grow to 1
    // before the flight, and the tilt has to be gone at the end.
    coin.back()->SetLocalScale(Vector3::zero());
    coin.back()->SetLocalEulerAngles(Vector3(0.f, 0.f, 40.f));
  }
  Step(1);  // started: the button is bound
  ASSERT_TRUE(coins->flyUpBtn->Press());
  EXPECT_TRUE(pile->activeSelf());

  // Frame 39 after the press, 0.65 s, lies between the first coin's take-off at 0.5 s and the
  // third's at 0.7 s. With 0.1 s between coins, coin i leaves at 0.5 + 0.1 * i.
  Step(Frames(0.65f));
  EXPECT_NE(coin[0]->anchoredPosition(), Vector2(0.f, 0.f)) << "the first coin flies from 0.5 s";
  EXPECT_EQ(coin[2]->anchoredPosition(), Vector2(0.f, 0.f)) << "the third waits until 0.7 s";
  EXPECT_FLOAT_EQ(coin[2]->localScale().x, 1.f);
  Step(Frames(0.1f));
  EXPECT_NE(coin[2]->anchoredPosition(), Vector2(0.f, 0.f));

  // Subtracts the 45 frames already run since the press from the 99 that make 1.65 s, leaving 54.
  // That is again between two starts, the first coin's shrink at 1.5 s and the third's at 1.7 s.
  Step(Frames(1.65f) - Frames(0.75f));
  EXPECT_LT(coin[0]->localScale().x, 1.f) << "the first shrinks from 1.5 s";
  EXPECT_FLOAT_EQ(coin[2]->localScale().x, 1.f) << "the third shrinks from 1.7 s";
  Step(Frames(0.1f));
  EXPECT_LT(coin[2]->localScale().x, 1.f);

  // Brings the clock to about 2.25 s, when even the last coin has finished: same end point, scale
  // 0 and no tilt.
  Step(Frames(0.5f));
  for (engine::RectTransform* c : coin) {
    EXPECT_EQ(c->anchoredPosition(), Vector2(400.f, 840.f));
    EXPECT_EQ(c->localScale(), Vector3::zero());
    EXPECT_NEAR(c->localEulerAngles().z, 0.f, 1e-3f);
  }
}

// ---- Draggable hint

TEST_F(WidgetsTest, TheHintMovesWithItsHoleOnlyWhileHeldAndFarEnoughFromThePointer) {
  GameObject* host = Child(nullptr, "Hint");
  auto* hint = host->AddComponent<screens::DraggableHint>();
  hint->draggableItem = Rect(Child(host, "Item"));
  hint->hole = Rect(Child(host, "Hole"));
  hint->distance = 50;
  hint->draggableItem->SetAnchoredPosition(Vector2(100.f, 100.f));
  hint->hole->SetAnchoredPosition(Vector2(10.f, 20.f));

  // The distance is taken from the item at (100, 100): (150, 100) is exactly 50 away and still
  // moves, while (120, 110) is about 22 away and does not. Measured from the hole at (10, 20),
  // that last pointer would be about 142 away and would count as far.
  struct Case {
    const char* what;
    bool down;
    Vector2 pointer;
    bool moves;
  } cases[] = {
      {"not held", false, Vector2(500.f, 500.f), false},
      {"held and far", true, Vector2(500.f, 500.f), true},
      {"held and exactly at the distance", true, Vector2(150.f, 100.f), true},
      {"held and near", true, Vector2(120.f, 110.f), false},
  };
  for (const Case& c : cases) {
    // Positions are put back for each case, since a drag that moves adds its delta to whatever is
    // there.
    hint->draggableItem->SetAnchoredPosition(Vector2(100.f, 100.f));
    hint->hole->SetAnchoredPosition(Vector2(10.f, 20.f));
    engine::PointerEventData press;
    hint->OnPointerDown(press);
    // The press always comes first, so the case that is not held also checks that releasing ends
    // the dragging state.
    if (!c.down) hint->OnPointerUp(press);
    EXPECT_EQ(hint->IsDragging(), c.down) << c.what;
    engine::PointerEventData drag;
    drag.position = c.pointer;
    drag.delta = Vector2(7.f, -3.f);
    hint->OnDrag(drag);
    // Item and hole are shifted by the same delta, or not at all, so the gap between them stays
    // the same.
    const Vector2 by = c.moves ? Vector2(7.f, -3.f) : Vector2(0.f, 0.f);
    EXPECT_EQ(hint->draggableItem->anchoredPosition(), Vector2(100.f, 100.f) + by) << c.what;
    EXPECT_EQ(hint->hole->anchoredPosition(), Vector2(10.f, 20.f) + by) << c.what;
  }
}

// ---- Stage icon, gift bar, slider pictures

TEST_F(WidgetsTest, TheStageIconShowsOneResultOrNone) {
  GameObject* host = Child(nullptr, "Stage");
  GameObject* tick = Child(host, "Tick");
  GameObject* cross = Child(host, "Cross");
  // The host stays inactive while the two images are assigned, so the fields are filled before
  // activation. Both icons are expected to be hidden once it is switched on.
  host->SetActive(false);
  auto* icon = host->AddComponent<screens::StageIcon>();
  icon->iconStageComplete = tick->AddComponent<engine::Image>();
  icon->iconStageFalse = cross->AddComponent<engine::Image>();
  host->SetActive(true);
  EXPECT_FALSE(tick->activeSelf());
  EXPECT_FALSE(cross->activeSelf());

  icon->ChangStage(true);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "ChangStage True"));
  EXPECT_TRUE(tick->activeSelf());
  EXPECT_FALSE(cross->activeSelf());
  icon->ChangStage(false);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "ChangStage False"));
  EXPECT_FALSE(tick->activeSelf());
  EXPECT_TRUE(cross->activeSelf());
  icon->ChangStageAgain();
  EXPECT_FALSE(tick->activeSelf());
  EXPECT_FALSE(cross->activeSelf());
}

TEST_F(WidgetsTest, TheGiftBarFillsByShareAndChangesItsMarksFromEleven) {
  GameObject* host = Child(nullptr, "Gift");
  auto* bar = host->AddComponent<screens::GiftBarView>();
  bar->fillImage = Child(host, "Fill")->AddComponent<engine::Image>();
  bar->line = Child(host, "Line")->AddComponent<engine::Image>();
  bar->line_5 = {"line_5", MakeSprite("line_5")};
  bar->line_10 = {"line_10", MakeSprite("line_10")};

  // The fill is value divided by total, so 2 of 5 gives 0.4, but a value of 0 is expected to show
  // a full bar.
  struct Fill {
    int value, total;
    float fill;
  } fills[] = {{0, 5, 1.f}, {2, 5, 0.4f}, {5, 5, 1.f}, {1, 3, 1.f / 3.f}};
  for (const Fill& f : fills) {
    // Resets the fill to 0.5, which no case expects, so a result left over from the previous case
    // cannot pass.
    bar->fillImage->SetFillAmount(0.5f);
    bar->UpdateFillAmount(f.value, f.total);
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), f.fill) << f.value << "/" << f.total;
  }
  // The switch lies between 10 and 11: 10 still uses line_5 and 11 is the first value with
  // line_10.
  struct Line {
    int value;
    engine::Sprite* sprite;
  } lines[] = {
      {0, bar->line_5.get()}, {10, bar->line_5.get()}, {11, bar->line_10.get()}, {30, bar->line_10.get()}};
  for (const Line& l : lines) {
    bar->SetGiftBarLine(l.value);
    EXPECT_EQ(bar->line->sprite(), l.sprite) << l.value;
  }
}

TEST_F(WidgetsTest, TheSliderPicturesAreOffOnlyAtExactlyZero) {
  GameObject* host = Child(nullptr, "Volume");
  host->SetActive(false);
  auto* change = host->AddComponent<screens::SliderSpriteChange>();
  change->slider = Child(host, "Slider")->AddComponent<engine::Slider>();
  change->graphicImage = Child(host, "Graphic")->AddComponent<engine::Image>();
  change->iconImage = Child(host, "Icon")->AddComponent<engine::Image>();
  change->onSprite = {"on", MakeSprite("on")};
  change->offSprite = {"off", MakeSprite("off")};
  change->onIcon = {"onIcon", MakeSprite("onIcon")};
  change->offIcon = {"offIcon", MakeSprite("offIcon")};
  change->slider->SetValue(0.5f);
  host->SetActive(true);  // created: from now on it follows the slider

  // There is no threshold: 0.0001 already counts as on. On and off alternate, so from the second
  // case onward both pictures have to change with each value.
  struct Case {
    float value;
    bool on;
  } cases[] = {{0.01f, true}, {0.f, false}, {1.f, true}, {0.f, false}, {0.0001f, true}};
  for (const Case& c : cases) {
    change->slider->SetValue(c.value);
    EXPECT_EQ(change->graphicImage->sprite(), (c.on ? change->onSprite : change->offSprite).get()) << c.value;
    EXPECT_EQ(change->iconImage->sprite(), (c.on ? change->onIcon : change->offIcon).get()) << c.value;
  }
}

// ---- Reward multiplier bar

class RewardBarTest : public WidgetsTest {
 protected:
  // The arrow's path runs from -0.5 to 2.5, a little beyond the markers at 0, 1 and 2 on both
  // sides. No rewards are added here, because two tests need the empty list.
  void SetUp() override {
    WidgetsTest::SetUp();
    host = GameObject::Create("Bar");
    bar = host->AddComponent<screens::RewardMultipleBar>();
    bar->arrowTransform = Place("Arrow", 0.f);
    bar->arrowStart = Place("Start", -0.5f);
    bar->arrowEnd = Place("End", 2.5f);
    bar->arrowMoveDuration = 0.5f;
  }
  // The position is set after parenting, so the change of parent cannot shift it.
  engine::Transform* Place(const std::string& name, float x) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(host->transform(), false);
    go->transform()->SetPosition(Vector3(x, 1.f, 0.f));
    return go->transform();
  }
  // Puts multipliers 2, 3 and 5 at x = 0, 1 and 2. A marker is the left edge of its zone, and the
  // zone reaches to the next marker.
  void Markers() {
    const float multipliers[] = {2.f, 3.f, 5.f};
    for (int i = 0; i < 3; ++i)
      bar->rewards.push_back({multipliers[i], Place("Marker" + std::to_string(i), static_cast<float>(i))});
  }
  GameObject* host = nullptr;
  screens::RewardMultipleBar* bar = nullptr;
};

TEST_F(RewardBarTest, TheMultiplierIsTheZoneUnderTheArrowAndTheLastLeftOfTheFirstMarker) {
  EXPECT_FLOAT_EQ(bar->GetMultiplier(), 1.f) << "no rewards";
  Markers();
  // A marker belongs to its own zone, so x = 1 gives 3, and 1.5 is still in that zone. Beyond the
  // last marker the multiplier stays 5, and -1, left of the first marker, also falls to the last
  // entry, 5.
  struct Case {
    float x, multiplier;
  } cases[] = {{0.5f, 2.f}, {0.f, 2.f}, {1.f, 3.f}, {1.5f, 3.f}, {2.f, 5.f}, {2.5f, 5.f}, {-1.f, 5.f}};
  for (const Case& c : cases) {
    bar->arrowTransform->SetPosition(Vector3(c.x, 1.f, 0.f));
    EXPECT_FLOAT_EQ(bar->GetMultiplier(), c.multiplier) << c.x;
  }
}

TEST_F(RewardBarTest, TheArrowSwingsUntilStoppedOrDisabled) {
  Markers();
  // Starting puts the arrow on the start point at once. One sweep of 3 units takes 0.5 s, so it
  // reaches 2.5 after 30 frames and is halfway back, at 1, after 15 more. Another 30 frames cover
  // the rest of the way back and half of the next sweep, which is 1 again.
  bar->StartArrow();
  EXPECT_FLOAT_EQ(bar->arrowTransform->position().x, -0.5f);
  Step(Frames(0.5f));
  EXPECT_NEAR(bar->arrowTransform->position().x, 2.5f, 0.01f);
  Step(Frames(0.25f));
  EXPECT_NEAR(bar->arrowTransform->position().x, 1.f, 0.1f) << "on its way back";
  Step(Frames(0.25f) + Frames(0.25f));
  EXPECT_NEAR(bar->arrowTransform->position().x, 1.f, 0.1f) << "and out again";

  const float x = bar->arrowTransform->position().x;
  // No frame runs between the two calls, so both see the same arrow position whichever argument is
  // evaluated first.
  EXPECT_FLOAT_EQ(bar->StopArrow(), bar->GetMultiplier());
  Step(10);
  EXPECT_FLOAT_EQ(bar->arrowTransform->position().x, x);

  bar->StartArrow();
  Step(5);
  // Disabling the object has to end the swing without StopArrow being called. The position is read
  // afterwards and must not change over the next ten frames.
  host->SetActive(false);
  const float stoppedAt = bar->arrowTransform->position().x;
  Step(10);
  EXPECT_FLOAT_EQ(bar->arrowTransform->position().x, stoppedAt);
}

TEST_F(RewardBarTest, StartingWithoutRewardsFailsAndFromAButtonOnlyLogsIt) {
  EXPECT_THROW(
      {
        try {
          bar->StartArrow();
        } catch (const std::logic_error& e) {
          // EXPECT_THROW checks just the type, so the message is compared here and the exception
          // rethrown for the outer macro to see.
          EXPECT_STREQ(e.what(), "Reward list is empty");
          throw;
        }
      },
      std::logic_error);

  auto* button = GameObject::CreateUI("Spin")->AddComponent<engine::Button>();
  std::string error;
  // Binds the method by name, as content does. The same exception now arises inside the button's
  // event, where it is expected to end up in the log instead of leaving Press.
  ASSERT_TRUE(button->onClick.AddPersistentListener(bar, "StartArrow", {}, &error)) << error;
  bool laterListenerRan = false;
  // Added after the failing listener, so it shows that one listener's exception does not keep the
  // following ones from running.
  button->onClick.AddListener([&laterListenerRan] { laterListenerRan = true; });
  EXPECT_TRUE(button->Press());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Reward list is empty"));
  EXPECT_TRUE(laterListenerRan);
  Step(30);
  // A start that got through would have moved the arrow to -0.5 at once, so x = 0 means it was
  // never touched.
  EXPECT_FLOAT_EQ(bar->arrowTransform->position().x, 0.f) << "nothing started";
}

// Authored in content: the markers are records naming their transforms, the buttons bind the
// bar's operations.
constexpr const char* kAuthoredBar = R"({"name": "Bar", "components": [
    {"type": "RewardMultipleBar", "fields": {
      "arrowTransform": {"ref": "Arrow"}, "arrowStart": {"ref": "Start"}, "arrowEnd": {"ref": "End"},
      "arrowMoveDuration": 1.0, "arrowMoveEasing": 1,
      "rewards": [{"multiplier": 2, "startTransform": {"ref": "M0"}},
                  {"multiplier": 4, "startTransform": {"ref": "M1"}}]}}],
  "children": [
    {"name": "Arrow", "transform": {"position": [0, 0, 0]}},
    {"name": "Start", "transform": {"position": [0, 0, 0]}},
    {"name": "End", "transform": {"position": [2, 0, 0]}},
    {"name": "M0", "transform": {"position": [0, 0, 0]}},
    {"name": "M1", "transform": {"position": [1, 0, 0]}},
    {"name": "Spin", "transform": {"rect": true}, "components": [{"type": "Image"}, {"type": "Button",
      "fields": {"onClick": [{"target": {"ref": "", "component": "RewardMultipleBar"}, "method": "StartArrow"}]}}]},
    {"name": "Stop", "transform": {"rect": true}, "components": [{"type": "Image"}, {"type": "Button",
      "fields": {"onClick": [{"target": {"ref": "", "component": "RewardMultipleBar"}, "method": "StopArrow"}]}}]}
  ]})";

TEST_F(RewardBarTest, AnAuthoredBarSpinsAndStopsFromItsButtons) {
  std::string error;
  auto tree = engine::ContentLoader::LoadTree(nlohmann::json::parse(kAuthoredBar), "screens/bar.json", error);
  ASSERT_TRUE(tree) << error;
  // The test works on an instance of the loaded tree. References inside it must point into the
  // copy, which the check on M1 confirms, including for those nested in the rewards records.
  GameObject* copy = engine::Object::Instantiate(tree.get());
  auto* authored = copy->GetComponent<screens::RewardMultipleBar>();
  ASSERT_EQ(authored->rewards.size(), 2u);
  EXPECT_EQ(authored->rewards[1].startTransform.get(), copy->transform()->Find("M1"));
  // Looks the button up by its object's name in the copy. The name must exist there, since the
  // result of Find is used unchecked.
  auto press = [copy](const char* name) {
    return copy->transform()->Find(name)->gameObject()->GetComponent<engine::Button>()->Press();
  };
  ASSERT_TRUE(press("Spin"));
  // At 1.5 the arrow is past M1 at x = 1, so the zone under it is the one with multiplier 4.
  Step(Frames(0.75f));  // linear over 1 s from 0 to 2: at 1.5
  ASSERT_TRUE(press("Stop"));
  const float x = authored->arrowTransform->position().x;
  EXPECT_NEAR(x, 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(authored->GetMultiplier(), 4.f);
  Step(10);
  EXPECT_FLOAT_EQ(authored->arrowTransform->position().x, x);
}

// ---- Mechanic bar

TEST_F(WidgetsTest, TheMechanicBarLightsExactlyTheSlotsOfTheLevelsMechanic) {
  GameObject* host = Child(nullptr, "Mechanics");
  auto* bar = host->AddComponent<screens::MechanicBar>();
  // Erase appears twice, so a bar that stopped at its first match would fail, and Scan is left out
  // so that a mechanic without a slot can be tried.
  const screens::MechanicType types[] = {screens::MechanicType::Draw, screens::MechanicType::Erase,
                                         screens::MechanicType::Choice, screens::MechanicType::Erase};
  for (screens::MechanicType type : types) {
    GameObject* slotObject = Child(host, "Slot");
    auto* slot = slotObject->AddComponent<screens::MechanicSlot>();
    slot->mechanicType = type;
    slot->activeImage = Child(slotObject, "Active")->AddComponent<engine::Image>();
    bar->mechanicSlots.push_back(slot);
  }
  // Reads the enabled flag of each slot's image in list order, so a whole bar can be compared in
  // one expectation.
  auto lit = [bar] {
    std::vector<bool> on;
    for (auto& slot : bar->mechanicSlots) on.push_back(slot->activeImage->enabled());
    return on;
  };

  bar->SetMechanic(screens::MechanicType::Erase);
  EXPECT_EQ(lit(), (std::vector<bool>{false, true, false, true}));
  // Content names the mechanic by its number: Choice is 4, Scan 2.
  auto* button = Child(host, "Pick")->AddComponent<engine::Button>();
  std::string error;
  // The bound argument is a plain integer that has to be converted to the enum parameter. With 4
  // the third slot lights up and the two Erase slots go dark.
  ASSERT_TRUE(button->onClick.AddPersistentListener(bar, "SetMechanic", 4, &error)) << error;
  button->Press();
  EXPECT_EQ(lit(), (std::vector<bool>{false, false, true, false}));
  // No slot has this type, so the previous one is switched off and nothing replaces it.
  bar->SetMechanic(screens::MechanicType::Scan);
  EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, false}));
}

// ---- Loading fade and auto-play transition

TEST_F(WidgetsTest, TheLoadingFadeCoversTheChangeThenGoesBackToThePool) {
  auto pool = std::make_shared<RecordingPool>();
  // Registered before the fade component is created, so the recorder is in place whenever the
  // component looks up its pool.
  framework::ServiceLocator::Register<framework::IPoolService>(pool);
  GameObject* overlay = Child(nullptr, "Loading");
  auto* fade = overlay->AddComponent<screens::FadeImageLoadingScene>();
  fade->bgImage = overlay->AddComponent<engine::CanvasGroup>();
  fade->exitSceneFadeDuration = 0.3f;
  fade->enterSceneFadeDuration = 0.5f;
  // A tracking reference that turns false once the object is destroyed, which the raw pointer
  // could not tell.
  engine::Ref<GameObject> alive = overlay;

  // The cover is transparent when the call returns and opaque after 0.3 s, or 18 frames; the
  // checks fall at frames 9 and 19.
  fade->StartLoading(nullptr);
  EXPECT_FLOAT_EQ(fade->bgImage->alpha, 0.f);
  Step(Frames(0.15f));
  EXPECT_GT(fade->bgImage->alpha, 0.f);
  EXPECT_LT(fade->bgImage->alpha, 1.f);
  Step(Frames(0.15f) + 1);
  EXPECT_FLOAT_EQ(fade->bgImage->alpha, 1.f);
  // Reporting progress must leave the cover alone: alpha stays at 1 until EndLoading.
  fade->LoadingProgress(0.7f);
  EXPECT_FLOAT_EQ(fade->bgImage->alpha, 1.f);

  fade->EndLoading();
  // The fade-out takes 30 frames. At 28 the cover is still partly visible and nothing has been
  // returned; by 31 the object has been despawned exactly once.
  Step(Frames(0.5f) - 2);
  EXPECT_TRUE(pool->despawned.empty());
  EXPECT_GT(fade->bgImage->alpha, 0.f);
  Step(3);
  ASSERT_EQ(pool->despawned.size(), 1u);
  EXPECT_EQ(pool->despawned[0], overlay);
  // Destruction is given one more frame to complete before the reference is expected to be empty.
  Step(1);
  EXPECT_FALSE(alive);
}

TEST_F(WidgetsTest, AnAutoPlayTransitionStartsItsTransitionWhenStarted) {
  GameObject* host = Child(nullptr, "Auto");
  auto* transition = Child(host, "Transition")->AddComponent<NotedTransition>();
  // Assigning the field after AddComponent is early enough, because the transition is not started
  // until the first frame. The counts of 0 before and 1 after that Step show it, and five further
  // frames must not start it again.
  host->AddComponent<screens::AutoPlayTransition>()->transition = transition;
  EXPECT_EQ(transition->started, 0);
  Step(1);
  EXPECT_EQ(transition->started, 1);
  Step(5);
  EXPECT_EQ(transition->started, 1);
}

}  // namespace
}  // namespace screens_test
