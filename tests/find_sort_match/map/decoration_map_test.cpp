/*
 * Checks how a map turns a list of finished level ids into a background, item looks and button
 * icons, and how it plays the change for a newly finished item, pans, zooms and scales. Maps come
 * either from the garden content or from components put together in code. A loader takes its ids
 * before it first shows them some frames later, so the tests hand over the list, step a few frames
 * and then read animations or sprites. Transitions are timed in frames, and broken set-ups are
 * judged by the number of logged errors.
 */
#include "find_sort_match/map/decoration_map.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/runtime/time.h"
#include "framework/messaging/messenger.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::AssetRef;
using engine::Sprite;
using find_sort_match::DecorItem;
using find_sort_match::DecorItemSprite;
using find_sort_match::MapGesture;
using find_sort_match::MapLoader;
using find_sort_match::MapScaler;
using find_sort_match::PremiumLevelButton;
using find_sort_match::SpriteMapLoader;

using Ids = std::vector<std::string>;

// The garden map of content/test/map: the background skeleton's animations are, in order, "idle"
// (its look in the scene), "sparse", "full", "half"; items Fountain (Garden_02, with a smoke point)
// and Bench (Garden_04, without) on track 1; buttons Level1..Level4 (Garden_01..04, orders
// 101..104); a camera tagged "MapCamera" of size 5; the map's frame is 10 units high.
class MapTest : public PremiumTest {
 protected:
  // Makes a new copy on each call. A failed load is recorded but does not stop the test, so
  // callers must check for null with an ASSERT.
  GameObject* LoadMap() {
    std::string error;
    auto map = engine::Assets::LoadNow<GameObject>("test/map/garden_map", error);
    EXPECT_TRUE(map) << error;
    if (!map) return nullptr;
    return engine::Object::Instantiate(map.get());
  }
  // The path is relative to the map's root and has to exist, since the chained calls check nothing
  // on the way.
  template <typename T>
  static T* Find(GameObject* map, const std::string& path) {
    return map->transform()->Find(path)->gameObject()->GetComponent<T>();
  }
  // An idle track gives an empty string, so callers can compare names without testing for a
  // missing entry.
  static std::string Playing(engine::BaseSkeletonAnimation* anim, int track) {
    auto entry = anim->state()->GetCurrent(track);
    return entry ? entry->animationName() : "";
  }
  static std::string IconOf(PremiumLevelButton* button) {
    return button->buttonIcon->sprite() == button->buttonSprites[1].get() ? "done" : "todo";
  }
  // Sprites are compared by pointer in these tests, so each state needs an object of its own.
  static std::shared_ptr<Sprite> Square(const std::string& name) {
    return Sprite::Create(name, {8.f, 8.f}, engine::Rect(0.f, 0.f, 8.f, 8.f));
  }
};

TEST_F(MapTest, TheSkeletonMapShowsHowMuchOfItIsDone) {
  struct Case {
    const char* what;
    Ids ids;
    const char* background;
    Ids levels;  // what the loader keeps
    const char* fountain;
    const char* bench;
    const char* icons;  // Level1..Level4, d done, t todo
  };
  // The background follows the number of kept ids over the four buttons: 2 of 4 is "half", 4 of 4
  // is "full", while 0, 1 or 5 of 4 leave "idle". Other_03 is dropped before counting. Items and
  // icons go by their own id instead, so Garden_01 given twice makes half a map but marks a single
  // button.
  const Case cases[] = {
      {"half of it",
       {"Garden_01", "Other_03", "Garden_02"},
       "half",
       {"Garden_01", "Garden_02"},
       "action3",
       "action1",
       "ddtt"},
      {"all of it",
       {"Garden_04", "Garden_03", "Garden_02", "Garden_01"},
       "full",
       {"Garden_04", "Garden_03", "Garden_02", "Garden_01"},
       "action3",
       "action3",
       "dddd"},
      {"a quarter", {"Garden_04"}, "idle", {"Garden_04"}, "action1", "action3", "tttd"},
      {"none", {}, "idle", {}, "action1", "action1", "tttt"},
      {"a repeat counts twice",
       {"Garden_01", "Garden_01"},
       "half",
       {"Garden_01", "Garden_01"},
       "action1",
       "action1",
       "dttt"},
      {"more ids than buttons is no ratio of one",
       {"Garden_01", "Garden_01", "Garden_02", "Garden_03", "Garden_04"},
       "idle",
       {"Garden_01", "Garden_01", "Garden_02", "Garden_03", "Garden_04"},
       "action3",
       "action3",
       "dddd"},
  };
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* map = LoadMap();
    ASSERT_NE(map, nullptr);
    auto* loader = map->GetComponent<MapLoader>();
    // The owner knows the map by its interface, and may hand the ids over in parts.
    auto* owner = map->GetComponent<find_sort_match::IMapLoader>();
    ASSERT_EQ(owner, loader);
    // No frame passes between the two calls, so an empty first list must not settle what the map
    // shows.
    owner->SetCompleteLevelList({});
    owner->SetCompleteLevelList(c.ids);
    EXPECT_EQ(loader->levels, c.levels);
    auto* fountain = Find<DecorItem>(map, "Map/Items/Fountain");
    auto* bench = Find<DecorItem>(map, "Map/Items/Bench");
    Step(6);
    // The order matters because the background is picked by position: half done takes the fourth
    // animation and all done the third.
    EXPECT_EQ(loader->bgActions, (Ids{"idle", "sparse", "full", "half"}));
    EXPECT_EQ(Playing(loader->bgAnim.get(), 0), c.background);
    EXPECT_EQ(Playing(fountain->spineAnim.get(), 1), c.fountain);
    EXPECT_EQ(Playing(bench->spineAnim.get(), 1), c.bench);
    EXPECT_TRUE(fountain->meshRenderer->enabled());
    EXPECT_TRUE(bench->meshRenderer->enabled());
    std::string icons;
    for (int i = 1; i <= 4; ++i)
      icons += IconOf(Find<PremiumLevelButton>(map, "Map/Buttons/Level" + std::to_string(i)))[0];
    EXPECT_EQ(icons, c.icons);
    // Ids given after the first frames change nothing that shows.
    loader->SetCompleteLevelList({"Garden_01", "Garden_02", "Garden_03", "Garden_04"});
    Step(6);
    EXPECT_EQ(Playing(loader->bgAnim.get(), 0), c.background);
    EXPECT_EQ(Playing(bench->spineAnim.get(), 1), c.bench);
    // The old map must be gone before the next case loads its own copy.
    engine::Object::Destroy(map);
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(MapTest, TheSpriteMapCountsOnlyItsOwnIdsButShowsEveryId) {
  auto half = Square("half"), full = Square("full"), todo = Square("todo"), done = Square("done");
  auto* loader = Add<SpriteMapLoader>("SpriteMap");
  loader->mapName = "Garden";
  loader->bg = Add<SpriteRenderer>("Background");
  // Half comes first and full second; this loader has no sprite for any other share.
  loader->bgSprites = {AssetRef<Sprite>("half", half), AssetRef<Sprite>("full", full)};
  // Bonus_01 has a button here and Garden_03 has none. The four buttons still set the total, so
  // Garden_01 to Garden_04 make 4 of 4, and Garden_01 with Bonus_01 only 1 of 4.
  for (const char* id : {"Garden_01", "Garden_02", "Bonus_01", "Garden_04"}) {
    auto* button = Add<PremiumLevelButton>(std::string("Button") + id);
    button->levelId = id;
    button->buttonIcon = button->gameObject()->AddComponent<engine::Image>();
    button->buttonSprites = {AssetRef<Sprite>("todo", todo), AssetRef<Sprite>("done", done)};
    button->button = button->gameObject()->AddComponent<engine::Button>();
    loader->buttons.push_back(button);
  }
  // The Bonus_01 item must turn to done when listed, even though its id adds nothing to the
  // background's share.
  for (const char* id : {"Garden_01", "Bonus_01"}) {
    auto* item = Add<DecorItemSprite>(std::string("Item") + id);
    item->itemId = id;
    item->spriteRenderer = item->gameObject()->AddComponent<SpriteRenderer>();
    item->sprites = {AssetRef<Sprite>("todo", todo), AssetRef<Sprite>("done", done)};
    loader->decorItems.push_back(item);
  }
  Wake();

  struct Case {
    const char* what;
    Ids ids;
    Sprite* background;
  };
  const Case cases[] = {{"two of this map's ids", {"Garden_01", "Garden_02"}, half.get()},
                        {"another map's id counts for nothing", {"Garden_01", "Bonus_01"}, nullptr},
                        {"all four", {"Garden_01", "Garden_02", "Garden_03", "Garden_04"}, full.get()},
                        {"one of four", {"Garden_02"}, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that a null result means the loader chose no background in this case, not that an
    // earlier one was left over.
    loader->bg->SetSprite(nullptr);
    loader->isLoaded = false;  // as a loader made again
    for (auto& b : loader->buttons) b->buttonIcon->SetSprite(todo);
    // If the lists were merged, Garden_03 would raise the first case from 2 of 4 to 3 of 4 and
    // lose its background.
    loader->SetCompleteLevelList({"Garden_03"});
    loader->SetCompleteLevelList(c.ids);  // replaces what was there
    EXPECT_EQ(loader->levels, c.ids);
    Step(6);
    EXPECT_EQ(loader->bg->sprite(), c.background);
    for (auto& entry : loader->decorItems) {
      const bool listed = std::find(c.ids.begin(), c.ids.end(), entry->itemId) != c.ids.end();
      EXPECT_EQ(entry->spriteRenderer->sprite(), listed ? done.get() : todo.get()) << entry->itemId;
    }
    for (auto& b : loader->buttons) {
      const bool listed = std::find(c.ids.begin(), c.ids.end(), b->levelId) != c.ids.end();
      EXPECT_EQ(b->buttonIcon->sprite(), listed ? done.get() : todo.get()) << b->levelId;
    }
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(MapTest, ANewlyDoneItemPlaysItsTransitionOnce) {
  struct Case {
    const char* what;
    Ids done;
    const char* item;
    bool smoke;
    int frames;  // from the item's reveal to its "action3"
    bool buttonsHidden;
  };
  // The smoke accounts for the difference in length: "action2" runs for 120 frames, and with smoke
  // it starts 120 frames after the reveal, giving 240. Without smoke it starts at about the
  // reveal, giving 120.
  const Case cases[] = {
      {"the last level of the map, with smoke",
       {"Garden_01", "Garden_03", "Garden_04", "Garden_02"},
       "Fountain",
       true,
       240,
       true},
      {"a level short of the map, without smoke", {"Garden_04"}, "Bench", false, 120, false},
  };
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* map = LoadMap();
    ASSERT_NE(map, nullptr);
    auto* loader = map->GetComponent<MapLoader>();
    auto* item = Find<DecorItem>(map, std::string("Map/Items/") + c.item);
    auto* smoke = Find<engine::SkeletonAnimation>(map, "Map/Smoke");
    // The list goes in before SetupTransition, which hides the buttons only if the map is complete
    // and the id belongs to an item.
    loader->SetCompleteLevelList(c.done);
    // An id of no item marks nothing, and hides nothing even on a complete map.
    loader->SetupTransition("Garden_09");
    EXPECT_TRUE(map->transform()->Find("Map/Buttons/Level1")->gameObject()->activeSelf());
    loader->SetupTransition(std::string(c.item) == "Fountain" ? "Garden_02" : "Garden_04");
    EXPECT_TRUE(item->HasNextTransition());
    // No frame has passed since the call, so SetupTransition itself must have switched the buttons
    // off.
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(map->transform()->Find("Map/Buttons/Level" + std::to_string(i))->gameObject()->activeSelf(),
                !c.buttonsHidden);

    // The item's mesh stays hidden until its reveal, which is the zero point for the frame counts
    // below.
    ASSERT_TRUE(StepUntil([&] { return item->meshRenderer->enabled(); }, 10));
    const int reveal = engine::Time::frameCount();
    // Minus one means not seen yet, so each moment is recorded only the first time.
    int smokeAt = -1, action2At = -1, action3At = -1;
    const std::string line2 = std::string("Start action 2: ") + c.item;
    const std::string line3 = std::string("Start action 3: ") + c.item;
    // The limit of 400 frames leaves room beyond the longest transition, 240, and ends the loop if
    // "action3" never comes.
    for (int frame = 0; frame < 400 && action3At < 0; ++frame) {
      if (smokeAt < 0 && Playing(smoke, 1) == "action1") {
        smokeAt = engine::Time::frameCount();
        const Vector3 at =
            map->transform()->Find(std::string("Map/Items/") + c.item + "/SmokeAt")->position();
        EXPECT_EQ(smoke->transform()->position(), at);
        EXPECT_FALSE(smoke->state()->GetCurrent(1)->loop);
      }
      if (action2At < 0 && Playing(item->spineAnim.get(), 1) == "action2") {
        action2At = engine::Time::frameCount();
        // The item logs its progress at error level, which is why this test looks for given lines
        // and does not expect zero problems.
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, line2));
        EXPECT_FALSE(log->Contains(line3));
      }
      // Finished items rest in "action3", so it counts as the end of the transition only once
      // "action2" has been seen.
      if (Playing(item->spineAnim.get(), 1) == "action3" && action2At >= 0)
        action3At = engine::Time::frameCount();
      Step();
    }
    EXPECT_FALSE(item->HasNextTransition());
    EXPECT_EQ(smokeAt >= 0, c.smoke);
    if (c.smoke) {
      EXPECT_EQ(smokeAt, reveal);
    }
    // Still -1 if the loop ran out, and the differences below would then mean nothing.
    ASSERT_GT(action3At, 0);
    EXPECT_NEAR(action3At - reveal, c.frames, 1);
    EXPECT_NEAR(action3At - action2At, 120, 1);
    EXPECT_TRUE(item->spineAnim->state()->GetCurrent(1)->loop);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, line3));
    // Once: nothing plays again.
    Step(300);
    EXPECT_EQ(Playing(item->spineAnim.get(), 1), "action3");
    engine::Object::Destroy(map);
    Step();
    // Progress lines from this case must not be found by the next one.
    log->Clear();
  }
}

TEST_F(MapTest, ASpriteItemsTransitionIsTheSmokeAlone) {
  auto todo = Square("todo"), done = Square("done");
  auto* smoke = Add<engine::SkeletonAnimation>("Smoke");
  smoke->skeletonDataAsset = "test/map/smoke";
  GameObject* smokeAt = Node("SmokeAt");
  smokeAt->transform()->SetPosition({2.f, 3.f, 0.f});
  auto* item = Add<DecorItemSprite>("Swing");
  item->itemId = "Garden_03";
  item->spriteRenderer = item->gameObject()->AddComponent<SpriteRenderer>();
  item->sprites = {AssetRef<Sprite>("todo", todo), AssetRef<Sprite>("done", done)};
  item->smokeAnim = smoke;
  item->smokePos = smokeAt->transform();
  // A track other than the garden map's 1, so the smoke's entry is read from 2 below to show that
  // the item's own setting is used.
  item->track = 2;
  Wake();
  Step();
  // The flag has to be up before the action is set, or there would be no transition to play.
  item->SetHasNextTransition(true);
  item->SetSpineAction(true, "Garden_01");  // another item's id: nothing
  EXPECT_EQ(item->spriteRenderer->sprite(), nullptr);
  item->SetSpineAction(true, "Garden_03");
  // The sprite changes within the call, with no frame in between; only the smoke is left to the
  // frames that follow.
  EXPECT_EQ(item->spriteRenderer->sprite(), done.get());
  ASSERT_TRUE(StepUntil([&] { return !item->HasNextTransition(); }, 3));
  auto entry = smoke->state()->GetCurrent(2);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->animationName(), "action1");
  EXPECT_FALSE(entry->loop);
  EXPECT_EQ(smoke->transform()->position(), Vector3(2.f, 3.f, 0.f));
  Step(300);
  EXPECT_EQ(item->spriteRenderer->sprite(), done.get());
  // The skeleton item's progress lines must not appear, as a sprite item has no "action2" or
  // "action3" to go through.
  EXPECT_FALSE(log->Contains("Start action"));
  EXPECT_EQ(Problems(), 0);
}

TEST_F(MapTest, OneFingerPansTheMapAndTwoZoomTheMapCamera) {
  Wake();
  GameObject* map = LoadMap();
  ASSERT_NE(map, nullptr);
  auto* gesture = map->GetComponent<MapGesture>();
  auto* zoom = Find<engine::Camera>(map, "MapCamera");
  engine::Transform* picture = map->transform()->Find("Map");
  // Moved off the origin so that the offset kept at the press is not zero: map x 1 less finger x 0
  // gives 1.
  picture->SetPosition({1.f, 0.f, 0.f});
  Step();

  // Pressed at the origin, the map follows the finger at the press's distance, smoothly.
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  EXPECT_TRUE(gesture->isFingerDown);
  EXPECT_NEAR(gesture->offset.x, 1.f, 1e-4f);
  EXPECT_NEAR(gesture->offset.y, 0.f, 1e-4f);
  // The target is the finger plus the offset: (2 + 1, 1 + 0) = (3, 1). One frame covers part of
  // the way, so x lies between 1 and 3.
  fingers->Move(0, ScreenOf({2.f, 1.f, 0.f}));
  Step();
  const Vector3 first = picture->position();
  EXPECT_GT(first.x, 1.f);
  EXPECT_LT(first.x, 3.f);
  Step(60);
  EXPECT_NEAR(picture->position().x, 3.f, 1e-2f);
  EXPECT_NEAR(picture->position().y, 1.f, 1e-2f);
  EXPECT_EQ(picture->position().z, 0.f);
  fingers->Up(0);
  Step(2);
  EXPECT_FALSE(gesture->isFingerDown);
  // Once the finger is up the map must stop where it is, without gliding on to the target.
  const Vector3 left = picture->position();
  Step(10);
  EXPECT_EQ(picture->position(), left);
  EXPECT_EQ(zoom->orthographicSize, 5.f);

  // Two fingers 300 px apart spread to 400 px: each of the two finger updates takes 0.1.
  fingers->Down(0, {390.f, 960.f}).Down(1, {690.f, 960.f});
  // The first frame with two fingers has no earlier distance to compare with, so the size must not
  // change.
  Step();
  EXPECT_FLOAT_EQ(zoom->orthographicSize, 5.f);
  EXPECT_EQ(picture->position(), left);  // two fingers never pan
  fingers->Move(0, {340.f, 960.f}).Move(1, {740.f, 960.f});
  Step();
  EXPECT_NEAR(zoom->orthographicSize, 4.8f, 1e-4f);
  EXPECT_EQ(gesture->zoomCamera.get(), zoom);  // the map's own camera, enabled after the gesture
  Step(3);                                     // held still: no change
  EXPECT_NEAR(zoom->orthographicSize, 4.8f, 1e-4f);
  // Held within [3, 8]: a spread near the least size, a pinch near the greatest.
  zoom->orthographicSize = 3.05f;
  // Two updates of 0.1 would take 3.05 down to 2.85, so the lower limit has to hold it at 3.
  fingers->Move(0, {290.f, 960.f}).Move(1, {790.f, 960.f});  // 400 to 500 px
  Step();
  EXPECT_FLOAT_EQ(zoom->orthographicSize, 3.f);
  zoom->orthographicSize = 7.95f;
  // The pinch goes the other way: 7.95 plus 0.2 would be 8.15, which is held at 8.
  fingers->Move(0, {340.f, 960.f}).Move(1, {740.f, 960.f});  // 500 to 400 px
  Step();
  EXPECT_FLOAT_EQ(zoom->orthographicSize, 8.f);
  EXPECT_EQ(Problems(), 0);

  // Switched off, it hears no finger.
  fingers->Up(0).Up(1);
  // Lets the lifted fingers be handled while the gesture is still on, so it starts the last check
  // with no finger down.
  Step();
  gesture->SetEnabled(false);
  fingers->Down(0, ScreenOf({0.f, 0.f, 0.f}));
  Step();
  EXPECT_FALSE(gesture->isFingerDown);
}

TEST_F(MapTest, TheMapIsScaledToTheCameraUnlessNoScaleFits) {
  struct Case {
    const char* what;
    float mapHeight;  // 0: a frame with nothing to measure
    float cameraHeight;
    float scale;  // 0: the map keeps its own, with an error
  };
  // With r as camera height over map height, the expected scale is r up to 1 and 2 - r above it. A
  // map of 20 under a camera of 10 gives 0.5, and a map of 10 under 15 gives 2 - 1.5 = 0.5. At r =
  // 2 nothing is left and at 2.5 the result is negative, so both are refused, as is a map with no
  // height to divide by.
  const Case cases[] = {{"a map twice the camera", 20.f, 10.f, 0.5f},
                        {"a camera half again the map", 10.f, 15.f, 0.5f},
                        {"equal heights", 10.f, 10.f, 1.f},
                        {"a camera twice the map", 10.f, 20.f, 0.f},
                        {"a camera more than twice the map", 10.f, 25.f, 0.f},
                        {"a map without height", 0.f, 10.f, 0.f}};
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log->Clear();
    // An orthographic size is half the visible height.
    mainCamera->orthographicSize = c.cameraHeight / 2.f;
    GameObject* picture = Node("Picture");
    // None of the expected scales is 2, so a picture still at 2 shows that the scaler left it
    // alone.
    picture->transform()->SetLocalScale({2.f, 2.f, 2.f});
    auto* frame = SpriteAt("Frame", {}, picture);
    frame->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});  // the frame's own size is what counts
    // A hundred pixels make one unit, so the sprite is mapHeight units high. In the last case the
    // frame gets no sprite at all.
    if (c.mapHeight > 0.f)
      frame->SetSprite(Sprite::Create("frame", {100.f, c.mapHeight * 100.f},
                                      engine::Rect(0.f, 0.f, 100.f, c.mapHeight * 100.f)));
    GameObject* holder = Node("Scaler");
    // Inactive while it is put together, so the scaler does not start before its map and frame are
    // set.
    holder->SetActive(false);
    auto* scaler = holder->AddComponent<MapScaler>();
    scaler->map = picture->transform();
    scaler->mapBaseSize = frame;
    holder->SetActive(true);
    Step();
    // The test never assigns this camera; the scaler has to find it.
    EXPECT_EQ(scaler->mainCamera.get(), mainCamera);
    EXPECT_FLOAT_EQ(scaler->cameraHeight, c.cameraHeight);
    const float s = c.scale > 0.f ? c.scale : 2.f;
    EXPECT_EQ(picture->transform()->localScale(), Vector3(s, s, s));
    EXPECT_EQ(Problems(), c.scale > 0.f ? 0 : 1);
    if (c.scale == 0.f) {
      EXPECT_TRUE(log->Contains("MapScaler on \"Scaler\""));
    }
    engine::Object::Destroy(picture);
    engine::Object::Destroy(holder);
    Step();
  }
}

TEST_F(MapTest, AButtonPlaysItsLevelAndChangesOnlyForItsOwnId) {
  Wake();
  GameObject* map = LoadMap();
  ASSERT_NE(map, nullptr);
  Step();
  std::vector<std::string> heard;
  framework::Messenger::AddListener<std::string>("playpremiumlevel",
                                                 [&](std::string order) { heard.push_back(order); });
  auto* button = Find<PremiumLevelButton>(map, "Map/Buttons/Level3");
  // Fires the click directly, with no finger involved. Level3 has order 103, and the message
  // carries it as text.
  button->button->onClick.Invoke();
  EXPECT_EQ(heard, (Ids{"103"}));

  // Both calls name another level, so neither the icon nor its visibility may change.
  button->SetButtonIcon(true, "Garden_02");
  button->SetButtonVisibility(false, "Garden_02");
  EXPECT_EQ(IconOf(button), "todo");
  EXPECT_TRUE(button->buttonIcon->enabled());
  button->SetButtonIcon(true, "Garden_03");
  button->SetButtonVisibility(false, "Garden_03");
  EXPECT_EQ(IconOf(button), "done");
  EXPECT_FALSE(button->buttonIcon->enabled());
  // The mark can be taken back, and this works while the icon is hidden.
  button->SetButtonIcon(false, "Garden_03");
  EXPECT_EQ(IconOf(button), "todo");
  EXPECT_EQ(Problems(), 0);
}

TEST_F(MapTest, MissingContentSkipsItsPartOfTheMapWithOneError) {
  // A background without a skeleton, or with too few animations; no buttons at all.
  auto* bare = Add<MapLoader>("Bare");
  auto* puppet = Add<engine::SkeletonAnimation>("Puppet");
  puppet->skeletonDataAsset = "test/skeletons/puppet";  // three animations
  auto* few = Add<MapLoader>("Few");
  few->bgAnim = puppet;
  // Has a skeleton but no buttons, so there is no total to take a share of. It must stay silent:
  // only Bare and Few account for the two errors below.
  auto* none = Add<MapLoader>("None");
  none->bgAnim = puppet;
  for (MapLoader* loader : {bare, few}) {
    loader->mapName = "Garden";
    for (int i = 0; i < 4; ++i) {
      auto* button = Add<PremiumLevelButton>("Button");
      button->button = button->gameObject()->AddComponent<engine::Button>();
      loader->buttons.push_back(button);
    }
    loader->SetCompleteLevelList({"Garden_01", "Garden_02"});  // half done: the fourth animation
  }
  none->SetCompleteLevelList({"Garden_01"});
  Wake();
  // Few and None share this puppet, so one comparison shows that neither of them touched its
  // animation.
  const std::string before = Playing(puppet, 0);
  Step(6);
  EXPECT_EQ(Playing(puppet, 0), before);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log->Contains("MapLoader on \"Bare\""));
  EXPECT_TRUE(log->Contains("MapLoader on \"Few\""));

  // A map without a "MapCamera" pans, and its pinch is one error however long it lasts.
  log->Clear();
  auto* gesture = Add<MapGesture>("Gesture");
  gesture->map = Node("Picture")->transform();
  gesture->minZoom = 3.f;
  gesture->maxZoom = 8.f;
  Step();
  EXPECT_EQ(gesture->zoomCamera.get(), nullptr);
  fingers->Down(0, {390.f, 960.f}).Down(1, {690.f, 960.f});
  Step();
  // The fingers start 300 px apart and go from 400 to 480 in steps of 20, so every pass is a new
  // pinch, yet one error is allowed in total.
  for (int i = 0; i < 5; ++i) {
    fingers->Move(0, {340.f - 10.f * i, 960.f}).Move(1, {740.f + 10.f * i, 960.f});
    Step();
  }
  // Without a camera of its own the gesture must not fall back on the main one.
  EXPECT_EQ(mainCamera->orthographicSize, 5.f);
  EXPECT_EQ(Problems(), 1);
  EXPECT_TRUE(log->Contains("MapGesture on \"Gesture\""));
}

}  // namespace
}  // namespace find_sort_match_test
