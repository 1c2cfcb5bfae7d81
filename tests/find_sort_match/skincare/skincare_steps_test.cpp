#include "find_sort_match/skincare/skincare_steps.h"

#include <cmath>
#include <memory>

#include "engine/input/touch.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/runtime/time.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::SelectableObject;
using engine::TouchInput;
using find_sort_match::BackToStartPos;
using find_sort_match::HoldToFade;
using find_sort_match::TweenRotate;

// A cheek (2 x 2 at (0, 2)) to be creamed by a tube's tip area, placed by hand: the fade looks at
// where the tool is, not at where the finger is.
class HoldToFadeTest : public PremiumTest {
 protected:
  void SetUp() override {
    PremiumTest::SetUp();
    cream = SpriteAt("Cream", {0.f, 2.f, 0.f});
    cream->SetColor({0.9f, 0.8f, 0.7f, 0.f});
    tip = Area("Tip", {0.f, -3.f, 0.f}, {0.5f, 0.5f});
    step = Add<HoldToFade>("Fade");
    step->interactor = tip;
    step->interactTarget = Area("Cheek", {0.f, 2.f, 0.f}, {2.f, 2.f});
    step->spriteRenderer = cream;
    step->fadeSpeed = 0.1f;
    step->fadeTarget = 0.8f;
    step->soundFX = "Cream";
    Wake();
    updates = TouchInput::OnFingerUpdate.Count();
    ups = TouchInput::OnFingerUp.Count();
    step->AddOnTriggered([this](scripting::ILoggableAction* sender, bool isEnd) {
      EXPECT_EQ(sender, step);
      EXPECT_TRUE(isEnd);
      ++triggered;
    });
  }

  void PutTipOnCheek() { tip->transform()->SetPosition({0.5f, 2.5f, 0.f}); }
  bool Listening() const {
    return TouchInput::OnFingerUpdate.Count() == updates + 1 && TouchInput::OnFingerUp.Count() == ups + 1;
  }
  bool Unhooked() const {
    return TouchInput::OnFingerUpdate.Count() == updates && TouchInput::OnFingerUp.Count() == ups;
  }

  SpriteRenderer* cream = nullptr;
  scripting::BoxArea* tip = nullptr;
  HoldToFade* step = nullptr;
  std::size_t updates = 0, ups = 0;
  int triggered = 0;
};

TEST_F(HoldToFadeTest, TheEighthUpdateOverTheTargetFinishesTheFadeAndReportsItOnce) {
  Task<> run = Run(step);
  EXPECT_TRUE(Listening());
  // A finger held anywhere updates every frame; with the tool away nothing fades or sounds.
  fingers->Down(0, ScreenOf({3.f, -6.f, 0.f}));
  Step(5);
  EXPECT_EQ(cream->color().a, 0.f);
  EXPECT_EQ(audio.Count("play Cream"), 0);

  PutTipOnCheek();
  Step(7);
  EXPECT_NEAR(cream->color().a, 0.7f, 1e-5f);
  EXPECT_FALSE(step->completed);
  EXPECT_EQ(audio.Count("play Cream"), 7);
  Step();  // 0.1 added eight times in single precision reaches 0.8
  EXPECT_TRUE(step->completed);
  EXPECT_EQ(cream->color(), engine::Color(0.9f, 0.8f, 0.7f, 1.f));
  EXPECT_EQ(audio.Count("play Cream"), 8);
  EXPECT_EQ(triggered, 0);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(triggered, 1);
  EXPECT_TRUE(Unhooked());
  // Done, it hears no more fingers: the release stops nothing and the sprite stays at 1.
  fingers->Up(0);
  Step(2);
  EXPECT_EQ(audio.Count("stop Cream"), 0);
  EXPECT_EQ(cream->color().a, 1.f);

  // A second run ends at its first test.
  Task<> again = Run(step);
  EXPECT_FALSE(again.IsCompleted());
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  EXPECT_TRUE(Unhooked());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(HoldToFadeTest, AReleaseStopsTheSoundAndLeavesTheAlphaWhereItGot) {
  Task<> run = Run(step);
  PutTipOnCheek();
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step(3);
  fingers->Up(0);
  Step();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play Cream", "play Cream", "play Cream", "stop Cream"}));
  EXPECT_NEAR(cream->color().a, 0.3f, 1e-5f);
  Step(5);  // no finger, no fade
  EXPECT_NEAR(cream->color().a, 0.3f, 1e-5f);
  // Two fingers on the screen advance it twice a frame.
  fingers->Down(0, ScreenOf({-2.f, 0.f, 0.f})).Down(1, ScreenOf({2.f, 0.f, 0.f}));
  Step();
  EXPECT_NEAR(cream->color().a, 0.5f, 1e-5f);
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(HoldToFadeTest, ACancelledRunReportsNothingAndUnhooks) {
  Task<> run = Run(step);
  PutTipOnCheek();
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step(2);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(triggered, 0);
  EXPECT_TRUE(Unhooked());
  const float reached = cream->color().a;
  Step(3);
  EXPECT_EQ(cream->color().a, reached);
}

TEST_F(HoldToFadeTest, ItsNameInTheRecordIsTheSpritesName) {
  EXPECT_EQ(step->GetEventName(), "Hold to Fade ");
  auto picture = std::make_shared<engine::Sprite>();
  picture->SetName("cream_blob");
  cream->SetSprite(picture);
  EXPECT_EQ(step->GetEventName(), "Hold to Fade cream_blob");
}

class TweenRotateTest : public PremiumTest {};

TEST_F(TweenRotateTest, TurnsTheShortWayToTheAnglesAndEndsWithTheTurnEvenWhenCancelled) {
  struct Case {
    const char* what;
    Vector3 from, to;
    float midZ;  // halfway, linear
  };
  const Case cases[] = {{"270 from upright is a quarter turn clockwise", {}, {0.f, 0.f, 270.f}, 315.f},
                        {"across 0", {0.f, 0.f, 350.f}, {0.f, 0.f, 30.f}, 10.f},
                        {"a negative angle", {0.f, 0.f, 10.f}, {0.f, 0.f, -30.f}, 350.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* lid = Node(std::string("Lid ") + c.what);
    lid->transform()->SetEulerAngles(c.from);
    auto* turn = Add<TweenRotate>(std::string("Turn ") + c.what);
    turn->target = lid->transform();
    turn->duration = 1.f;
    turn->rotationAxis = c.to;
    if (!root->activeSelf()) Wake();
    engine::CancellationTokenSource source;
    Task<> run = turn->Execute(source.Token());
    source.Cancel();  // not watched
    Step(30);
    EXPECT_NEAR(lid->transform()->eulerAngles().z, c.midZ, 1.f);
    EXPECT_FALSE(run.IsCompleted());
    Step(FramesFor(0.5f));
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    const float end = std::fmod(c.to.z + 360.f, 360.f);
    EXPECT_NEAR(lid->transform()->eulerAngles().z, end, 1e-3f);
  }
  EXPECT_EQ(Problems(), 0);
}

class BackToStartPosTest : public PremiumTest {
 protected:
  void SetUp() override {
    PremiumTest::SetUp();
    SpriteRenderer* tube = BoxSprite("Tube", {2.f, -3.f, 2.f}, {1.f, 1.f});
    selectable = tube->gameObject()->AddComponent<SelectableObject>();
    back = tube->gameObject()->AddComponent<BackToStartPos>();
    back->startPos = {2.f, -3.f};
    back->selectable = selectable;
    Wake();
  }
  Vector3 At() const { return back->transform()->position(); }

  SelectableObject* selectable = nullptr;
  BackToStartPos* back = nullptr;
};

TEST_F(BackToStartPosTest, ASelectedToolGoesHomeAtDepthZeroShortlyAfterItsRelease) {
  fingers->Down(0, ScreenOf({2.f, -3.f, 0.f}));
  Step();
  ASSERT_TRUE(selectable->isSelected());
  back->transform()->SetPosition({-1.f, 1.f, 2.f});  // where the drag left it
  fingers->Up(0);
  Step();
  EXPECT_EQ(At(), Vector3(-1.f, 1.f, 2.f));  // 10 ms are not over in the release frame
  Step();
  EXPECT_EQ(At(), Vector3(2.f, -3.f, 0.f));

  // A release while it is not selected leaves it where it is.
  selectable->Deselect();
  back->transform()->SetPosition({-1.f, 1.f, 2.f});
  Tap({-3.f, 3.f, 0.f});
  Step(2);
  EXPECT_EQ(At(), Vector3(-1.f, 1.f, 2.f));
  // Disabled, it hears no release.
  back->SetEnabled(false);
  selectable->Select();
  Tap({-3.f, 3.f, 0.f});
  Step(2);
  EXPECT_EQ(At(), Vector3(-1.f, 1.f, 2.f));
  EXPECT_EQ(Problems(), 0);
}

// The level goes away while the fade waits, the turn plays and the return waits: nothing is
// touched afterwards, and the fade's run ends cancelled.
TEST_F(HoldToFadeTest, ALevelDestroyedMidWaitLeavesNothingBehind) {
  SpriteRenderer* tube = BoxSprite("Tube", {2.f, -3.f, 0.f}, {1.f, 1.f});
  auto* selectable = tube->gameObject()->AddComponent<SelectableObject>();
  auto* back = tube->gameObject()->AddComponent<BackToStartPos>();
  back->selectable = selectable;
  auto* turn = Add<TweenRotate>("Turn");
  turn->target = tube->transform();
  turn->duration = 1.f;
  turn->rotationAxis = {0.f, 0.f, 90.f};
  Task<> fade = Run(step);
  Task<> turning = Run(turn);
  fingers->Down(0, ScreenOf({2.f, -3.f, 0.f}));
  Step(3);
  // Paused, the return's wait and the turn stand still until the level is gone.
  engine::Time::SetTimeScale(0.f);
  fingers->Up(0);
  Step();
  engine::Object::Destroy(root);
  Step(2);
  engine::Time::SetTimeScale(1.f);
  Step(FramesFor(1.f));
  EXPECT_TRUE(fade.IsCanceled());
  EXPECT_TRUE(turning.IsCompleted());
  EXPECT_TRUE(Unhooked());
  EXPECT_EQ(triggered, 0);
}

}  // namespace
}  // namespace find_sort_match_test
