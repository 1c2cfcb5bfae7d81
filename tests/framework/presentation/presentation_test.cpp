/*
 * Checks presenters and their views inside a loaded scene: how views are found, shown and hidden,
 * in which order hooks run through a tree of presenters, and how lookups by type and id answer.
 * The fixture loads a menu scene, instantiates a screen under its scene presenter and clears the
 * shared trace. Test presenters write each hook to that trace, so whole sequences can be compared.
 * A presenter does nothing until it is added to the scene, which makes it add its views and
 * children; Show, Hide and Exit then run through the tree. Further tests cover dynamic view
 * loading, hold input and listeners tied to being shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "framework/events/async_message_bus.h"
#include "framework/localization/localization_service.h"
#include "framework/messaging/messenger.h"
#include "framework/presentation/async_view_loader.h"
#include "framework/presentation/base_view.h"
#include "framework/presentation/base_view_presenter.h"
#include "framework/presentation/hold_event_trigger.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "tests/framework/context/scene_fixture.h"
#include "engine/core/type_registry.h"

namespace scene_test {

// Empty on purpose: a presenter keeps one view per class, so a test needs a separate class for
// each view it wants to tell apart.
class MainView : public framework::BaseView {};
class SideView : public framework::BaseView {};
class BareView : public framework::BaseView {};
class DeepView : public framework::BaseView {};
ENGINE_REGISTER(MainView).Base<framework::BaseView>();
ENGINE_REGISTER(SideView).Base<framework::BaseView>();
ENGINE_REGISTER(BareView).Base<framework::BaseView>();
ENGINE_REGISTER(DeepView).Base<framework::BaseView>();

namespace {

using engine::GameObject;
using engine::LogLevel;
using framework::BaseViewPresenter;

// Writes its hooks to the trace under its label; views and children are set up by the test.
class Presenter : public BaseViewPresenter {
 public:
  Presenter(framework::BaseScenePresenter* scene, engine::Transform* transform, std::string label)
      : BaseViewPresenter(scene, transform), label_(std::move(label)) {
    // The events are traced beside the virtual hooks because their order differs: on show and exit
    // the hook runs first and then the event, while on hide the event comes first and the hook
    // later.
    OnShowing.Add([this] { Note(label_ + " OnShowing"); });
    OnHiding.Add([this] { Note(label_ + " OnHiding"); });
    OnExiting.Add([this] { Note(label_ + " OnExiting"); });
  }
  // Called with the presenter itself while it adds its views. Left empty, the presenter has no
  // views.
  std::function<void(Presenter&)> addViews;
  // Each child comes with a flag: true makes it a starting child that is shown along with its
  // parent, false leaves it hidden until it is shown itself.
  std::vector<std::pair<std::shared_ptr<BaseViewPresenter>, bool>> children;
  // A counter instead of a trace line, so that per-frame calls do not fill the trace.
  int executes = 0;

  using BaseViewPresenter::AddView;
  using BaseViewPresenter::Context;

  void OnLocalizing(framework::Language) override { Note(label_ + " OnLocalizing"); }
  void AfterAllChildrenShown() override { Note(label_ + " AfterAllChildrenShown"); }

 protected:
  void AddViews() override {
    Note(label_ + " AddViews");
    if (addViews) addViews(*this);
  }
  void AddChildren() override {
    Note(label_ + " AddChildren");
    for (auto& [child, starting] : children) AddChild(child, starting);
  }
  void OnShow() override { Note(label_ + " OnShow"); }
  void OnHide() override { Note(label_ + " OnHide"); }
  void OnExecute() override { ++executes; }
  void OnExit() override { Note(label_ + " OnExit"); }

 private:
  std::string label_;
};
// Behaves like its base but is a type of its own. No test creates one, so lookups for it have to
// fail.
class OtherPresenter : public Presenter {
 public:
  using Presenter::Presenter;
};

struct Ping : framework::IMessage {};

// Hears a messenger name and a bus record while it is shown, through its show scope only.
class ListeningPresenter : public Presenter {
 public:
  ListeningPresenter(framework::BaseScenePresenter* scene, engine::Transform* transform,
                     framework::AsyncMessageBus& bus)
      : Presenter(scene, transform, "Listening"), bus_(bus) {}
  int hints = 0, pings = 0;

 protected:
  // Subscribes anew on each show, which works without doubling because the scope drops its
  // listeners on hide. Replacing the base hook also means that no OnShow line is traced.
  void OnShow() override {
    whileShown().Listen(framework::MessageNames::Hint, this, &ListeningPresenter::OnHint);
    framework::DisposeWith(bus_.Subscribe(this, &ListeningPresenter::OnPing), whileShown());
  }

 private:
  void OnHint() { ++hints; }
  // Finishes without suspending, so a test can read the counter right after publishing.
  engine::Task<> OnPing(Ping, engine::CancellationToken) {
    ++pings;
    co_return;
  }
  framework::AsyncMessageBus& bus_;
};

class PresentationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    localization = std::make_shared<framework::testing::RecordingLocalization>();
    localization->notifyOnRegister = true;
    // In the locator before the scene is loaded and before a presenter is shown.
    framework::ServiceLocator::Register<framework::ILocalizationService>(localization);
    LoadFirstScene("Menu");
    Step(2);
    scene = ControllerAt("MenuRoot")->ScenePresenter();
    std::string error;
    screenTemplate = engine::Assets::LoadNow<GameObject>("views/Screen", error);
    ASSERT_NE(screenTemplate, nullptr) << error;
    screen = engine::Object::Instantiate(screenTemplate.get(), scene->transform());
    // Drops what the scene wrote while starting, so tests can compare the trace from its first
    // line.
    Trace().clear();
  }
  std::shared_ptr<Presenter> Make(const std::string& label) {
    return std::make_shared<Presenter>(scene, screen->transform(), label);
  }
  engine::GameObject* Child(const std::string& path) const {
    return screen->transform()->Find(path)->gameObject();
  }

  std::shared_ptr<framework::testing::RecordingLocalization> localization;
  TestScenePresenter* scene = nullptr;
  std::shared_ptr<GameObject> screenTemplate;
  GameObject* screen = nullptr;
};

TEST_F(PresentationTest, ViewsShowAndHideWithCanvasGroupAndRaycasters) {
  auto p = Make("P");
  MainView* main = nullptr;
  p->addViews = [&](Presenter& self) { main = self.AddView<MainView>("default", true); };
  // Runs the callback above before it returns, so main is set on the next line.
  scene->AddViewPresenter(p, "default");
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->gameObject()->activeSelf()) << "a view starts hidden";
  auto* popupRaycaster = Child("Main/Popup")->GetComponent<engine::GraphicRaycaster>();
  // Switched off beforehand, so that finding it enabled later proves that Show reached the
  // raycasters of children.
  popupRaycaster->SetEnabled(false);
  int showings = 0;
  main->OnShowing.Add([&] {
    ++showings;
    main->gameObject()->SetActive(false);  // the view is active again once shown
  });

  p->Show();
  auto* group = main->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "added on first use";
  EXPECT_TRUE(main->IsShowing());
  EXPECT_TRUE(main->gameObject()->activeSelf());
  EXPECT_EQ(group->alpha, 1.f);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(main->GetComponent<engine::GraphicRaycaster>()->enabled());
  EXPECT_TRUE(popupRaycaster->enabled()) << "inactive children's raycasters too";
  EXPECT_EQ(showings, 1);

  p->Hide();
  EXPECT_FALSE(main->IsShowing());
  EXPECT_FALSE(main->gameObject()->activeSelf());
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(main->GetComponent<engine::GraphicRaycaster>()->enabled());
  EXPECT_FALSE(popupRaycaster->enabled());
  EXPECT_EQ(main->ViewPresenter(), p.get());

  // IsShowing writes the canvas only.
  main->SetIsShowing(true);
  EXPECT_TRUE(main->IsShowing());
  EXPECT_FALSE(main->gameObject()->activeSelf());
}

TEST_F(PresentationTest, ViewLookupErrors) {
  auto p = Make("P");
  SideView* right = nullptr;
  BareView* bare = nullptr;
  p->addViews = [&](Presenter& self) {
    right = self.AddView<SideView>("right", false);  // on an inactive object
    // The id differs from the first call, yet the class is already taken: the existing view comes
    // back and an error is logged.
    EXPECT_EQ(self.AddView<SideView>("left", true), right) << "one view per class";
    EXPECT_EQ(self.AddView<MainView>("nowhere", true), nullptr);
    bare = self.AddView<BareView>("default", true);
  };
  scene->AddViewPresenter(p, "default");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->gameObject()->name(), "SideRight");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Duppicated view SideView"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "View does not exist MainView"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Canvas not found on view BareView"));

  // A view without a canvas neither shows nor hides.
  p->Show();
  EXPECT_FALSE(bare->gameObject()->activeSelf());
  EXPECT_EQ(bare->GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_FALSE(right->gameObject()->activeSelf()) << "not a starting view";
}

TEST_F(PresentationTest, ShowHideExecuteExitOverViewsAndChildren) {
  auto parent = Make("Parent");
  auto starting = Make("Starting");
  auto other = Make("Other");
  auto grand = Make("Grand");
  // The tree is Parent with the children Starting and Other, and Grand below Starting. Other is
  // the one that is not shown with its parent.
  parent->children = {{starting, true}, {other, false}};
  starting->children = {{grand, true}};
  parent->addViews = [](Presenter& self) { self.AddView<MainView>("default", true); };
  grand->addViews = [](Presenter& self) { self.AddView<DeepView>("default", true); };
  scene->AddViewPresenter(parent, "default");
  // Depth first: a presenter adds its views, then its children, and a child's own branch is
  // finished before its sibling begins. Hence Grand comes before Other.
  EXPECT_EQ(TraceNames(),
            (std::vector<std::string>{"Parent AddViews", "Parent AddChildren", "Starting AddViews",
                                      "Starting AddChildren", "Grand AddViews", "Grand AddChildren",
                                      "Other AddViews", "Other AddChildren"}));
  EXPECT_EQ(starting->Parent(), parent.get());
  EXPECT_TRUE(starting->IsChildPresenter());
  EXPECT_FALSE(parent->IsChildPresenter());
  EXPECT_EQ(parent->Context(), Context());

  Trace().clear();
  parent->Show();
  parent->Show();  // once only
  // OnShow and OnShowing run from the parent down, while AfterAllChildrenShown and OnLocalizing
  // follow on the way back up, so the parent's come last.
  EXPECT_EQ(TraceNames(), (std::vector<std::string>{"Parent OnShow", "Parent OnShowing", "Starting OnShow",
                                                    "Starting OnShowing", "Grand OnShow", "Grand OnShowing",
                                                    "Grand AfterAllChildrenShown", "Grand OnLocalizing",
                                                    "Starting AfterAllChildrenShown", "Starting OnLocalizing",
                                                    "Parent AfterAllChildrenShown", "Parent OnLocalizing"}));
  EXPECT_TRUE(parent->GetView<MainView>(false)->IsShowing());
  EXPECT_FALSE(other->IsShowing());
  // Parent, Starting and Grand are showing and registered; Other is not. After the exit below the
  // count is back at 0.
  EXPECT_EQ(localization->registered, 3);

  scene->Execute();
  scene->Execute();
  EXPECT_EQ(parent->executes, 2);
  EXPECT_EQ(starting->executes, 2);
  EXPECT_EQ(grand->executes, 2);
  EXPECT_EQ(other->executes, 0) << "not showing";

  // A direct child's view is found, a grandchild's is not.
  EXPECT_EQ(starting->GetView<DeepView>(true), grand->GetView<DeepView>(false));
  log->Clear();
  EXPECT_EQ(parent->GetView<DeepView>(true), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "View does not exist DeepView"));
  OtherPresenter* missing = nullptr;
  EXPECT_FALSE(parent->TryGetChild(missing));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Child does not exist OtherPresenter"));
  Presenter* found = nullptr;
  EXPECT_TRUE(parent->TryGetChild(found));
  // Both children are of this type; the one added first is returned.
  EXPECT_EQ(found, starting.get());

  // Shown by hand, so that the exit also has to hide a child that was not a starting one.
  other->Show();
  Trace().clear();
  ControllerAt("MenuRoot")->Exit(false);  // hides what shows, then exits everything
  const std::vector<std::string> exit = {
      "MenuRoot Exit false", "presenter Exit",  "Parent OnHiding", "Starting OnHiding",  "Grand OnHiding",
      "Grand OnHide",        "Starting OnHide", "Other OnHiding",  "Other OnHide",       "Parent OnHide",
      "Grand OnExit",        "Grand OnExiting", "Starting OnExit", "Starting OnExiting", "Other OnExit",
      "Other OnExiting",     "Parent OnExit",   "Parent OnExiting"};
  // OnHiding is raised before going into the children and OnHide runs after them, so Parent opens
  // and closes the hiding part. Exiting starts at the deepest child and ends with Parent, each
  // with its hook and event side by side.
  EXPECT_EQ(TraceNames(), exit);
  EXPECT_EQ(localization->registered, 0);
  EXPECT_FALSE(parent->GetView<MainView>(false)->IsShowing());

  Trace().clear();
  parent->Hide();
  EXPECT_TRUE(TraceNames().empty()) << "hiding what does not show runs nothing";
}

TEST_F(PresentationTest, PresentersFoundByTypeAndId) {
  // All three are of one class, so the id alone separates them.
  auto first = Make("First");
  auto second = Make("Second");
  auto duplicate = Make("Duplicate");
  scene->AddViewPresenter(first, "default");
  scene->AddViewPresenter(second, "extra");
  scene->AddViewPresenter(duplicate, "default");
  EXPECT_TRUE(
      log->Contains(LogLevel::Error,
                    "Duplicate adding view presenter scene_test::(anonymous namespace)::Presenter default"))
      << "full name and id";
  EXPECT_FALSE(duplicate->Initialized()) << "the first stays; the second is not initialised";
  EXPECT_EQ(scene->Presenters().size(), 2u);

  EXPECT_EQ(scene->GetViewPresenter<Presenter>("default"), first.get());
  EXPECT_EQ(scene->GetViewPresenter<Presenter>("extra"), second.get());
  EXPECT_EQ(scene->GetViewPresenter(typeid(Presenter), "extra"), second.get());
  EXPECT_TRUE(scene->HasViewPresenter<Presenter>("extra"));
  EXPECT_FALSE(scene->HasViewPresenter<Presenter>("nope"));
  // A known type with an unknown id throws, while an unknown type, below, logs an error and gives
  // null.
  EXPECT_THROW(scene->GetViewPresenter<Presenter>("nope"), std::out_of_range);

  log->Clear();
  EXPECT_EQ(scene->GetViewPresenter<OtherPresenter>("default"), nullptr);
  EXPECT_EQ(scene->GetViewPresenter(typeid(OtherPresenter), "default"), nullptr);
  // One line per failed lookup: the templated call names the type alone, the one taking a
  // type_info adds the id.
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_TRUE(log->lines[0].text.ends_with("::OtherPresenter")) << log->lines[0].text;
  EXPECT_TRUE(log->lines[1].text.ends_with("::OtherPresenter default")) << log->lines[1].text;
  // A search from the end limited to position 0 succeeds just when the text starts with this
  // prefix.
  EXPECT_EQ(log->lines[0].text.rfind("View presenter type not found ", 0), 0u);

  // Removing either drops the class from the lookup and only that one from the list.
  scene->RemoveViewPresenter(second.get());
  // The first presenter stays in the list, but its type can no longer be looked up, although
  // another one was removed.
  EXPECT_FALSE(scene->HasViewPresenter<Presenter>("default"));
  ASSERT_EQ(scene->Presenters().size(), 1u);
  EXPECT_EQ(scene->Presenters()[0], first);
}

TEST_F(PresentationTest, AddViewDynamicAndAsyncLoaderFillTheirRectangle) {
  std::string error;
  auto panel = engine::Assets::LoadNow<GameObject>("views/Panel", error);
  ASSERT_NE(panel, nullptr) << error;
  // Anchors in opposite corners with zero offsets make a rectangle as large as its parent at any
  // size. A fatal assertion in here leaves the lambda, not the test.
  auto checkFills = [](engine::Transform* view, engine::Transform* parent) {
    auto* rect = dynamic_cast<engine::RectTransform*>(view);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(view->parent(), parent);
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.f, 0.f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1.f, 1.f));
    EXPECT_EQ(rect->pivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->offsetMin(), engine::Vector2(0.f, 0.f));
    EXPECT_EQ(rect->offsetMax(), engine::Vector2(0.f, 0.f));
    EXPECT_EQ(view->localScale(), engine::Vector3(1.f, 1.f, 1.f));
  };
  engine::Transform* added = scene->AddViewDynamic(panel.get());
  checkFills(added, scene->transform());
  EXPECT_EQ(added->GetSiblingIndex(), 0) << "behind its siblings";

  auto* loader = Child("Inner")->AddComponent<framework::AsyncViewLoader>();
  loader->viewAssetReference = "views/Panel";
  engine::AssetStatus status = engine::AssetStatus::None;
  GameObject* loaded = nullptr;
  // Set once and called for both loads, the good one and the failing one.
  loader->SetLoadAction([&](engine::AssetStatus s, GameObject* view) {
    status = s;
    loaded = view;
  });
  loader->Load();
  ASSERT_TRUE(StepUntil([&] { return status != engine::AssetStatus::None; }, 10));
  EXPECT_EQ(status, engine::AssetStatus::Succeeded);
  EXPECT_TRUE(loader->IsLoaded());
  ASSERT_NE(loaded, nullptr);
  checkFills(loaded->transform(), loader->transform());
  loader->Unload();
  EXPECT_FALSE(loader->IsLoaded());

  loader->viewAssetReference = "views/Nowhere";
  // Reset so that the wait below cannot end on the result of the first load.
  status = engine::AssetStatus::None;
  loader->Load();
  ASSERT_TRUE(StepUntil([&] { return status != engine::AssetStatus::None; }, 10));
  EXPECT_EQ(status, engine::AssetStatus::Failed);
  // Held the first view until now, so null shows that the failed load called the action without an
  // object.
  EXPECT_EQ(loaded, nullptr);
  EXPECT_FALSE(loader->IsLoaded());
}

// At 60 frames a second, 0.2 s is reached after 12 frames; the step counts below are chosen around
// that number.
TEST_F(PresentationTest, HoldTriggerRaisesHoldOncePerFrameFromTwoTenthsOfASecond) {
  auto* trigger = Child("Main")->AddComponent<framework::HoldEventTrigger>();
  Child("Main")->SetActive(true);
  std::vector<std::string> events;
  trigger->OnDown().AddListener([&] { events.push_back("down"); });
  trigger->OnHold().AddListener(
      [&] { events.push_back("hold " + std::to_string(engine::Time::frameCount())); });
  trigger->OnUnhold().AddListener([&] { events.push_back("unhold"); });
  engine::PointerEventData data;

  trigger->OnPointerDown(data);
  Step(5);  // 0.083 s
  trigger->OnPointerUp(data);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "unhold"}));

  events.clear();
  trigger->OnPointerDown(data);
  const int down = engine::Time::frameCount();
  // Ten frames are 0.167 s, still too short; seven more make 17 frames, or 0.283 s.
  Step(10);
  EXPECT_FALSE(trigger->IsHolding());
  Step(7);
  EXPECT_TRUE(trigger->IsHolding());
  trigger->OnPointerExit(data);
  ASSERT_FALSE(events.empty());
  // Entry 0 is the press, so entry 1 is the first hold; skipping the five characters of "hold "
  // leaves its frame number.
  const int firstHold = std::stoi(events[1].substr(5));
  EXPECT_NEAR(firstHold - down, 12, 1);  // the frame in which 0.2 s is reached
  // Two entries for press and release plus one per frame from the first hold to frame down + 17.
  // With the first hold at down + 12 that is 2 + 17 - 12 + 1 = 8.
  EXPECT_EQ(events.size(), static_cast<size_t>(2 + down + 17 - firstHold + 1));
  EXPECT_EQ(events.back(), "unhold");
  EXPECT_FALSE(trigger->IsHolding());

  // Leaving the element raises the release even without a press.
  events.clear();
  trigger->OnPointerExit(data);
  EXPECT_EQ(events, std::vector<std::string>{"unhold"});
}

// Listeners added while shown are heard while shown only: not after Hide, once again after a
// second Show, and never once the presenter is gone.
TEST_F(PresentationTest, WhatAShownPresenterListensToEndsWhenItHides) {
  // Declared before the presenter, which keeps a reference to it, so that it is destroyed after
  // the presenter.
  framework::AsyncMessageBus bus;
  auto presenter = std::make_shared<ListeningPresenter>(scene, screen->transform(), bus);
  scene->AddViewPresenter(presenter, "listening");
  // Sends over both routes at once: the messenger by name and the bus by record type. One call can
  // therefore raise each counter by one at most.
  auto hear = [&bus] {
    framework::Messenger::Broadcast(framework::MessageNames::Hint);
    bus.PublishAsync(Ping{}).Forget();
  };
  hear();
  EXPECT_EQ(presenter->hints + presenter->pings, 0) << "not shown yet";

  presenter->Show();
  hear();
  EXPECT_EQ(presenter->hints, 1);
  EXPECT_EQ(presenter->pings, 1);

  presenter->Hide();
  hear();
  EXPECT_EQ(presenter->hints, 1) << "hidden";
  EXPECT_EQ(presenter->pings, 1) << "hidden";

  presenter->Show();
  hear();
  // Had the first show's listeners survived the hide, this call would have reached two of them and
  // the count would be 3.
  EXPECT_EQ(presenter->hints, 2) << "heard once per show, not once per show so far";
  EXPECT_EQ(presenter->pings, 2);

  // Gone while shown: its listeners go with it.
  scene->RemoveViewPresenter(presenter.get());
  // The scene gave up its share on the line above and this drops the test's own, so the presenter
  // is destroyed without a call to Hide.
  presenter.reset();
  hear();
  EXPECT_EQ(framework::Messenger::ListenerCount("hint"), 0);
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0);
}

}  // namespace
}  // namespace scene_test
