/*
 * Plays touches frame by frame in a test world and checks the finger events, selection, dragging,
 * gestures and input scripts that result. Touches are planned ahead, by frame number through the
 * fixture's fingers or by seconds in a script's text, and are played when Step runs the frames.
 * Listeners and settings therefore have to be in place before the Step that needs them. The
 * expected values rest on 60 frames a second and a screen of 1080 by 1920 pixels, whose centre is
 * (540, 960).
 */
#include "engine/input/touch.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/drag_translate.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/selectable_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/runtime/clock.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/fingers.h"
#include "engine/testing/temp_data_dir.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Finger;
using engine::GameObject;
using engine::Input;
using engine::InputScript;
using engine::SelectableObject;
using engine::TouchInput;
using engine::Vector2;
using engine::Vector3;
using engine::testing::Fingers;

class TouchTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, since the world and its main camera are needed from here on.
    WorldTest::SetUp();
    camera = mainCamera;
    fingers = Fingers::Install();
  }

  // Records every finger event as "frame:kind:index".
  void Record() {
    // Builds one listener per kind. The kind is kept as a bare pointer, which is enough because
    // the callers pass string literals.
    auto add = [this](const char* kind) {
      return [this, kind](Finger* f) {
        seen.push_back(std::to_string(engine::Time::frameCount()) + ":" + kind + ":" +
                       std::to_string(f->index));
      };
    };
    TouchInput::OnFingerDown.Add(add("down"));
    TouchInput::OnFingerUpdate.Add(add("update"));
    TouchInput::OnFingerUp.Add(add("up"));
    TouchInput::OnFingerTap.Add(add("tap"));
    TouchInput::OnFingerSwipe.Add(add("swipe"));
  }

  engine::Camera* camera = nullptr;
  std::shared_ptr<Fingers> fingers;
  std::vector<std::string> seen;
};

TEST_F(TouchTest, DownUpdateAndUpComeInOrderAcrossFramesAndAStillFingerKeepsUpdating) {
  // Finger 0 is held from frame 1 to frame 4, which is 0.05 s and over this limit; finger 1 is
  // held for no time at all and so makes a tap.
  TouchInput::settings().tapTime = 0.04f;
  Record();
  fingers->Down(0, {100, 100}, 1).Move(0, {110, 100}, 2).Up(0, 4);
  // A second finger goes down and lifts within one frame: it gets no update.
  fingers->Down(1, {500, 500}, 3).Up(1, 3);
  Step(5);
  std::vector<std::string> expected = {"1:down:0", "1:update:0", "2:update:0",
                                       // frame 3: finger 0 did not move but is still on the screen
                                       "3:down:1", "3:update:0", "3:up:1", "3:tap:1",
                                       // finger 0 lifts after its last update, held too long for a tap
                                       "4:up:0"};
  EXPECT_EQ(seen, expected);
  // A finger is still listed in the frame it lifts in, so the fifth step, in which nothing is
  // planned, is what lets the list run empty.
  EXPECT_TRUE(TouchInput::allFingers().empty());
}

TEST_F(TouchTest, FingerReportsPositionsAgeAndDeltas) {
  fingers->Down(0, {100, 200}, 1).Move(0, {130, 240}, 3);
  Step(3);
  Finger* f = TouchInput::FindFinger(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->startScreenPosition, Vector2(100, 200));
  EXPECT_EQ(f->screenPosition, Vector2(130, 240));
  // The finger stood still in frame 2, so the delta of frame 3 is the whole way from (100, 200) to
  // (130, 240).
  EXPECT_EQ(f->ScreenDelta(), Vector2(30, 40));
  EXPECT_NEAR(f->age, 2 * kFrame, 1e-5f);
  EXPECT_EQ(TouchInput::fingers().size(), 1u);
  EXPECT_EQ(Input::touchCount(), 1);
  // The mouse position follows the finger, with z left at 0.
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 240, 0));
}

TEST_F(TouchTest, WorldPositionAtDepthGoesThroughTheCamera) {
  fingers->Down(0, {540, 960}, 1).Down(1, {1080, 1920}, 1);
  Step();
  // The camera sits at z = -10 and shows 10 units of height over 1920 pixels.
  EXPECT_EQ(TouchInput::FindFinger(0)->GetWorldPosition(0), Vector3(0, 0, -10));
  // Depth counts from the camera, so 10 units ahead of z = -10 is z = 0.
  EXPECT_EQ(TouchInput::FindFinger(0)->GetWorldPosition(10), Vector3(0, 0, 0));
  // The corner is 540 pixels right of the centre and 960 above it; at 10 / 1920 units a pixel that
  // is 2.8125 and 5.
  EXPECT_EQ(TouchInput::FindFinger(1)->GetWorldPosition(0), Vector3(5.f * 1080 / 1920, 5, -10));
}

TEST_F(TouchTest, TapAndSwipeFollowTheirThresholds) {
  auto& s = TouchInput::settings();
  // The time limits lie between two frame counts, so rounding cannot decide a case: 12 frames are
  // 0.2 s and 13 are about 0.217 s, while 18 are 0.3 s and 19 about 0.317 s.
  s.tapTime = 0.21f;
  s.tapDistance = 20;
  s.swipeTime = 0.31f;
  s.swipeDistance = 100;
  struct Case {
    int heldFrames;  // frames between down and up
    float moved;     // pixels
    bool tap, swipe;
  } cases[] = {
      {1, 0, true, false},     {12, 20, true, false},   // 0.2 s, and 20 px: the distance limit included
      {13, 0, false, false},   {1, 21, false, false},   // too long; too far for a tap, too short for a swipe
      {5, 100, false, true},   {18, 150, false, true},  // 0.3 s is still quick enough
      {19, 150, false, false},                          // too slow for a swipe
  };
  int frame = 1;
  int index = 0;
  for (const Case& c : cases) {
    // Each case has a finger of its own whose index is also its place in the table, which is how
    // the listeners find the expected values. The next finger goes down two frames after this one
    // lifts: the first lasts from frame 1 to 2, the second starts in frame 4.
    fingers->Down(index, {300, 300}, frame).UpAt(index, {300 + c.moved, 300}, frame + c.heldFrames);
    frame += c.heldFrames + 2;
    ++index;
  }
  std::vector<int> taps, swipes;
  TouchInput::OnFingerTap.Add([&](Finger* f) { taps.push_back(f->index); });
  TouchInput::OnFingerSwipe.Add([&](Finger* f) {
    swipes.push_back(f->index);
    EXPECT_EQ(f->swipeScreenDelta, Vector2(cases[f->index].moved, 0));
  });
  // By now frame lies two past the last lift, so every planned touch has been played.
  Step(frame);
  for (int i = 0; i < index; ++i) {
    SCOPED_TRACE(i);
    // Comparing with exactly 1 also catches a tap that is reported twice.
    EXPECT_EQ(std::count(taps.begin(), taps.end(), i), cases[i].tap ? 1 : 0);
    EXPECT_EQ(std::count(swipes.begin(), swipes.end(), i), cases[i].swipe ? 1 : 0);
  }
}

TEST_F(TouchTest, QuickSecondTapCountsTwo) {
  // Two taps of one frame each, two frames and two pixels apart, are close enough to be counted
  // together.
  fingers->Down(0, {300, 300}, 1).Up(0, 2).Down(0, {302, 300}, 4).Up(0, 5);
  std::vector<int> counts;
  TouchInput::OnFingerTap.Add([&](Finger* f) { counts.push_back(f->tapCount); });
  Step(6);
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

// A selectable box in front of the camera, at the screen's centre.
SelectableObject* MakeSelectableBox(const char* name, Vector3 position) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<engine::BoxCollider>();
  return go->AddComponent<SelectableObject>();
}

TEST_F(TouchTest, SelectionByFingerComesBeforeOtherFingerDownListeners) {
  // Both boxes lie on the line through the screen's centre. With the camera at z = -10 the near
  // one is 10 units away and the far one 15, so the finger has to pick the near one.
  SelectableObject* near = MakeSelectableBox("near", {0, 0, 0});
  SelectableObject* far = MakeSelectableBox("far", {0, 0, 5});
  // Selected beforehand, so that picking the other box has something to deselect.
  far->Select();
  std::vector<std::string> order;
  near->OnSelected.Add([&](SelectableObject*) { order.push_back("selected"); });
  far->OnDeselected.Add([&](SelectableObject*) { order.push_back("other deselected"); });
  // Looks at the selection while the event is being raised, which shows that it was settled before
  // this listener ran.
  TouchInput::OnFingerDown.Add([&](Finger*) {
    order.push_back(std::string("down, near ") + (near->isSelected() ? "selected" : "not selected"));
  });
  fingers->Down(0, {540, 960}, 1);
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"other deselected", "selected", "down, near selected"}));
  EXPECT_EQ(near->selectingFinger(), TouchInput::FindFinger(0));
  EXPECT_TRUE(SelectableObject::IsAnySelected());
}

TEST_F(TouchTest, SelectionSkipsInterfaceFingersMissesAndDisabledSelectables) {
  SelectableObject* box = MakeSelectableBox("box", {0, 0, 0});
  // This finger points straight at the box and would select it if it were not over the interface.
  fingers->Down(0, {540, 960}, 1, /*overInterface=*/true).Up(0, 2);
  fingers->Down(1, {50, 50}, 3).Up(1, 4);  // nothing there
  Step(4);
  EXPECT_FALSE(box->isSelected());
  box->SetEnabled(false);
  // The same spot again, now with the selectable disabled, so only that can keep the box from
  // being selected.
  fingers->Down(2, {540, 960}, 6);
  Step(2);
  EXPECT_FALSE(box->isSelected());
  box->SetEnabled(true);
  // Selects the box without a finger, so that the disabling below has a selection to end.
  box->SetSelfSelected(true);
  EXPECT_TRUE(box->isSelected());
  box->SetEnabled(false);  // disabling deselects
  EXPECT_FALSE(box->isSelected());
}

TEST_F(TouchTest, DragTranslateFollowsTheSelectingFingerAndPullsLockedAxesBack) {
  SelectableObject* box = MakeSelectableBox("box", {0, 0, 3});
  auto* drag = box->gameObject()->AddComponent<engine::DragTranslate>();
  // The move of 192 by 96 pixels is 1 by 0.5 world units, and the box keeps its own z of 3.
  fingers->Down(0, {540, 960}, 1).Move(0, {540 + 192, 960 + 96}, 2);  // 192 px = 1 world unit
  Step(2);
  EXPECT_EQ(box->transform()->position(), Vector3(1, 0.5f, 3));
  // Locked only after the first move, so the box starts the next frame at x = 1 and has some way
  // to be pulled back. One frame at 150 units/s covers 2.5 units, more than the 2 it needs.
  drag->LockX = true;
  fingers->Move(0, {540 + 384, 960 + 96}, 3);
  Step();
  // Followed to x = 2, then pulled back towards 0 by 150 units/s for one frame: all the way.
  EXPECT_EQ(box->transform()->position(), Vector3(0, 0.5f, 3));
}

TEST_F(TouchTest, AScriptDrivesFingersAccelerometerAndPause) {
  // Parse returns null for a bad script and puts the reason here, which is why the tests show it
  // when a script they expect to be good fails.
  std::string error;
  auto script = InputScript::Parse(
      "# a tap\n"
      "{\"t\": 0.0, \"finger\": 0, \"phase\": \"down\", \"x\": 10, \"y\": 20}\n"
      "\n"
      "{\"t\": 0.02, \"accel\": [0, 2, 0]}\n"
      "{\"t\": 0.05, \"finger\": 0, \"phase\": \"up\"}\n"
      "{\"t\": 0.05, \"pause\": true}\n",
      "tap.txt", error);
  ASSERT_TRUE(script) << error;
  Input::SetSource(script);
  Record();
  // An entry plays in the first frame whose end reaches its time: 0 falls in frame 1, 0.02 in
  // frame 2 and 0.05 in frame 3. The lift gives no position and needs none.
  Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:down:0", "1:update:0", "2:update:0", "3:up:0", "3:tap:0"}));
  EXPECT_EQ(Input::acceleration(), Vector3(0, 2, 0));
  EXPECT_TRUE(engine::Runtime::paused());
  EXPECT_TRUE(script->finished());
}

TEST_F(TouchTest, MalformedScriptLinesAreReportedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"t\": 0, \"finger\": 0, \"phase\": \"down\", \"x\": 1, \"y\": 1}\n{\"t\": 1, \"finger\": 0,",
       "s.txt:2: not valid JSON"},
      {"\n\n{\"t\": 0, \"finger\": 0, \"phase\": \"press\", \"x\": 1, \"y\": 1}",
       "s.txt:3: \"phase\" must be \"down\", \"move\" or \"up\", not \"press\""},
      {"{\"t\": 0, \"finger\": 0, \"phase\": \"move\", \"x\": 1, \"y\": 1}", "s.txt:1: finger 0 is not down"},
      {"{\"t\": 1, \"accel\": [0, 0, -1]}\n{\"t\": 0.5, \"focus\": false}", "s.txt:2: time goes backwards"},
      {"{\"t\": 0, \"finger\": 0, \"phase\": \"down\", \"x\": 1}", "s.txt:1: \"x\" and \"y\" go together"},
      {"{\"t\": 0, \"acel\": [0, 0, -1]}",
       "s.txt:1: expected one of \"finger\", \"accel\", \"pause\", \"focus\", \"clock\" or \"until\""},
      {"{\"t\": 0, \"pause\": 1}", "s.txt:1: \"pause\" must be true or false"},
      {"[1, 2]", "s.txt:1: expected a JSON object"},
      {"# a session\n{\"session\": 1}", "s.txt:2: \"session\" must be true or false"},
      {"{\"session\": true, \"t\": 0}", "s.txt:1: unknown key \"t\""},
      // Only the first line may say what the script is.
      {"{\"t\": 0, \"accel\": [0, 0, -1]}\n{\"session\": true}", "s.txt:2: missing \"t\""},
      // A frame count in a long overflows long before this.
      {"{\"t\": 1e300, \"pause\": true}", "s.txt:1: \"t\" must be at most 10000000 seconds"},
      // The session line's own keys.
      {"{\"session\": true, \"after\": \"../saves\"}",
       "s.txt:1: \"after\" must name a flow: letters, digits, '_' and '-'"},
      {"{\"session\": true, \"config\": [\"show_ad_levels\"]}",
       "s.txt:1: \"config\" must be an object of key to value"},
      {"{\"session\": true, \"config\": {\"show_ad_levels\": [1]}}",
       "s.txt:1: \"config\" value of \"show_ad_levels\" must be a text, a number or true or false"},
      {"{\"session\": true, \"expect\": \"Level 1\"}",
       "s.txt:1: \"expect\" must be a list of texts, none empty"},
      {"{\"session\": true, \"expect\": [\"Level 1\", \"\"]}",
       "s.txt:1: \"expect\" must be a list of texts, none empty"},
      {"{\"session\": false, \"after\": \"first_session\"}",
       "s.txt:1: \"after\", \"config\" and \"expect\" need \"session\": true"},
      // Holds and the clock.
      {"{\"session\": true}\n{\"until\": \"\"}", "s.txt:2: \"until\" must be a text, not empty"},
      {"{\"session\": true}\n{\"t\": 1, \"until\": \"Level 1\"}", "s.txt:2: unknown key \"t\""},
      {"{\"t\": 1, \"clock\": -60}",
       "s.txt:1: \"clock\" must be from 0 to 315360000 seconds (the clock only moves forward)"},
      {"{\"t\": 1, \"clock\": \"a day\"}", "s.txt:1: \"clock\" must be a finite number"},
      // The times after a hold count afresh, but not within a stretch.
      {"{\"until\": \"A\"}\n{\"t\": 2, \"pause\": true}\n{\"t\": 1, \"pause\": false}",
       "s.txt:3: time goes backwards"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A single bad line refuses the whole script, and the message is compared word for word, so
    // rewording one in the parser means changing it here too.
    EXPECT_EQ(InputScript::Parse(c.text, "s.txt", error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(TouchTest, TheFirstLineTellsASessionScriptFromALevelOne) {
  // The same event follows each opening, so that the opening alone decides whether it is a
  // session.
  const char* event = "{\"t\": 0.5, \"accel\": [0, 0, -1]}\n";
  struct Case {
    std::string text;
    bool session;
  } cases[] = {
      {std::string("# played from the start of the run\n\n{\"session\": true}\n") + event, true},
      {std::string("{\"session\": false}\n") + event, false},
      {event, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto script = InputScript::Parse(c.text, "s.txt", error);
    ASSERT_TRUE(script) << error;
    // Comments and blank lines may stand before the session line, and a script without one is not
    // a session.
    EXPECT_EQ(script->session(), c.session) << c.text;
    ASSERT_EQ(script->events().size(), 1u) << c.text;  // the session line is no event
    EXPECT_EQ(script->events()[0].time, 0.5);
  }
}

TEST_F(TouchTest, TheSessionLineNamesTheFlowItFollowsItsRemoteValuesAndItsExpectedLines) {
  std::string error;
  auto script = InputScript::Parse(
      "{\"session\": true, \"after\": \"first_session\", \"config\": {\"show_ad_levels\": \"1\", "
      "\"ads_interval\": 30, \"rating_popup\": false}, \"expect\": [\"Level 1\", \"Ad on screen\"]}\n"
      "{\"t\": 0.5, \"pause\": true}\n",
      "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_TRUE(script->session());
  EXPECT_EQ(script->after(), "first_session");
  // Values are kept as text whatever their type in the script: the number 30 becomes "30" and
  // false becomes "false".
  EXPECT_EQ(script->config(),
            (std::map<std::string, std::string>{
                {"ads_interval", "30"}, {"rating_popup", "false"}, {"show_ad_levels", "1"}}));
  EXPECT_EQ(script->expect(), (std::vector<std::string>{"Level 1", "Ad on screen"}));
  EXPECT_EQ(script->events().size(), 1u);
}

// "until" holds the script until a line starting with its text comes after the event before it;
// the times after it count from the frame that line came in.
TEST_F(TouchTest, UntilHoldsTheScriptClockUntilTheGamePrintsItsLine) {
  std::string error;
  auto script = InputScript::Parse(
      "{\"session\": true}\n"
      "{\"t\": 0.1, \"finger\": 0, \"phase\": \"down\", \"x\": 10, \"y\": 20}\n"
      "{\"t\": 0.15, \"finger\": 0, \"phase\": \"up\"}\n"
      "{\"until\": \"WinViewPresenter shown\"}\n"
      "{\"until\": \"Level 2\"}\n"
      "{\"t\": 0.5, \"pause\": true}\n",
      "s.txt", error);
  ASSERT_TRUE(script) << error;
  // The stretch before the holds lasts 0.15 s and the one after them 0.5 s; the wait itself adds
  // nothing.
  EXPECT_DOUBLE_EQ(script->length(), 0.65);
  // Printed before the event ahead of the hold: too early to count.
  script->Heard("WinViewPresenter shown");
  Input::SetSource(script);
  Step(60);
  // A whole second has passed, more than the script's length, yet only the down and the up were
  // played, because the hold stops the script's clock.
  EXPECT_EQ(script->played(), 2u);
  EXPECT_EQ(script->holdingFor(), "WinViewPresenter shown");
  script->Heard("The WinViewPresenter shown");  // must start the line
  // A line that suits the second hold is not saved up while the first is still waiting.
  script->Heard("Level 2 starts");              // the holds go in their order
  Step(60);
  EXPECT_EQ(script->holdingFor(), "WinViewPresenter shown");
  script->Heard("WinViewPresenter shown: nextBtn \"Next\" (540, 560)");
  Step();
  EXPECT_EQ(script->holdingFor(), "Level 2");
  // Ten seconds without the line: a hold does not run out by itself.
  Step(600);
  EXPECT_FALSE(engine::Runtime::paused());
  script->Heard("Level 2 (New_016) starts at 22.00 s");
  // Read before any further step, so it is the frame in which the line came in and the count below
  // starts from it.
  const int heardIn = engine::Time::frameCount();
  // The limit of 120 frames makes a script that never goes on fail here and not hang.
  ASSERT_TRUE(StepUntil([] { return engine::Runtime::paused(); }, 120));
  // Half a second (30 frames) after the frame the line came in.
  EXPECT_EQ(engine::Time::frameCount() - heardIn, 30);
  EXPECT_TRUE(script->finished());
}

TEST_F(TouchTest, AClockLineMovesTheCalendarWithoutRunningFrames) {
  std::string error;
  auto script = InputScript::Parse("{\"session\": true}\n{\"t\": 0.1, \"clock\": 86400}\n", "s.txt", error);
  ASSERT_TRUE(script) << error;
  Input::SetSource(script);
  // Both readings have to be taken before the steps, since the clock line plays in frame 6 of the
  // ten.
  const engine::Date today = engine::Clock::Today();
  const long long before = engine::Clock::NowMilliseconds();
  Step(10);
  EXPECT_NE(engine::Clock::Today(), today);
  // 86400 s is one day, to which the ten frames add their own time: 10000 / 60 is 166 ms in whole
  // numbers.
  EXPECT_EQ(engine::Clock::NowMilliseconds() - before, 86400000LL + 10 * 1000 / 60);
  EXPECT_EQ(engine::Time::frameCount(), 10);
}

TEST_F(TouchTest, LoadFileNamesTheFileAndLine) {
  engine::testing::TempDataDir dir;
  std::string path = (dir.path() / "input.txt").string();
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before LoadFile opens it.
  std::ofstream(path) << "{\"t\": 0, \"accel\": [0, 0, -1]}\n{\"t\": oops}\n";
  std::string error;
  EXPECT_EQ(InputScript::LoadFile(path, error), nullptr);
  EXPECT_EQ(error, path + ":2: not valid JSON");
  std::string missing = (dir.path() / "missing.txt").string();
  EXPECT_EQ(InputScript::LoadFile(missing, error), nullptr);
  // With no file there is no line to name, and the new message replaces the one left from the call
  // before.
  EXPECT_EQ(error, missing + ": cannot open the input script");
}

TEST_F(TouchTest, GestureSeesTheFingersOnTheScreenAndTheirSpread) {
  fingers->Down(0, {400, 1000}, 1).Down(1, {600, 1000}, 1).Move(1, {800, 1000}, 2);
  std::vector<size_t> counts;
  // Each gesture call overwrites these, so the checks see the values of frame 2.
  float spread = 0, pinch = 0;
  TouchInput::OnGesture.Add([&](const std::vector<Finger*>& list) {
    counts.push_back(list.size());
    spread = TouchInput::GetScreenDistance(list);
    pinch = TouchInput::GetPinchScale(list);
  });
  Step(2);
  EXPECT_EQ(counts, (std::vector<size_t>{2, 2}));
  // The fingers are then at x = 400 and x = 800, so 200 is each one's distance from their middle,
  // not the gap between them. That gap grew from 200 to 400 pixels, which gives the pinch of 2.
  EXPECT_FLOAT_EQ(spread, 200);
  EXPECT_FLOAT_EQ(pinch, 2);
}

TEST_F(TouchTest, AThrowingListenerDoesNotStopTheFrame) {
  TouchInput::OnFingerDown.Add([](Finger*) { throw std::runtime_error("boom"); });
  int updates = 0;
  TouchInput::OnFingerUpdate.Add([&](Finger*) { ++updates; });
  fingers->Down(0, {1, 1}, 1);
  Step();
  // The update comes after the down in the same frame, so it is reached only if the exception is
  // caught in between; it ends up in the log and does not leave Step.
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "boom"));
}

}  // namespace
