/*
 * Checks the text lines that tell a player which screens are up and which controls can be pressed,
 * and where. The fixture builds small views on a 1080 by 1920 canvas, has the report watch their
 * presenters and gathers the told lines in seen. A test changes the state, steps so that the
 * report can compare frames, and takes the lines with Told, which also empties the list. Because
 * of that, an empty result means that nothing was told since the previous call.
 */
#include "screens/core/screen_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/presentation/base_scene_presenter.h"
#include "framework/presentation/base_view.h"
#include "game/context/null_boot_services.h"
#include "screens/core/screen_shell.h"

namespace screens_test {

class PanelView : public framework::BaseView {};
ENGINE_REGISTER(PanelView).Base<framework::BaseView>();
class PanelScene : public framework::BaseScenePresenter {};
ENGINE_REGISTER(PanelScene).Base<framework::BaseScenePresenter>();

namespace {

// A screen with one panel view, found by the view's id.
class PanelPresenter final : public screens::ScreenShell {
 public:
  // The base is built before viewId_, so name is still whole when ScreenShell gets it and is moved
  // from only afterwards.
  PanelPresenter(framework::BaseScenePresenter* scene, engine::Transform* root, std::string name)
      : ScreenShell(scene, root, name), viewId_(std::move(name)) {}

 protected:
  // Reads viewId_, which is set after the base constructor has finished, so this must run later
  // than construction; MakeScreen starts it through Inititalize.
  void AddViews() override { AddView<PanelView>(viewId_, true); }

 private:
  std::string viewId_;
};

class ScreenReportTest : public engine::testing::WorldTest {
 protected:
  // The resolution is set before anything is laid out, because the expected lines hold pixel
  // positions on a 1080 by 1920 screen. The report is started before the listener is added and
  // before a screen is made.
  void SetUp() override {
    WorldTest::SetUp();
    engine::Screen::SetResolution(1080, 1920);
    root = engine::GameObject::CreateUI("Canvas");
    root->AddComponent<engine::Canvas>();
    scene = root->AddComponent<PanelScene>();
    scene->Initialize(nullptr);
    screens::ScreenReport::Start();
    token = game::PlayerView::Lines().Add([this](const std::string& line) { seen.push_back(line); });
  }
  // The listener captures this fixture while Lines() is reached statically, so it has to go before
  // the fixture is destroyed. Otherwise a later line would be pushed into a dead vector.
  void TearDown() override {
    game::PlayerView::Lines().Remove(token);
    WorldTest::TearDown();
  }

  // A screen whose view has its own canvas at `order`; a full screen catches every finger.
  std::shared_ptr<PanelPresenter> MakeScreen(const std::string& name, int order, bool fullScreen) {
    // (540, 960) is half of 1080 by 1920, so the view covers the screen exactly.
    engine::GameObject* view = Rect(name, {540, 960}, {1080, 1920}, root);
    auto* canvas = view->AddComponent<engine::Canvas>();
    // With its own sorting the view is ordered by the number given, not by its place below the
    // root canvas. That is how a screen at 30 covers one at 20.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
    view->AddComponent<engine::GraphicRaycaster>();
    // The image spans the whole view and so takes the touches between the controls too. Without
    // it, only the controls' own images stand in the way of a screen below.
    if (fullScreen) view->AddComponent<engine::Image>();
    // The id must equal the name given to the presenter, as AddViews looks the view up by it.
    view->AddComponent<PanelView>()->instanceId = name;
    auto presenter = std::make_shared<PanelPresenter>(scene, root->transform(), name);
    // Watching starts before the presenter is initialised, so the report knows the screen ahead of
    // its first Show.
    screens::ScreenReport::Watch(presenter, name);
    presenter->Inititalize();
    return presenter;
  }

  engine::GameObject* Rect(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                           engine::GameObject* parent) {
    auto* go = engine::GameObject::CreateUI(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    // Centred in screen pixels, whatever the parent's own position.
    rt->SetPosition({centre.x, centre.y, 0});
    // A repeated name replaces the earlier entry, as happens with "Label"; views and panels that
    // are looked up later need distinct names.
    objects[name] = go;
    return go;
  }

  // view is the name of an object already made by Rect, which may be a nested panel as well as a
  // screen's view; an unknown name makes at() throw. The label shares the control's centre and
  // size, and its text is what appears in quotes in the told line.
  template <typename T = engine::Button>
  T* Control(const std::string& view, const std::string& name, engine::Vector2 centre,
             const std::string& text = "") {
    engine::GameObject* go = Rect(name, centre, {200, 100}, objects.at(view));
    go->AddComponent<engine::Image>();
    if (!text.empty()) Rect("Label", centre, {200, 100}, go)->AddComponent<engine::Text>()->SetText(text);
    return go->AddComponent<T>();
  }

  // What the player was told since the last call.
  std::vector<std::string> Told() {
    std::vector<std::string> out = std::move(seen);
    // A moved-from vector has no promised content, so it is cleared before new lines are added.
    seen.clear();
    return out;
  }

  std::map<std::string, engine::GameObject*> objects;  // by name, active or not
  engine::GameObject* root = nullptr;
  framework::BaseScenePresenter* scene = nullptr;
  std::vector<std::string> seen;
  engine::ListenerToken token;
};

using Lines = std::vector<std::string>;

TEST_F(ScreenReportTest, AShownScreenTellsItsPressableControlsAndTellsThemAgainWhenTheyChange) {
  auto win = MakeScreen("WinViewPresenter", 20, false);
  Control("WinViewPresenter", "replayBtn", {270, 500});
  auto* next = Control("WinViewPresenter", "nextBtn", {540, 500}, "Next");
  Control("WinViewPresenter", "homeBtn", {810, 500});
  Control<engine::Toggle>("WinViewPresenter", "soundToggle", {540, 300})->SetIsOnWithoutNotify(true);
  Control("WinViewPresenter", "dimmedBtn", {540, 100})->SetInteractable(false);
  win->Show();
  Step();
  // dimmedBtn is missing because it is not interactable. The toggle adds its state, "on", and a
  // label such as "Next" follows the control's name in quotes.
  EXPECT_EQ(Told(), (Lines{"WinViewPresenter shown: replayBtn (270, 500), nextBtn \"Next\" (540, 500), "
                           "homeBtn (810, 500), soundToggle on (540, 300)"}));
  Step(3);
  EXPECT_TRUE(Told().empty());  // nothing changed

  next->SetInteractable(false);
  Step();
  EXPECT_EQ(Told(), (Lines{"WinViewPresenter shown: replayBtn (270, 500), homeBtn (810, 500), soundToggle on "
                           "(540, 300)"}));
  // No Step follows, so this change is told together with the next one: nextBtn is back in the
  // list once the pause screen has gone.
  next->SetInteractable(true);

  // A full screen above leaves nothing of it to press.
  auto pause = MakeScreen("PauseViewPresenter", 30, true);
  Control("PauseViewPresenter", "resumeBtn", {540, 960}, "Resume");
  pause->Show();
  Step();
  // The covered screen is told again with no controls, since its list went from four entries to
  // none although it is still shown.
  EXPECT_EQ(Told(),
            (Lines{"PauseViewPresenter shown: resumeBtn \"Resume\" (540, 960)", "WinViewPresenter shown"}));
  pause->Hide();
  Step();
  EXPECT_EQ(Told(),
            (Lines{"PauseViewPresenter hidden",
                   "WinViewPresenter shown: replayBtn (270, 500), nextBtn \"Next\" (540, 500), homeBtn "
                   "(810, 500), soundToggle on (540, 300)"}));

  // Shown and hidden again within a frame: nothing to tell.
  pause->Show();
  // Both calls come before the Step, so the report finds the same state as in the frame before.
  pause->Hide();
  Step();
  EXPECT_TRUE(Told().empty());
  win->Hide();
  Step();
  EXPECT_EQ(Told(), (Lines{"WinViewPresenter hidden"}));
}

TEST_F(ScreenReportTest, AScreenWhoseShowAnimatesIsToldWhereItsControlsRest) {
  auto lose = MakeScreen("LoseViewPresenter", 20, false);
  engine::GameObject* panel = Rect("Panel", {540, 960}, {1080, 1080}, objects.at("LoseViewPresenter"));
  auto* retry = Control("Panel", "retryBtn", {540, 960});
  // The panel starts 2000 units below its resting place and takes the button with it. The tween
  // brings it back to local zero, the centre of the view, where the button is at (540, 960) again.
  panel->transform()->SetLocalPosition({0, -2000, 0});
  engine::Tweens::LocalMove(panel->transform(), {0, 0, 0}, 0.5f);
  lose->Show();
  // The half-second move is still running after 10 steps, so the report holds the line back. After
  // 40 steps it has ended, and the one line gives the resting position.
  Step(10);
  EXPECT_TRUE(Told().empty());
  Step(30);
  EXPECT_EQ(Told(), (Lines{"LoseViewPresenter shown: retryBtn (540, 960)"}));
  (void)retry;
}

TEST_F(ScreenReportTest, ADialogIsToldWithItsIdOnceItHasPoppedUp) {
  if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
  engine::Assets::SetRoot(std::getenv("PUZZLE_CONTENT"));
  std::string error;
  auto tree = engine::Assets::LoadNow<engine::GameObject>("dialogs/HintYesNoDialog", error);
  ASSERT_NE(tree, nullptr) << error;
  engine::GameObject* copy = engine::Object::Instantiate(tree.get(), root->transform(), false);
  auto* dialog = copy->GetComponent<framework::YesNoDialog>();
  // This id is what the lines show as 1200 after the class name.
  dialog->DialogId = framework::DialogId::TimeOut;
  dialog->SetYesText("Yes");
  dialog->SetNoText("No");
  dialog->Show();
  Step();
  EXPECT_TRUE(Told().empty());  // still popping up
  Step(60);
  const Lines told = Told();
  // Guards told[0] below, and also proves that the popping up itself added no lines of its own.
  ASSERT_EQ(told.size(), 1u);
  // Only the start is compared, because the button's position comes from the loaded dialog's
  // layout.
  EXPECT_EQ(told[0].rfind("YesNoDialog 1200 shown: YesButton \"Yes\" (", 0), 0u) << told[0];
  dialog->Hide();
  Step(60);
  EXPECT_EQ(Told(), (Lines{"YesNoDialog 1200 hidden"}));
}

}  // namespace
}  // namespace screens_test
