/*
 * Scripts finger presses frame by frame, runs the world past them and checks where each one ends
 * up: as a click on a button, as drag events on the area behind it, or as a selection in the
 * level. Scripting a finger changes nothing by itself; the world has to step through the scripted
 * frames before a result can be checked. Each test puts a button at 540, 960 and varies what
 * disables, covers or contains it, or how the finger travels.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/fingers.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using testing::Fingers;

// Fingers from the input source, as a player's would come: the interface hit test decides
// whether each is over the interface.
class FingerUiTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    fingers = Fingers::Install();
  }

  // Public, like the rest of the fixture, because the case lambdas call it through a FingerUiTest
  // pointer; a protected member could not be reached that way from the test's derived class. The
  // canvas needs its own raycaster for its graphics to be hit.
  GameObject* MakeCanvas(const std::string& name, int order) {
    auto* go = GameObject::CreateUI(name);
    go->AddComponent<Canvas>()->SetSortingOrder(order);
    go->AddComponent<GraphicRaycaster>();
    return go;
  }

  // A button with a face image, so the pointer can hit it.
  Button* MakeButton(const std::string& name, Vector2 center, GameObject* parent = nullptr) {
    auto* button = Add<Button>(name, center, {200, 100}, parent);
    button->gameObject()->AddComponent<Image>();
    return button;
  }

  // A finger down at `at`, moved through `path`, lifted where it last was.
  void Press(Vector2 at, const std::vector<Vector2>& path = {}) {
    // The script starts on the next frame, since the current one has already begun. Each move and
    // the lift then take a frame of their own.
    int frame = Time::frameCount() + 1;
    fingers->Down(0, at, frame, std::nullopt);
    for (const Vector2& p : path) fingers->Move(0, p, ++frame);
    fingers->Up(0, ++frame);
    // Steps to one frame past the lift. With no path and the count at 10, the finger goes down on
    // 11 and up on 12, and three steps end on 13.
    Step(frame - Time::frameCount() + 1);
  }

  std::shared_ptr<Fingers> fingers;
};

TEST_F(FingerUiTest, AFingerPressesOnlyAButtonThatCanTakeIt) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and get all they touch as
    // arguments.
    void (*setUp)(Button* button, CanvasGroup* group, FingerUiTest* test);
    bool clicks;
  } cases[] = {
      {"plain", [](Button*, CanvasGroup*, FingerUiTest*) {}, true},
      {"inactive", [](Button* b, CanvasGroup*, FingerUiTest*) { b->gameObject()->SetActive(false); }, false},
      {"not interactable", [](Button* b, CanvasGroup*, FingerUiTest*) { b->SetInteractable(false); }, false},
      {"group not interactable", [](Button*, CanvasGroup* g, FingerUiTest*) { g->interactable = false; },
       false},
      {"group lets fingers through",
       [](Button*, CanvasGroup* g, FingerUiTest*) { g->blocksRaycasts = false; }, false},
      {"raycaster off",
       [](Button*, CanvasGroup*, FingerUiTest* t) {
         t->canvasGo->GetComponent<GraphicRaycaster>()->SetEnabled(false);
       },
       false},
      {"a higher canvas over it",
       [](Button*, CanvasGroup*, FingerUiTest* t) {
         // The cover's image fills the 1080 x 1920 screen on a canvas sorted in front. It has no
         // click handler, yet it must keep the press from the button below.
         GameObject* over = t->MakeCanvas("Over", 10);
         auto* cover = GameObject::CreateUI("Cover");
         cover->transform()->SetParent(over->transform(), false);
         static_cast<RectTransform*>(cover->transform())->SetSizeDelta({1080, 1920});
         cover->AddComponent<Image>();
       },
       false},
  };
  for (const Case& c : cases) {
    auto* group = Add<CanvasGroup>("Panel", {540, 960}, {1080, 1920});
    Button* button = MakeButton("Button", {540, 960}, group->gameObject());
    int clicks = 0;
    // The listener holds a reference to this pass's counter, so the button must not outlive the
    // pass.
    button->onClick.AddListener([&] { ++clicks; });
    c.setUp(button, group, this);
    Press({540, 960});
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
    // The panel takes the button with it, so the next case's press at the same point meets only
    // its own button.
    Object::DestroyImmediate(group->gameObject());
    // The fixture's canvas is shared by all cases, so a raycaster switched off by one must be on
    // again for the next.
    canvasGo->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    if (GameObject* over = GameObject::Find("Over")) Object::DestroyImmediate(over);
  }
}

TEST_F(FingerUiTest, AFingerOnAControlIsOverTheInterfaceAndOneBesideItReachesTheLevel) {
  Button* button = MakeButton("Button", {540, 960});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // A selectable box in the level, under both points (the camera looks at the screen's centre).
  GameObject* box = GameObject::Create("Box");
  // Large enough that a press on the button would select it too, if the interface did not take the
  // finger first.
  box->AddComponent<BoxCollider>()->size = {20, 20, 1};
  auto* selectable = box->AddComponent<SelectableObject>();
  std::vector<std::string> downs;
  TouchInput::OnFingerDown.Add(
      [&](Finger* f) { downs.push_back(f->isOverInterface ? "over the interface" : "in the level"); });

  Press({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(selectable->isSelected());

  // The button reaches from 910 to 1010 in height, so 600 misses it and the finger falls through
  // to the box.
  Press({540, 600});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(selectable->isSelected());
  EXPECT_EQ(downs, (std::vector<std::string>{"over the interface", "in the level"}));
}

// Records the drag events one handler gets.
class DragRecorder : public Image, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData& e) override { seen.push_back("begin " + Describe(e)); }
  void OnDrag(PointerEventData& e) override { seen.push_back("drag " + Describe(e)); }
  void OnEndDrag(PointerEventData& e) override { seen.push_back("end " + Describe(e)); }
  std::vector<std::string> seen;

 private:
  // Cuts the coordinates to whole numbers, so the expected strings hold no fractions. The second
  // number is the movement since the previous event's position, not since the press.
  static std::string Describe(const PointerEventData& e) {
    auto whole = [](float v) { return std::to_string(static_cast<int>(v)); };
    return "at " + whole(e.position.x) + " by " + whole(e.delta.x);
  }
};

TEST_F(FingerUiTest, AMoveBeyondTheThresholdDragsAndIsNoClick) {
  auto* area = Add<DragRecorder>("Area", {540, 960}, {1080, 600});
  // The button is a child of the area and lies on top of it, so the press lands on the button
  // while the drag events go to its parent.
  Button* button = MakeButton("Button", {540, 960}, area->gameObject());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  Press({540, 960}, {{545, 960}});  // within the threshold: a click, no drag
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(area->seen.empty());

  Press({540, 960}, {{560, 960}, {600, 960}});
  EXPECT_EQ(clicks, 1);
  // The move of 20 crosses the threshold and gives both the begin and the first drag, each with
  // the full 20. The lift brings no movement, hence the 0 at the end.
  EXPECT_EQ(area->seen, (std::vector<std::string>{"begin at 560 by 20", "drag at 560 by 20",
                                                  "drag at 600 by 40", "end at 600 by 0"}));

  // Lifted far away without a move in between: still a drag, and no click.
  area->seen.clear();
  fingers->Down(0, {540, 960}, Time::frameCount() + 1, std::nullopt)
      .UpAt(0, {700, 960}, Time::frameCount() + 2);
  Step(3);
  EXPECT_EQ(clicks, 1);
  // The whole 160 from 540 to 700 arrives with the lift, so the drag has to begin and end there.
  // Only the first and last events are pinned, not what comes between.
  EXPECT_EQ(area->seen.front(), "begin at 700 by 160");
  EXPECT_EQ(area->seen.back(), "end at 700 by 0");
}

}  // namespace
}  // namespace engine
