/*
 * Drives buttons, toggles, images, sliders and input fields through simulated pointer input and
 * checks both the resulting state and the events raised. Widgets are built with the fixture's Add,
 * which takes centres in screen pixels on a 1080 x 1920 canvas. Listeners count or collect what is
 * raised, so a test can tell a silent change from a reported one. Pointer positions pass through
 * canvas scaling, sorting order, groups and raycasters before they reach a widget.
 */
#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// Each row spoils at most one condition for a click, except the last, where the outer group
// refuses interaction but the inner group opts out of its parents. The return value of UI::Click
// and the listener's count must agree.
TEST_F(UiTest, ButtonIgnoresClicksItCannotTake) {
  struct Case {
    const char* what;
    // The two group flags go to the outer panel, while ignoreParents goes to the inner group,
    // between panel and button.
    bool active, enabled, interactable, groupInteractable, groupBlocks, ignoreParents;
    bool clicks;
  } cases[] = {
      {"plain", true, true, true, true, true, false, true},
      {"inactive", false, true, true, true, true, false, false},
      {"switched off", true, false, true, true, true, false, false},
      {"not interactable", true, true, false, true, true, false, false},
      {"group not interactable", true, true, true, false, true, false, false},
      {"group lets raycasts through", true, true, true, true, false, false, false},
      {"inner group ignores the blocking outer one", true, true, true, false, true, true, true},
  };
  for (const Case& c : cases) {
    auto* panel = Add<CanvasGroup>("Panel", {540, 960}, {1080, 1920});
    panel->interactable = c.groupInteractable;
    panel->blocksRaycasts = c.groupBlocks;
    auto* inner = Add<CanvasGroup>("Inner", {540, 960}, {500, 500}, panel->gameObject());
    inner->ignoreParentGroups = c.ignoreParents;
    auto* button = Add<Button>("Button", {540, 960}, {200, 100}, inner->gameObject());
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->gameObject()->SetActive(c.active);
    button->SetEnabled(c.enabled);
    button->SetInteractable(c.interactable);
    EXPECT_EQ(UI::Click(button), c.clicks) << c.what;
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
    // Destroyed at once, so the full-screen panel and button of one case are gone before the next
    // case builds its own.
    Object::DestroyImmediate(panel->gameObject());
  }
}

// A click goes to the nearest ancestor that handles it, and only when press and release belong
// together. The backdrop is the button's parent, yet a click on it alone must not count for the
// button.
TEST_F(UiTest, PointerClickReachesTheTopButtonOnly) {
  auto* image = Add<Image>("Back", {540, 960}, {400, 400});
  auto* button = Add<Button>("Button", {540, 960}, {200, 100}, image->gameObject());
  Add<Image>("ButtonFace", {540, 960}, {200, 100}, button->gameObject());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  EXPECT_EQ(UI::ClickAt({540, 960}), button->gameObject());  // the face bubbles up to the button
  EXPECT_EQ(clicks, 1);
  // This point is 160 pixels from the centre: beyond the button's half height of 50, but within
  // the backdrop's 200. An Image takes no clicks, so there is no receiver.
  EXPECT_EQ(UI::ClickAt({540, 1120}), nullptr);  // over the backdrop only
  EXPECT_EQ(clicks, 1);

  // Released elsewhere: no click.
  EventSystem::PointerDown({540, 960});
  // The release lies outside the backdrop as well, whose corner nearest to it is at (340, 760).
  EventSystem::PointerUp({100, 100});
  EXPECT_EQ(clicks, 1);
}

// Switches off one cause of a hit at a time and restores it before trying the next, so each miss
// can be put down to a single setting.
TEST_F(UiTest, HitTestRespectsRaycastTargetsGroupsRaycastersAndScreenRects) {
  auto* image = Add<Image>("Badge", {100, 200}, {100, 100});
  EXPECT_TRUE(UI::IsPointerOverInterface({100, 200}));
  // The badge spans 50 to 150 across and 150 to 250 in height, so this is just inside its corner,
  // and x = 160 below is outside.
  EXPECT_TRUE(UI::IsPointerOverInterface({149, 249}));
  EXPECT_FALSE(UI::IsPointerOverInterface({160, 200}));
  auto hit = UI::HitTest();
  EXPECT_TRUE(hit({100, 200}));

  image->SetRaycastTarget(false);
  EXPECT_FALSE(UI::IsPointerOverInterface({100, 200}));
  image->SetRaycastTarget(true);

  auto* group = canvasGo->AddComponent<CanvasGroup>();
  // Interactable decides whether widgets respond, and blocksRaycasts whether the pointer is
  // caught. Only the second may change the hit test.
  group->interactable = false;  // still catches the pointer
  EXPECT_TRUE(UI::IsPointerOverInterface({100, 200}));
  group->blocksRaycasts = false;
  EXPECT_FALSE(UI::IsPointerOverInterface({100, 200}));
  group->blocksRaycasts = true;

  canvasGo->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_FALSE(UI::IsPointerOverInterface({100, 200}));
  canvasGo->GetComponent<GraphicRaycaster>()->SetEnabled(true);
  image->gameObject()->SetActive(false);
  EXPECT_FALSE(UI::IsPointerOverInterface({100, 200}));
}

// Both axes give the same ratio at first, 1080 / 540 and 1920 / 960, so the factor is 2 whichever
// axis is used.
TEST_F(UiTest, ScaledCanvasMapsReferenceUnitsToScreenPixels) {
  auto* scaler = canvasGo->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler->SetReferenceResolution({540, 960});
  EXPECT_FLOAT_EQ(scaler->scaleFactor(), 2.f);
  auto* go = GameObject::CreateUI("Corner");
  go->transform()->SetParent(canvasGo->transform(), false);
  auto* rt = static_cast<RectTransform*>(go->transform());
  // Anchors and pivot all sit in the same corner, so the rectangle runs from (0, 0) to (50, 50) in
  // canvas units, and its far edge shows the scale directly.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({50, 50});
  rt->SetAnchoredPosition({0, 0});
  go->AddComponent<Image>();
  EXPECT_TRUE(UI::IsPointerOverInterface({99, 99}));  // 50 units are 100 pixels
  EXPECT_FALSE(UI::IsPointerOverInterface({101, 50}));

  // Expand takes the smaller ratio so that the whole reference area fits: 1536 / 1080 is about
  // 1.42 and 2048 / 1920 about 1.07, so the height decides.
  scaler->screenMatchMode = ScreenMatchMode::Expand;
  Screen::SetResolution(1536, 2048);
  scaler->SetReferenceResolution({1080, 1920});
  EXPECT_FLOAT_EQ(scaler->scaleFactor(), 2048.f / 1920.f);
}

// Front is given neither size nor position, so the test relies on the defaults of CreateUI
// covering the screen centre. The results must come topmost first.
TEST_F(UiTest, HigherCanvasSortingOrderIsOnTop) {
  auto* back = Add<Image>("Back", {540, 960}, {300, 300});
  auto* overGo = GameObject::CreateUI("Popup");
  auto* over = overGo->AddComponent<Canvas>();
  overGo->AddComponent<GraphicRaycaster>();
  over->SetSortingOrder(5);
  auto* front = GameObject::CreateUI("Front");
  front->transform()->SetParent(overGo->transform(), false);
  front->AddComponent<Image>();
  auto hits = UI::RaycastAll({540, 960});
  // An ASSERT, because the lines below index the list and must not run on a shorter one.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, front);
  EXPECT_EQ(hits[1].gameObject, back->gameObject());
}

TEST_F(UiTest, ToggleRaisesOnlyOnRealChanges) {
  auto* toggle = Add<Toggle>("Sound", {540, 960}, {100, 100});
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](const bool& v) { seen.push_back(v); });
  toggle->SetIsOn(false);  // already off
  EXPECT_TRUE(seen.empty());
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  // Changes the state without an event, so the click that follows switches the toggle on again and
  // adds a second true, with no false in between.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(UI::Click(toggle));
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

// Switching b on must switch a off. While allowSwitchOff is unset, a click cannot leave the group
// with no toggle on.
TEST_F(UiTest, ToggleGroupKeepsOneOn) {
  auto* group = canvasGo->AddComponent<ToggleGroup>();
  auto* a = Add<Toggle>("A", {100, 100}, {50, 50});
  auto* b = Add<Toggle>("B", {300, 100}, {50, 50});
  a->SetGroup(group);
  b->SetGroup(group);
  a->SetIsOn(true);
  b->SetIsOn(true);
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  UI::Click(b);  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  group->allowSwitchOff = true;
  UI::Click(b);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, ImageFillAmountClampsAndNativeSizeFollowsTheSprite) {
  auto* image = Add<Image>("Bar", {540, 960}, {10, 10});
  struct Case {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {-0.5f, 0.f}, {1.5f, 1.f}, {1.f, 1.f}};
  for (auto c : cases) {
    image->SetFillAmount(c.in);
    EXPECT_EQ(image->fillAmount(), c.out) << c.in;
  }
  // The last case left the amount at 1, so each round asks for 1.25 and must read back 1.
  for (int i = 0; i < 5; ++i) image->SetFillAmount(image->fillAmount() + 0.25f);
  EXPECT_EQ(image->fillAmount(), 1.f);
  // Writes the field past the setter, so the clamping has to happen on reading too.
  image->fillAmountField = 7.f;  // content out of range still reads clamped
  EXPECT_EQ(image->fillAmount(), 1.f);

  // The native size comes from the sprite's 300 x 150 rectangle, not from the 512 x 512 size
  // passed with it.
  image->SetSprite(Sprite::Create("hint", {512, 512}, Rect(0, 0, 300, 150)));
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(300, 150));
}

TEST_F(UiTest, TextKeepsInlineSpriteTagsAndSliderAndInputFieldClampAndNotify) {
  auto* text = Add<Text>("Label", {540, 960}, {100, 50});
  text->SetText("x <sprite=0> 5");
  EXPECT_EQ(text->text(), "x <sprite=0> 5");

  auto* slider = Add<Slider>("Volume", {540, 800}, {300, 30});
  slider->SetMinValue(0.f);
  slider->SetMaxValue(10.f);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](const float& v) { values.push_back(v); });
  // 12 is clamped to 10 and reported, 10 is then no change and stays silent, and -3 is clamped to
  // 0 and reported: two events for three calls.
  slider->SetValue(12.f);
  slider->SetValue(10.f);
  slider->SetValue(-3.f);
  EXPECT_EQ(values, (std::vector<float>{10.f, 0.f}));
  EXPECT_EQ(slider->value(), 0.f);

  auto* input = Add<InputField>("Name", {540, 600}, {300, 60});
  input->characterLimit = 4;
  std::vector<std::string> changes, ends;
  input->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  input->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  EXPECT_TRUE(UI::Click(input));
  // The limit of 4 cuts the text before listeners see it, and the whole append raises one change.
  // Ending the edit then reports the same shortened text once.
  input->AppendText("abcdef");
  input->DeactivateInputField();
  EXPECT_EQ(input->text(), "abcd");
  EXPECT_EQ(changes, (std::vector<std::string>{"abcd"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"abcd"}));
}

}  // namespace
}  // namespace engine
