/*
 * Tests the map from its data up to its screen: sharing the levels out into worlds, filling one
 * world's cell, and showing, leaving and finishing the map. The repository and cell tests work on
 * generated levels and hand-built widgets. The screen tests boot the game's context and give a
 * MapViewPresenter a view to drive. Recording fakes for loading, saving and audio let the tests
 * check which calls were made and in which order. Boot has to come before MakeMap, because the
 * presenter takes its game data and level repository from the context.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_effects.h"
#include "framework/testing/recording_services.h"
#include "game/catalogue/level_repository.h"
#include "screens/core/screen_views.h"
#include "screens/map/map_repository.h"
#include "screens/map/map_view_presenter.h"
#include "screens/map/map_views.h"
#include "screens/select_level/select_level_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

using game::LevelState;
using game::SheetMapConfig;

// Levels "L1".."Ln" with orders 1..n.
class ListedLevels : public game::BaseLevelRepository {
 public:
  explicit ListedLevels(int count) {
    for (int i = 1; i <= count; ++i)
      levels_.push_back(std::make_shared<game::LevelRuntime>(
          "L" + std::to_string(i), "New_00" + std::to_string(i), i, "", "", "", 60, false));
  }
};

// Answers every load with nothing and keeps the addresses asked for.
class RecordingLoader : public framework::IAssetLoader {
 public:
  std::vector<std::string> addresses;
  void Dispose() override {}

 protected:
  engine::Task<std::shared_ptr<void>> LoadAny(const framework::AssetRequestKind&, std::string address,
                                              engine::CancellationToken) override {
    // The address is noted before an already finished task is returned, so the list keeps the
    // order of the requests and a caller has no load to wait for.
    addresses.push_back(address);
    return engine::Task<std::shared_ptr<void>>::FromResult(nullptr);
  }
};

// The part of a map that the sharing tests compare. The defaulted equality lets EXPECT_EQ compare
// whole lists of worlds at once.
struct World {
  std::string id;
  int order;
  int levels;
  bool operator==(const World&) const = default;
};
// GoogleTest picks this operator up to print readable worlds when a comparison fails.
std::ostream& operator<<(std::ostream& os, const World& w) {
  return os << "{" << w.id << ", " << w.order << ", " << w.levels << "}";
}

// Reduces each map to its id, order and number of levels. Which levels a world holds is left to
// the lookup test.
std::vector<World> Worlds(const screens::MapRepository& repository) {
  std::vector<World> out;
  for (const screens::MapRuntime& map : repository.GetAll())
    out.push_back({map.Id, map.Order, static_cast<int>(map.LevelIds.size())});
  return out;
}

using MapRepositoryTest = engine::testing::WorldTest;

// Each world takes up to its configuration's Capacity, and after the last configuration the first
// one comes again. Nine levels with capacities 2 and 4 give worlds of 2, 4, 2 and 1. The order
// keeps counting through the rounds while the ids repeat.
TEST_F(MapRepositoryTest, WorldsTakeTheLevelsInTurnsGoingRoundTheConfigurations) {
  struct Case {
    const char* what;
    int levels;
    std::vector<SheetMapConfig> configs;
    std::vector<World> worlds;
    // Part of the expected error message. An empty text demands that no error at all was logged.
    const char* error;  // "" when none
  };
  const std::vector<Case> cases = {
      {"one configuration repeats",
       7,
       {{"Forest", "bg_f", "st_f", 3}},
       {{"Forest", 0, 3}, {"Forest", 1, 3}, {"Forest", 2, 1}},
       ""},
      {"two capacities alternate",
       9,
       {{"A", "", "", 2}, {"B", "", "", 4}},
       {{"A", 0, 2}, {"B", 1, 4}, {"A", 2, 2}, {"B", 3, 1}},
       ""},
      {"the levels end inside a round",
       3,
       {{"A", "", "", 2}, {"B", "", "", 4}, {"C", "", "", 1}},
       {{"A", 0, 2}, {"B", 1, 1}},
       ""},
      {"no levels, no configuration", 0, {}, {}, ""},
      {"no configuration", 4, {}, {}, "no map configuration for 4 levels"},
      {"no capacity above 0",
       4,
       {{"A", "", "", 0}, {"B", "", "", 0}},
       {},
       "no map configuration has a Capacity above 0"},
  };
  for (const Case& c : cases) {
    // The cases share one log, so an error left from an earlier case would otherwise count for
    // this one.
    log->Clear();
    ListedLevels levels(c.levels);
    screens::MapRepository repository(levels.GetAll(), c.configs);
    EXPECT_EQ(Worlds(repository), c.worlds) << c.what;
    EXPECT_EQ(repository.MapNumber(), static_cast<int>(c.worlds.size())) << c.what;
    if (*c.error == '\0')
      EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << c.what;
    else
      EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error)) << c.what;
  }
}

TEST_F(MapRepositoryTest, LookupsFindTheFirstWorldAndTheLevelsPlaceInIt) {
  ListedLevels levels(7);
  screens::MapRepository repository(levels.GetAll(), {{"A", "bg_a", "st_a", 2}, {"B", "bg_b", "", 3}});
  // A: L1 L2 | B: L3 L4 L5 | A: L6 L7
  ASSERT_NE(repository.Get("A"), nullptr);
  // Two worlds carry the id "A", with orders 0 and 2, and Get returns the first of them.
  EXPECT_EQ(repository.Get("A")->Order, 0);
  EXPECT_EQ(repository.Get("B")->BackgroundKey, "bg_b");
  EXPECT_EQ(repository.Get("C"), nullptr);
  // Going by level id tells repeated worlds apart: L7 lies in the second "A", which has order 2.
  EXPECT_EQ(repository.GetMapByLevelId("L7")->Order, 2);
  EXPECT_EQ(repository.GetMapByLevelId("L9"), nullptr);
  // Places count from 0 inside the world, so L5, the third level of B after L3 and L4, has place
  // 2. An unknown level also gives 0, the same as a first place; only GetMapByLevelId tells the
  // two apart, by returning null.
  EXPECT_EQ(repository.GetLevelOrderInMap("L1"), 0);
  EXPECT_EQ(repository.GetLevelOrderInMap("L5"), 2);
  EXPECT_EQ(repository.GetLevelOrderInMap("L7"), 1);
  EXPECT_EQ(repository.GetLevelOrderInMap("L9"), 0);
}

// A world cell of four level buttons, two end clouds and its pictures.
class WorldCellTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::GameObject* go = engine::GameObject::CreateUI("World");
    cell = go->AddComponent<screens::WorldCellView>();
    cell->bgImage = Child(go, "Bg")->AddComponent<engine::Image>();
    cell->statueImage = Child(go, "Statue")->AddComponent<engine::Image>();
    // The order in which the buttons are added matters, since the tests expect the world's first
    // level on button 0, the second on button 1 and so on.
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* button = Child(go, "Level" + std::to_string(i));
      auto* view = button->AddComponent<screens::LevelView>();
      view->levelStateImage = button->AddComponent<engine::Image>();
      view->levelOrderText = Child(button, "Order")->AddComponent<engine::Text>();
      cell->levelViews.emplace_back(view);
    }
    for (int i = 0; i < 2; ++i)
      cell->endClouds.emplace_back(Child(go, "Cloud" + std::to_string(i))->transform());
  }

  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* child = engine::GameObject::CreateUI(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
  }
  // True only when both clouds are active; a single active one gives false.
  bool CloudsShown() const {
    return cell->endClouds[0]->gameObject()->activeSelf() && cell->endClouds[1]->gameObject()->activeSelf();
  }

  screens::WorldCellView* cell = nullptr;
  ListedLevels levels{7};
  RecordingLoader loader;
};

TEST_F(WorldCellTest, ButtonsPastTheWorldsLevelsAreNumberedAfterTheLastLevelOfTheGame) {
  // The world has order 2, no statue key and two levels for the cell's four buttons. The last
  // value, true, asks for the end clouds.
  engine::Task<> filled = cell->SetData({2, "", "bg_forest", {"L5", "L6"}, true}, &loader, &levels);
  Step();
  EXPECT_TRUE(filled.IsCompletedSuccessfully());
  EXPECT_TRUE(CloudsShown());
  struct Expected {
    std::string id;
    int order;
    std::string text;
    LevelState state;
  };
  // The two buttons without a level have an empty id and the state Development, but their numbers
  // run on from 6 to 7 and 8.
  const std::vector<Expected> expected = {{"L5", 5, "5", LevelState::Lock},
                                          {"L6", 6, "6", LevelState::Lock},
                                          {"", 7, "7", LevelState::Development},
                                          {"", 8, "8", LevelState::Development}};
  for (size_t i = 0; i < expected.size(); ++i) {
    screens::LevelView* view = cell->levelViews[i].get();
    EXPECT_EQ(view->LevelId(), expected[i].id) << i;
    EXPECT_EQ(view->LevelOrder(), expected[i].order) << i;
    EXPECT_EQ(view->levelOrderText->text(), expected[i].text) << i;
    EXPECT_EQ(view->State(), expected[i].state) << i;
    EXPECT_EQ(view->WorldOrder(), 2) << i;
  }
  // GetLevelView searches by level order, not by button index: 6 finds the second button, and 3
  // finds none because that level is not in this world.
  EXPECT_EQ(cell->GetLevelView(6), cell->levelViews[1].get());
  EXPECT_EQ(cell->GetLevelView(3), nullptr);
  EXPECT_EQ(cell->Data().BackgroundKey, "bg_forest");
  EXPECT_EQ(loader.addresses, (std::vector<std::string>{"bg_forest"}));  // no statue key, no load

  // Filling the same cell again must replace what the first call left behind: the fourth button
  // turns from a placeholder into L4 and the clouds go away. The loader's list is not cleared, so
  // the first background still heads it, followed by the new background and then the statue.
  filled = cell->SetData({0, "statue_a", "bg_a", {"L1", "L2", "L3", "L4"}, false}, &loader, &levels);
  Step();
  EXPECT_FALSE(CloudsShown());
  EXPECT_EQ(cell->levelViews[3]->LevelId(), "L4");
  EXPECT_EQ(loader.addresses, (std::vector<std::string>{"bg_forest", "bg_a", "statue_a"}));
}

TEST_F(WorldCellTest, ALevelButtonShowsTheSpriteOfItsState) {
  screens::LevelView* view = cell->levelViews[0].get();
  auto sprite = [](const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->SetName(name);
    return engine::AssetRef<engine::Sprite>(name, s);
  };
  view->lockSprite = sprite("lock");
  view->completeSprite = sprite("complete");
  view->skipSprite = sprite("skip");
  struct Case {
    LevelState state;
    const char* shown;  // after "skip" was shown
  };
  for (const Case& c : std::vector<Case>{{LevelState::Lock, "lock"},
                                         {LevelState::Unlock, "complete"},
                                         {LevelState::Playing, "skip"},
                                         {LevelState::Select, "skip"},
                                         {LevelState::Development, "skip"}}) {
    // Playing puts "skip" up first, so every case starts from the same sprite and does not depend
    // on the case before it.
    view->SetState(LevelState::Playing);
    view->SetState(c.state);
    EXPECT_EQ(view->levelStateImage->sprite()->name(), c.shown) << static_cast<int>(c.state);
  }
}

// The map's view on a canvas below a root of its own, with a backdrop and two finish particles.
class MapScreenTest : public ScreenTest {
 protected:
  // Builds the view below the root before the presenter is made. The presenter is given only the
  // root, and after Inititalize its View() is the component placed here.
  void MakeMap() {
    engine::GameObject* root = engine::GameObject::CreateUI("MapRoot");
    engine::GameObject* go = engine::GameObject::CreateUI("MapView");
    go->transform()->SetParent(root->transform(), false);
    go->AddComponent<engine::Canvas>();
    go->AddComponent<engine::GraphicRaycaster>();
    view = go->AddComponent<screens::MapView>();
    view->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    view->bgFade = Child(go, "Fade")->AddComponent<engine::Image>();
    view->homeBtn = Child(go, "Home")->AddComponent<engine::Button>();
    for (int i = 0; i < 2; ++i)
      view->uiParticleWin.emplace_back(Child(go, "Win")->AddComponent<engine::UiParticleEffect>());
    map = std::make_shared<screens::MapViewPresenter>(Presenter(), root->transform(), Context()->GameData(),
                                                      Context()->LevelRepository(), nullptr, nullptr,
                                                      ads.get(), &save, &audio);
    map->Inititalize();
  }
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* child = engine::GameObject::CreateUI(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
  }
  float FadeAlpha() const { return view->bgFade->color().a; }

  // Notes each save with the progress it saved and whether level select was up.
  class RecordingSave final : public framework::ISaveManager {
   public:
    // Called inside Save, so it captures the state at the moment of saving, not the one at the end
    // of the test.
    std::function<std::string()> note;
    std::vector<std::string> saves;
    void SetDisableAsync(bool) override {}
    bool DisableAsync() const override { return false; }
    bool NeedRecoverFromCorruptedSave() override { return false; }
    void AddSaveLoadStrategy(std::shared_ptr<framework::IGameSaver>,
                             std::shared_ptr<framework::IGameLoader>) override {}
    void Save() override { saves.push_back(note ? note() : ""); }
    // Counts as a save too and calls back before returning, so a caller that waits for the
    // callback goes on at once.
    void SaveAsync(std::function<void()> onComplete) override {
      Save();
      if (onComplete) onComplete();
    }
    void Load() override {}
    void LoadAsync(std::function<void()> onComplete) override {
      if (onComplete) onComplete();
    }
    std::shared_ptr<framework::IGameSaver> GetSaver(int) override { return nullptr; }
    std::shared_ptr<framework::IGameLoader> GetLoader(int) override { return nullptr; }
    std::string GetRawFileContent() override { return ""; }
    void ParseRootToSaveFile(const framework::ISaveRoot&, int) override {}
  };

  // The presenter keeps pointers to save and audio. Members are destroyed in reverse order, so
  // declaring map after them lets it go first.
  RecordingSave save;
  framework::testing::RecordingAudio audio;
  screens::MapView* view = nullptr;
  std::shared_ptr<screens::MapViewPresenter> map;
};

TEST_F(MapScreenTest, ShowingFadesTheBackdropOutAndHidesTheBannerHidingFadesItBack) {
  Boot();
  MakeMap();
  ASSERT_EQ(map->View(), view);
  // Drops the banner calls made so far, leaving only those that Show makes.
  ads->bannerCalls.clear();
  map->Show();
  EXPECT_EQ(ads->bannerCalls, (Log{"Hide()"}));
  EXPECT_FLOAT_EQ(view->canvasGroup->alpha, 1.f);
  EXPECT_TRUE(view->canvasGroup->interactable);
  EXPECT_FLOAT_EQ(FadeAlpha(), 1.f);
  // At 60 frames a second, 30 frames are half of the one-second fade. The 31 frames further down
  // bring the total to 61, one past its end.
  Step(30);
  EXPECT_NEAR(FadeAlpha(), 0.5f, 0.02f);  // linear over 1 s
  Step(31);
  EXPECT_FLOAT_EQ(FadeAlpha(), 0.f);

  // Hiding turns the canvas group off at once, while the backdrop is still clear and only fades
  // back in over the next frames.
  map->Hide();
  EXPECT_FLOAT_EQ(view->canvasGroup->alpha, 0.f);
  EXPECT_FALSE(view->canvasGroup->interactable);
  EXPECT_FLOAT_EQ(FadeAlpha(), 0.f);
  // The fade needs three frames at 60 a second; the fourth is a margin.
  Step(4);  // 0.05 s
  EXPECT_FLOAT_EQ(FadeAlpha(), 1.f);
}

TEST_F(MapScreenTest, HomeGoesBackToLevelSelect) {
  Boot();
  MakeMap();
  auto* select = Screen<screens::SelectLevelPresenter>();
  ASSERT_NE(select, nullptr);
  // Hidden first, so that its showing at the end can be put down to the home click.
  select->Hide();
  map->Show();
  // Raises the view's own event; the shipped template's test goes in through the button instead.
  view->OnHomeClick.Invoke();
  EXPECT_EQ(audio.played, (std::vector<std::string>{"SFX_Click"}));
  EXPECT_FALSE(map->IsShowing());
  EXPECT_TRUE(select->IsShowing());
}

TEST_F(MapScreenTest, AFinishedWorldCelebratesForThreeAndAHalfSecondsThenOpensTheNextLevelAndSaves) {
  Boot();
  MakeMap();
  auto* select = Screen<screens::SelectLevelPresenter>();
  select->Hide();
  map->Show();
  game::GameData* data = Context()->GameData();
  // Progress is compared with this starting value, so the test does not depend on how many levels
  // the booted game data already counts as completed.
  const int before = data->GetLastCompletedLevelOrder();
  save.note = [&] {
    return std::to_string(data->GetLastCompletedLevelOrder() - before) +
           (select->IsShowing() ? " home" : " map");
  };

  // The handler runs up to its wait before it returns, so the particles have started before any
  // frame is stepped.
  engine::Task<> finish = map->MapFinishHandler();
  for (const auto& effect : view->uiParticleWin) EXPECT_EQ(effect->playCount(), 1);
  // The wait of 3.5 s is 210 frames at 60 a second. One frame short of that, neither the progress
  // nor the save may have happened.
  Step(209);  // just under 3.5 s of game time
  EXPECT_FALSE(finish.IsCompleted());
  EXPECT_EQ(data->GetLastCompletedLevelOrder(), before);
  EXPECT_TRUE(save.saves.empty());
  // Allows up to three more frames for the wait to end and the rest of the handler to run.
  ASSERT_TRUE(StepUntil([&] { return finish.IsCompleted(); }, 3));
  EXPECT_TRUE(finish.IsCompletedSuccessfully());
  EXPECT_EQ(data->GetLastCompletedLevelOrder(), before + 1);
  // "1 home" proves the order of the steps: when the only save ran, one more level was completed
  // and level select was already up. Saving any earlier would store the old progress or note
  // "map".
  EXPECT_EQ(save.saves, (std::vector<std::string>{"1 home"}));
  EXPECT_FALSE(map->IsShowing());
  // Finishing a world plays the same click as going home, and plays it once.
  EXPECT_EQ(audio.played, (std::vector<std::string>{"SFX_Click"}));
}

// The shipped template: its list shows the worlds' cells and its Home button goes home.
TEST_F(MapScreenTest, TheShippedTemplateListsTheWorldsAndGoesHome) {
  Boot();
  engine::GameObject* root = engine::GameObject::CreateUI("MapRoot");
  engine::GameObject* placed =
      screens::PlaceView(root->transform(), "screens/MapView", screens::ScreenLayer::FullScreen);
  ASSERT_NE(placed, nullptr);
  map = std::make_shared<screens::MapViewPresenter>(Presenter(), root->transform(), Context()->GameData(),
                                                    Context()->LevelRepository(), nullptr, nullptr, ads.get(),
                                                    &save, &audio);
  map->Inititalize();
  ASSERT_NE(map->View(), nullptr);
  auto* builder = placed->GetComponentInChildren<screens::MapVisualBuilder>(true);
  ASSERT_NE(builder, nullptr);
  RecordingLoader loader;
  // The builder gets the recording loader before LoadData, so the addresses its cells ask for can
  // be read below.
  builder->Init(&loader, Context()->LevelRepository());
  map->Show();
  Step();

  game::ILevelRepository* levels = Context()->LevelRepository();
  // The test takes its two level ids from the booted repository, so it has to stop here if there
  // are fewer.
  ASSERT_GE(levels->LevelNumber(), 2);
  const std::string first = levels->GetAll()[0]->Id(), second = levels->GetAll()[1]->Id();
  // The first world fills two buttons, which leaves the third as a placeholder in state
  // Development. The second world has no levels at all.
  builder->LoadData({{0, "", "bg_0", {first, second}, false}, {1, "", "bg_1", {}, true}});
  Step();
  screens::WorldCellView* cell = builder->GetCellView(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->levelViews[0]->LevelId(), first);
  EXPECT_EQ(cell->levelViews[1]->levelOrderText->text(), std::to_string(levels->GetAll()[1]->Order()));
  EXPECT_EQ(cell->levelViews[2]->State(), game::LevelState::Development);
  ASSERT_FALSE(loader.addresses.empty());
  // Only the first address is compared, because the second world's cell may ask for its picture as
  // well.
  EXPECT_EQ(loader.addresses.front(), "bg_0");

  auto* select = Screen<screens::SelectLevelPresenter>();
  select->Hide();
  // The click starts at the template's own button, so this also covers the link from the button to
  // the view's home event.
  map->View()->homeBtn->onClick.Invoke();
  EXPECT_FALSE(map->IsShowing());
  EXPECT_TRUE(select->IsShowing());
}

}  // namespace
}  // namespace screens_test
