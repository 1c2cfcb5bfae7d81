/*
 * Tests dragging a plug into a socket, from single move and release rules up to whole runs with
 * fingers, sounds, haptics and battery. The table tests call the move and win checks directly,
 * without Wake or a running step, while the others wake the scene, start the step and feed it
 * finger frames. Winning needs a release inside the socket and in line with it; a snap, a pulse,
 * completion and the battery charge then follow in that order. A second fixture adds the component
 * that slides a released plug home, and checks that it gives way to a win.
 */
#include "mechanics/plug/drag_to_plug.h"

#include <string>
#include <vector>

#include "engine/tween/scene_tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "mechanics/objects/return_on_deselect.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragToPlug;
using mechanics::WinDirection;
using platform::HapticStrength;

// A plug in a box x -2..2, y -3..1 whose top edge is an upper socket at x 0.5 (deepest y 2); the
// lower socket variant has its edge at y -1, socket x -0.5, deepest y -2. The grab area moves with
// the plug.
class PlugTest : public TapTest {
 protected:
  void SetUp() override {
    TapTest::SetUp();
    // The pulse count is kept statically, so pulses from an earlier test would otherwise be
    // counted here.
    platform::Haptics::Reset();
    plug = Node("Plug");
    plug->transform()->SetPosition({0.f, -2.f, 0.f});
    GameObject* grab = Node("Grab", plug);
    grab->transform()->SetLocalPosition({0.f, 0.f, 0.f});
    auto* area = grab->AddComponent<scripting::BoxArea>();
    area->size = {1.f, 1.f};
    home = Node("Socket");
    home->transform()->SetPosition({0.5f, 2.f, 0.f});
    step = Add<DragToPlug>("Plug step");
    step->battery = Node("Battery")->AddComponent<engine::Image>();
    step->batteryLow = Node("BatteryLow")->AddComponent<engine::Image>();
    step->selectArea = area;
    step->dragObject = plug->transform();
    step->winPosition = home->transform();
    // The half-width of the gate into the upper socket. Winning uses a tighter 0.05, so a plug can
    // get in and still be out of line.
    step->delta = 0.1f;
    step->worldPosYLimitUpper = 1.f;
    step->worldPosYLimitLower = -3.f;
    step->worldPosXLimitLeft = -2.f;
    step->worldPosXLimitRight = 2.f;
    step->worldPosXWinUp = 0.5f;
    step->worldPosYWinUp = 2.f;
    step->worldPosXWinDown = -0.5f;
    step->worldPosYWinDown = -2.f;
    step->dragSound = "drag";
    step->snapSound = "snap";
    step->completeSound = "complete";
  }

  // Turns the setup upside down: the open edge becomes y -1, the box reaches up to 3 and the plug
  // starts at the top. Nothing switches it back, so the tables below list their upper cases before
  // their lower ones.
  void UseLowerSocket() {
    step->winDirection = WinDirection::Down;
    step->worldPosYLimitUpper = 3.f;
    step->worldPosYLimitLower = -1.f;
    plug->transform()->SetPosition({0.f, 2.f, 0.f});
    home->transform()->SetPosition({-0.5f, -2.f, 0.f});
  }

  // Down on the plug, one move a frame through `path`, then (unless told to hold) up.
  void Drag(const std::vector<Vector3>& path, bool lift = true) {
    // Presses wherever the plug is now, so a test can drag again after it has moved.
    fingers->Down(0, ScreenOf(Plug()));
    Step();
    for (const Vector3& p : path) {
      fingers->Move(0, ScreenOf(p));
      Step();
    }
    if (!lift) return;
    fingers->Up(0);
    Step();
  }
  Vector3 Plug() const { return plug->transform()->position(); }
  float Fill() const { return step->battery->fillAmount(); }

  GameObject* plug = nullptr;
  GameObject* home = nullptr;
  DragToPlug* step = nullptr;
};

// One direct call: the plug is put at `from`, asked to move by `offset` and expected at `to`. The
// `down` flag picks the lower socket and its move method.
struct MoveCase {
  const char* name;
  bool down;
  Vector3 from;
  bool canSideMove;
  Vector2 offset;
  Vector3 to;
};

TEST_F(PlugTest, OneMoveStepsAtMostAUnitAndKeepsToTheBoxAndTheSocketGate) {
  // The long pull (3, 4) has length 5 and is cut to one unit, giving (0.6, 0.8). At the upper
  // gate, x 0.45 is 0.05 from the socket and passes with delta 0.1. At the lower gate 0.04 passes,
  // but 0.08 is stopped at y -1 even though it is less than delta.
  const std::vector<MoveCase> cases = {
      {"free move", false, {0.f, 0.f, 0.f}, true, {0.3f, 0.4f}, {0.3f, 0.4f, 0.f}},
      {"a long pull goes one unit along the way",
       false,
       {0.f, 0.f, 0.f},
       true,
       {3.f, 4.f},
       {0.6f, 0.8f, 0.f}},
      {"away from the socket the top edge holds",
       false,
       {0.f, 0.8f, 0.f},
       true,
       {0.f, 0.5f},
       {0.f, 1.f, 0.f}},
      {"lined up within delta it passes", false, {0.45f, 0.8f, 0.f}, true, {0.f, 0.5f}, {0.45f, 1.3f, 0.f}},
      {"bottom of the box", false, {0.f, -2.8f, 0.f}, true, {0.f, -0.5f}, {0.f, -3.f, 0.f}},
      {"right side", false, {1.8f, 0.f, 0.f}, true, {0.5f, 0.f}, {2.f, 0.f, 0.f}},
      {"left side", false, {-1.8f, 0.f, 0.f}, true, {-0.5f, 0.f}, {-2.f, 0.f, 0.f}},
      {"in the socket x is frozen and the depth is capped",
       false,
       {0.5f, 1.8f, 0.f},
       false,
       {0.3f, 0.5f},
       {0.5f, 2.f, 0.f}},
      {"down: lined up within 0.05 it passes",
       true,
       {-0.46f, -0.8f, 0.f},
       true,
       {0.f, -0.5f},
       {-0.46f, -1.3f, 0.f}},
      {"down: the gate ignores delta", true, {-0.42f, -0.8f, 0.f}, true, {0.f, -0.5f}, {-0.42f, -1.f, 0.f}},
      {"down: top of the box", true, {0.f, 2.8f, 0.f}, true, {0.f, 0.5f}, {0.f, 3.f, 0.f}},
      {"down: in the socket x is frozen and the depth is capped",
       true,
       {-0.5f, -1.8f, 0.f},
       false,
       {0.2f, -0.5f},
       {-0.5f, -2.f, 0.f}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.down) UseLowerSocket();
    plug->transform()->SetPosition(c.from);
    // Set by hand, because no finger update runs here to work it out from the plug's place.
    step->canSideMove = c.canSideMove;
    if (c.down)
      step->MoveWinDirDown(c.offset.x, c.offset.y);
    else
      step->MoveWinDirUp(c.offset.x, c.offset.y);
    EXPECT_NEAR(Plug().x, c.to.x, 1e-4f);
    EXPECT_NEAR(Plug().y, c.to.y, 1e-4f);
    EXPECT_EQ(Plug().z, c.to.z);
  }
}

struct ReleaseCase {
  WinDirection direction;
  Vector3 at;
  bool wins;
};

TEST_F(PlugTest, OnlyAReleaseStrictlyInsideAndLinedUpWins) {
  // Standing exactly on the edge, y 1 or -1, does not win, while 0.01 beyond it does. Sideways,
  // 0.04 out of line wins and 0.06 does not.
  const std::vector<ReleaseCase> cases = {
      {WinDirection::Up, {0.5f, 1.01f, 0.f}, true},      {WinDirection::Up, {0.5f, 1.f, 0.f}, false},
      {WinDirection::Up, {0.56f, 1.5f, 0.f}, false},     {WinDirection::Up, {0.46f, 1.5f, 0.f}, true},
      {WinDirection::Down, {-0.5f, -1.01f, 0.f}, true},  {WinDirection::Down, {-0.5f, -1.f, 0.f}, false},
      {WinDirection::Down, {-0.44f, -1.5f, 0.f}, false},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    if (c.direction == WinDirection::Down) UseLowerSocket();
    // The cases share one step, so a win from the case before must be cleared before the next
    // check.
    step->won = false;
    plug->transform()->SetPosition(c.at);
    if (c.direction == WinDirection::Up)
      step->CheckWinConditionUp();
    else
      step->CheckWinConditionDown();
    EXPECT_EQ(step->won, c.wins);
    // A win starts the snap, which is ended here so that it does not outlive its case.
    engine::Tweens::KillAll();
  }
}

TEST_F(PlugTest, WinningReleaseSnapsSoundsPulsesCompletesAndChargesTheBattery) {
  Wake();
  engine::Task<> run = Run(step);
  Step();
  EXPECT_EQ(Fill(), 0.f);
  // Lines up with the socket first, then climbs. The waypoints are at most a unit apart because
  // one update moves the plug no further, and longer gaps would leave it behind the finger.
  Drag({{0.5f, -1.5f, 0.f}, {0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {0.5f, 1.5f, 0.f}}, false);
  EXPECT_NEAR(Plug().x, 0.5f, 1e-3f);
  EXPECT_NEAR(Plug().y, 1.5f, 1e-3f);
  Step(5);  // held in the socket: no win until the finger lifts
  EXPECT_FALSE(step->won);
  // At least one request for the drag sound for each of the four moves.
  EXPECT_GE(audio.Count("play drag"), 4);

  fingers->Up(0);
  Step();  // the release frame
  EXPECT_TRUE(step->won);
  EXPECT_TRUE(step->startSnap);
  EXPECT_EQ(audio.Count("play snap"), 1);
  EXPECT_EQ(audio.Count("play complete"), 0);
  step->CheckWinConditionUp();  // a second winning release during the snap does nothing
  EXPECT_EQ(audio.Count("play snap"), 1);

  // Times count from the release frame: 1 + 10 = 11 frames, about 0.18 s, and three more give 0.23
  // s. The complete sound must fall between the two.
  Step(10);  // ~0.18 s
  EXPECT_EQ(audio.Count("play complete"), 0);
  Step(3);  // ~0.23 s
  EXPECT_EQ(audio.Count("play complete"), 1);
  Step(14);  // ~0.46 s: still on the way, still movable
  EXPECT_FALSE(step->completed);
  EXPECT_TRUE(step->movable);
  EXPECT_EQ(Haptics(HapticStrength::Heavy), 0);
  Step(3);  // ~0.51 s: arrived, pulsed, charging
  EXPECT_TRUE(step->completed);
  EXPECT_FALSE(step->movable);
  EXPECT_EQ(Haptics(HapticStrength::Heavy), 1);
  EXPECT_NEAR(Plug().x, 0.5f, 1e-4f);
  EXPECT_NEAR(Plug().y, 2.f, 1e-4f);
  Step();
  // The run ends while the battery has barely begun to fill, so the charge goes on without being
  // waited for.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_GT(Fill(), 0.f);
  EXPECT_LT(Fill(), 0.1f);
  Step(60);
  // About one second into a steady fill that takes two, hence a half with some tolerance for the
  // frame count.
  EXPECT_NEAR(Fill(), 0.5f, 0.03f);
  Step(62);
  EXPECT_EQ(Fill(), 1.f);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(PlugTest, APlugInTheSocketOutOfLineStaysAndOnlyMovesVertically) {
  Wake();
  engine::Task<> run = Run(step);
  // delta 0.1 lets x 0.58 through the gate, but 0.05 is what wins.
  Drag({{0.58f, -1.5f, 0.f}, {0.58f, -0.5f, 0.f}, {0.58f, 0.5f, 0.f}, {0.58f, 1.3f, 0.f}});
  EXPECT_FALSE(step->won);
  EXPECT_NEAR(Plug().y, 1.3f, 1e-3f);
  // Longer than the half-second snap, so a snap started by mistake would have pulled x to 0.5.
  Step(60);
  EXPECT_NEAR(Plug().x, 0.58f, 1e-3f);  // left where it was
  // Sideways in the socket: x frozen.
  Drag({{0.2f, 1.5f, 0.f}});
  EXPECT_NEAR(Plug().x, 0.58f, 1e-3f);
  EXPECT_NEAR(Plug().y, 1.5f, 1e-3f);
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(PlugTest, BatteryLowBlinksFromTheStartEveryHalfSecond) {
  Wake();
  engine::Task<> run = Run(step);
  // No frame has been stepped yet, so the first toggle happens inside the call that starts the
  // run.
  EXPECT_FALSE(step->batteryLow->enabled());  // toggled at once
  // The toggles fall every 0.5 s: 28 frames is just short of the second one and 32 frames just
  // past it.
  Step(28);
  EXPECT_FALSE(step->batteryLow->enabled());
  Step(4);
  EXPECT_TRUE(step->batteryLow->enabled());
  Step(30);
  EXPECT_FALSE(step->batteryLow->enabled());
  // A second run does not start a second blink that would cancel the first.
  cancel.Cancel();
  Step();
  // A new source is needed, since the old one is already cancelled and its token would end the
  // rerun.
  engine::CancellationTokenSource again;
  engine::Task<> rerun = step->Execute(again.Token());
  // 28 + 4 + 30 + 1 + 30 = 93 frames since the first run began, about 1.55 s. The toggle at 1.5 s
  // has just turned the image on, so the first blink kept its rhythm through the cancel and the
  // rerun.
  Step(30);
  EXPECT_TRUE(step->batteryLow->enabled());
  again.Cancel();
  Step();
}

TEST_F(PlugTest, DownwardsEveryUpdateWhileHeldShakesAndPulsesAndTheReleaseRewinds) {
  UseLowerSocket();
  auto* shake = plug->AddComponent<engine::SceneTween>();
  shake->type = "localRotate";
  shake->endValue = {0.f, 0.f, 10.f};
  shake->duration = 0.1f;
  // It does not play by itself, so a playing tween below must have been started by the step.
  shake->autoPlay = false;
  shake->autoKill = false;
  shake->loops = -1;
  step->shakeAnim = shake;
  Wake();
  engine::Task<> run = Run(step);
  Step();
  fingers->Down(0, ScreenOf(Plug()));
  Step(10);  // held still: every update still shakes and pulses
  const int stillPulses = Haptics(HapticStrength::Heavy);
  // Nine rather than ten leaves room for the press frame to go without a pulse.
  EXPECT_GE(stillPulses, 9);
  EXPECT_TRUE(shake->tween().IsPlaying());
  // The drag sound needs actual movement, unlike the shake and the pulse.
  EXPECT_EQ(audio.Count("play drag"), 0);
  fingers->Move(0, ScreenOf({-0.5f, 1.5f, 0.f}));
  Step();
  // Exactly one more: a moving update pulses once, just as a still one does.
  EXPECT_EQ(Haptics(HapticStrength::Heavy), stillPulses + 1);
  fingers->Up(0);
  Step();
  EXPECT_FALSE(shake->tween().IsPlaying());
  EXPECT_FALSE(step->selected);
  const int pulses = Haptics(HapticStrength::Heavy);
  Step(5);
  EXPECT_EQ(Haptics(HapticStrength::Heavy), pulses);  // none once released
}

TEST_F(PlugTest, DownwardsWinInTheLowerSocket) {
  UseLowerSocket();
  Wake();
  engine::Task<> run = Run(step);
  // The mirror image of the upper drag: across to x -0.5 first, then down through the edge at y
  // -1.
  Drag({{-0.5f, 1.5f, 0.f}, {-0.5f, 0.5f, 0.f}, {-0.5f, -0.5f, 0.f}, {-0.5f, -1.5f, 0.f}});
  EXPECT_TRUE(step->won);
  const bool done = StepUntil([&] { return run.IsCompleted(); }, 60);
  ASSERT_TRUE(done);
  EXPECT_NEAR(Plug().y, -2.f, 1e-4f);
}

TEST_F(PlugTest, SideDirectionsNeitherMoveNorWinAndSaySo) {
  step->winDirection = WinDirection::Left;
  Wake();
  engine::Task<> run = Run(step);
  // The warning is already there when the run has just started, before any finger touches the
  // plug.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "winDirection Left"));
  const Vector3 start = Plug();
  Drag({{0.5f, -1.f, 0.f}});
  EXPECT_EQ(Plug(), start);
  Step(60);
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(PlugTest, CancellingTheRunUnhooksTheFingers) {
  Wake();
  engine::Task<> run = Run(step);
  Step();
  cancel.Cancel();
  // Gives the run a frame to notice the cancellation and unhook before the drag is tried.
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  const Vector3 start = Plug();
  // The plug would follow this drag if the step were still listening.
  Drag({{0.5f, -1.f, 0.f}});
  EXPECT_FALSE(step->selected);
  EXPECT_EQ(Plug(), start);
}

TEST_F(PlugTest, AGrabMissingTheAreaOrCoveredByAnotherColliderDoesNothing) {
  GameObject* cover = Node("Cover");
  cover->transform()->SetPosition({0.f, -2.f, 0.f});
  // Covers 0.2 to each side of the plug's centre, while the grab area reaches 0.5, which leaves a
  // rim that can still be grabbed.
  cover->AddComponent<engine::BoxCollider2D>()->SetSize({0.4f, 0.4f});
  Wake();
  engine::Task<> run = Run(step);
  fingers->Down(0, ScreenOf({0.f, -2.f, 0.f}));  // on the cover
  Step();
  EXPECT_FALSE(step->selected);
  fingers->Up(0);
  Step();
  fingers->Down(0, ScreenOf({1.5f, 0.f, 0.f}));  // nowhere near
  Step();
  EXPECT_FALSE(step->selected);
  fingers->Up(0);
  Step();
  // Lies 0.4 from the centre on both axes: outside the cover's 0.2 but inside the area's 0.5.
  fingers->Down(0, ScreenOf({0.4f, -2.4f, 0.f}));  // the area's corner, beside the cover
  Step();
  EXPECT_TRUE(step->selected);
}

// ---- ReturnOnDeselect

class ReturnTest : public PlugTest {
 protected:
  // The base setup has to come first because the return component refers to its step and plug.
  // Wake and the run are started here too, so each test begins with a live step.
  void SetUp() override {
    PlugTest::SetUp();
    back = Node("Return")->AddComponent<mechanics::ReturnOnDeselect>();
    back->dragObject = step;
    back->dragTransform = plug->transform();
    Wake();
    run = Run(step);
  }
  mechanics::ReturnOnDeselect* back = nullptr;
  engine::Task<> run;
};

TEST_F(ReturnTest, ALetGoPlugSlidesHomeOnceAndReArmsWhenMovedAgain) {
  // The home place is the plug's position at the start, not the socket.
  EXPECT_EQ(back->startpos, Vector3(0.f, -2.f, 0.f));
  Drag({{0.f, -1.5f, 0.f}, {1.f, -1.f, 0.f}}, false);
  Step(10);  // held: no return
  EXPECT_TRUE(step->moved);
  EXPECT_FALSE(back->moving);
  fingers->Up(0);
  Step(2);
  EXPECT_TRUE(back->moving);
  Step(20);  // OutQuart: most of the way after a third of the time
  // The plug was let go more than a unit from home, so being this close while still moving shows
  // that the slide starts fast and eases out.
  EXPECT_LT(Vector3::Distance(Plug(), back->startpos), 0.4f);
  EXPECT_GT(Vector3::Distance(Plug(), back->startpos), 0.f);
  Step(30);
  EXPECT_FALSE(back->moving);
  // Cleared when the return ends. This is what keeps it from starting again until the plug is
  // moved once more.
  EXPECT_FALSE(step->moved);
  EXPECT_EQ(Plug(), back->startpos);
  Step(30);  // disarmed until the next move
  EXPECT_FALSE(back->moving);
  Drag({{-1.f, -1.f, 0.f}});
  EXPECT_TRUE(back->moving);
  Step(50);
  EXPECT_EQ(Plug(), back->startpos);
}

TEST_F(ReturnTest, AWonPlugIsNeverPulledOutOfItsSocket) {
  Drag({{0.5f, -1.5f, 0.f}, {0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {0.5f, 1.5f, 0.f}});
  EXPECT_TRUE(step->won);
  Step(120);
  EXPECT_FALSE(back->moving);
  // The flag that arms a return is still set, so it is the win that holds the plug in place.
  EXPECT_TRUE(step->moved);
  EXPECT_NEAR(Plug().y, 2.f, 1e-4f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(ReturnTest, AReturnUnderWayGivesWayToTheSnap) {
  Drag({{0.f, -1.f, 0.f}});
  Step();
  // Without this the test would not show that a running return is interrupted.
  ASSERT_TRUE(back->moving);
  // Caught on its way home and let go lined up in the socket.
  plug->transform()->SetPosition({0.5f, 1.5f, 0.f});
  step->CheckWinConditionUp();
  ASSERT_TRUE(step->won);
  // Time enough for the half-second snap. A return still running would have dragged the plug back
  // towards (0, -2).
  Step(60);
  EXPECT_NEAR(Plug().x, 0.5f, 1e-4f);
  EXPECT_NEAR(Plug().y, 2.f, 1e-4f);
}

}  // namespace
}  // namespace mechanics_test
