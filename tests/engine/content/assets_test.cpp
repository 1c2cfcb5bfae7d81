/*
 * Checks how addresses become assets: asynchronous loads that are shared, delayed, failed or
 * released, immediate loads from the resources folder, and sprites picked out of an atlas with
 * "atlas[name]". ContentTest gives each test its own content folder; a test writes files there,
 * loads them by address without extension and uses Step to let pending loads finish.
 * Assets::requestCount tells a joined load from a new one, which is how sharing and release are
 * observed. Assets stay held until their claims are released, so the order of loads and releases
 * matters.
 */
#include "engine/content/assets.h"

#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "engine/tasks/task.h"
#include "tests/engine/content/content_fixture.h"

namespace content_test {
namespace {

using engine::AssetHandle;
using engine::Assets;
using engine::AssetStatus;
using engine::Task;
using engine::TextAsset;

// Waits for the load inside a coroutine. When the load fails, co_await throws AssetLoadError, so
// note is not used and the task ends up faulted. The handle is taken by value because the
// coroutine outlives the call that starts it.
Task<std::string> ReadNote(AssetHandle<TextAsset> handle) {
  auto note = co_await handle;
  co_return note->text;
}

class AssetsTest : public ContentTest {
 protected:
  // The base goes first: it creates the folder that Write puts the file in.
  void SetUp() override {
    ContentTest::SetUp();
    Write("notes/hello.txt", "hello");
  }
};

TEST_F(AssetsTest, TwoAwaitersOfOneLoadShareOneRequestThatCompletesOnALaterFrame) {
  auto first = Assets::LoadAsync<TextAsset>("notes/hello");
  auto second = Assets::LoadAsync<TextAsset>("notes/hello");
  // Runs up to the co_await and stays suspended there until the load completes during a Step.
  Task<std::string> awaiting = ReadNote(second);
  std::string seen;
  first.OnCompleted([&](const AssetHandle<TextAsset>& h) { seen = h.Result()->text; });
  EXPECT_EQ(Assets::requestCount("notes/hello"), 1);
  EXPECT_FALSE(first.IsDone());
  EXPECT_EQ(first.Status(), AssetStatus::Loading);
  EXPECT_LT(first.progress(), 1.f);
  EXPECT_FALSE(awaiting.IsCompleted());

  Step();
  ASSERT_TRUE(first.Succeeded());
  EXPECT_EQ(first.progress(), 1.f);
  // Both handles give the very same object, not two equal copies.
  EXPECT_EQ(first.Result(), second.Result());
  EXPECT_EQ(seen, "hello");
  ASSERT_TRUE(awaiting.IsCompleted());
  EXPECT_EQ(awaiting.Result(), "hello");

  // A held asset is handed out again at once, without a new request.
  auto third = Assets::LoadAsync<TextAsset>("notes/hello");
  EXPECT_TRUE(third.Succeeded());
  EXPECT_EQ(third.Result(), first.Result());
  EXPECT_EQ(Assets::requestCount("notes/hello"), 1);
  // The same address as another type is another load.
  auto asObject = Assets::LoadAsync<engine::Object>("notes/hello");
  // Requests are counted per address over all types, so asking for the file as a plain Object
  // raises the count.
  EXPECT_EQ(Assets::requestCount("notes/hello"), 2);
  asObject.Release();
}

TEST_F(AssetsTest, LatencySeamDelaysCompletion) {
  Assets::SetLatencyFrames(3);
  auto h = Assets::LoadAsync<TextAsset>("notes/hello");
  // With a latency of 3 the load is still pending after two frames and done on the third.
  Step(2);
  EXPECT_FALSE(h.IsDone());
  Step();
  EXPECT_TRUE(h.Succeeded());
}

TEST_F(AssetsTest, AFailedLoadReportsItsErrorAndALaterLoadTriesAgain) {
  // Makes this address fail although its file exists, until ClearFailures.
  Assets::SetFailure("notes/hello", "disk on fire");
  auto failed = Assets::LoadAsync<TextAsset>("notes/hello");
  Task<std::string> awaiting = ReadNote(failed);
  Step();
  EXPECT_TRUE(failed.Failed());
  EXPECT_EQ(failed.error(), "disk on fire");
  EXPECT_EQ(failed.Result(), nullptr);
  // The coroutine's exception is kept in the task and thrown again by Result.
  ASSERT_TRUE(awaiting.IsFaulted());
  EXPECT_THROW(awaiting.Result(), engine::AssetLoadError);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "disk on fire"));

  Assets::ClearFailures();
  auto retry = Assets::LoadAsync<TextAsset>("notes/hello");
  // A failed load is not held: the failed handle still exists, yet the next load makes a new
  // request instead of getting the old error.
  EXPECT_EQ(Assets::requestCount("notes/hello"), 2);
  Step();
  EXPECT_TRUE(retry.Succeeded());

  auto missing = Assets::LoadAsync<TextAsset>("notes/none");
  Step();
  EXPECT_TRUE(missing.Failed());
  // A file that really is missing fails with a message naming its address.
  EXPECT_NE(missing.error().find("notes/none"), std::string::npos);
}

TEST_F(AssetsTest, ReleaseDropsTheLoadSoTheNextOneRequestsAgain) {
  auto a = Assets::LoadAsync<TextAsset>("notes/hello");
  auto b = Assets::LoadAsync<TextAsset>("notes/hello");
  Step();
  a.Release();
  a.Release();  // a second release of one handle changes nothing
  EXPECT_FALSE(a.IsValid());
  EXPECT_EQ(a.Result(), nullptr);
  EXPECT_TRUE(b.Succeeded());  // still held by b
  // This temporary handle is never released, so its claim outlasts it.
  EXPECT_TRUE(Assets::LoadAsync<TextAsset>("notes/hello").Succeeded());
  EXPECT_EQ(Assets::requestCount("notes/hello"), 1);

  auto c = Assets::LoadAsync<TextAsset>("notes/hello");
  // After b and c only the temporary's claim from above is left, and it alone keeps the asset
  // held.
  b.Release();
  c.Release();
  // An unreleased handle from the line above keeps one claim; release it through a fresh join.
  auto d = Assets::LoadAsync<TextAsset>("notes/hello");
  // Still one request, so dropping a handle without Release does not give its claim back.
  EXPECT_EQ(Assets::requestCount("notes/hello"), 1);
  d.Release();

  // Released while loading: the waiters never see an asset, and a later load starts afresh.
  auto e = Assets::LoadAsync<TextAsset>("notes/other");
  e.Release();
  // Gives the abandoned load a frame in which it could have completed.
  Step();
  EXPECT_FALSE(e.IsValid());
  auto f = Assets::LoadAsync<TextAsset>("notes/other");
  EXPECT_EQ(Assets::requestCount("notes/other"), 2);
  f.Release();
}

TEST_F(AssetsTest, ResourcesLoadByPathAtOnce) {
  // Resources paths are looked up under the content folder's resources directory.
  Write("resources/Icons/star.txt", "*");
  auto star = engine::Resources::Load<TextAsset>("Icons/star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->text, "*");
  // A second load returns the same object.
  EXPECT_EQ(engine::Resources::Load<TextAsset>("Icons/star"), star);
  // A missing resource gives null and a logged error, not an exception.
  EXPECT_EQ(engine::Resources::Load<TextAsset>("Icons/none"), nullptr);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Icons/none"));
}

// "atlas[name]" reaches a sprite of an atlas; every other use of brackets is refused by name.
TEST_F(AssetsTest, PartAddressesReachTheSpritesOfAnAtlas) {
  // The atlases below refer to this image by address, and its size limits their rects.
  WritePng("art/sheet.png", 128, 64);
  Write("art/Icons.json", R"({"texture": "art/sheet", "pixelsPerUnit": 50, "sprites": [
          {"name": "Coin", "rect": [0, 0, 64, 64]},
          {"name": "Brain", "rect": [64, 0, 64, 32], "pivot": [0, 1], "pixelsPerUnit": 32}]})");
  Write("sprites/Menu.json", R"({"texture": "art/sheet", "sprites": [{"name": "Play"}]})");
  Write("scenes/Tree.json", R"({"name": "Tree"})");
  struct Case {
    std::string address;
    // An empty name marks a case that must fail, with each text in error found in the message.
    std::string sprite;  // the sprite's name when it loads, else empty
    std::vector<std::string> error;
  };
  // Sprite names are matched by case, so "coin" does not find "Coin". A well-formed address has a
  // name before the brackets, exactly one part inside them and nothing after them.
  const std::vector<Case> cases = {
      {"art/Icons[Coin]", "Coin", {}},
      {"art/Icons[Brain]", "Brain", {}},
      {"Menu[Play]", "Play", {}},  // an atlas is also looked for under sprites/
      {"art/Icons[Nope]", "", {"address \"art/Icons[Nope]\"", "no sprite \"Nope\""}},
      {"art/Icons[coin]", "", {"no sprite \"coin\""}},
      {"art/Missing[Coin]", "", {"address \"art/Missing[Coin]\"", "no content file"}},
      {"notes/hello[x]", "", {"address \"notes/hello[x]\"", "TextAsset \"notes/hello\" has no named parts"}},
      {"scenes/Tree[x]", "", {"address \"scenes/Tree[x]\"", "GameObject, which has no named parts"}},
      {"../art/Icons[Coin]", "", {"inside the content folder"}},
      {"a[", "", {"address \"a[\" is malformed"}},
      {"[b]", "", {"address \"[b]\" is malformed"}},
      {"a[b]c", "", {"address \"a[b]c\" is malformed"}},
      {"a[]", "", {"is malformed"}},
      {"a]b", "", {"is malformed"}},
      {"art/Icons[Coin][Coin]", "", {"is malformed"}},
      {"art/Icons[[Coin]]", "", {"is malformed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::string error;
    auto sprite = Assets::LoadNow<engine::Sprite>(c.address, error);
    if (!c.sprite.empty()) {
      ASSERT_TRUE(sprite) << error;
      EXPECT_EQ(sprite->name(), c.sprite);
      // The sprite keeps the full address with its brackets, while its texture is the image the
      // atlas names.
      EXPECT_EQ(sprite->address(), c.address);
      EXPECT_EQ(sprite->texture(), "art/sheet");
      EXPECT_EQ(sprite->textureSize(), engine::Vector2(128, 64));
      continue;
    }
    EXPECT_FALSE(sprite);
    for (const std::string& e : c.error) EXPECT_NE(error.find(e), std::string::npos) << error;
  }

  // Each sprite keeps its own cut; the atlas gives the default pixels per unit.
  std::string error;
  auto brain = Assets::LoadNow<engine::Sprite>("art/Icons[Brain]", error);
  auto coin = Assets::LoadNow<engine::Sprite>("art/Icons[Coin]", error);
  ASSERT_TRUE(brain && coin) << error;
  EXPECT_EQ(brain->rect().x, 64.f);
  EXPECT_EQ(brain->rect().height, 32.f);
  // The file gives the pivot as a fraction of the rect and the sprite holds it in pixels: 1 x the
  // height of 32 is 32.
  EXPECT_EQ(brain->pivot(), engine::Vector2(0, 32));
  EXPECT_FLOAT_EQ(brain->pixelsPerUnit(), 32.f);
  // Coin sets no value of its own and gets the atlas's 50.
  EXPECT_FLOAT_EQ(coin->pixelsPerUnit(), 50.f);
  EXPECT_EQ(Assets::LoadNow<engine::Sprite>("art/Icons[Brain]", error), brain) << "a held part is shared";
  // The atlas itself, by its file; a part asked for as another type is refused.
  auto atlas = Assets::LoadNow<engine::Object>("art/Icons", error);
  ASSERT_TRUE(std::dynamic_pointer_cast<engine::SpriteAtlas>(atlas)) << error;
  // The part exists but is a Sprite, so asking for a TextAsset gives null and an error.
  EXPECT_FALSE(Assets::LoadNow<TextAsset>("art/Icons[Coin]", error));
  EXPECT_NE(error.find("not a"), std::string::npos) << error;
  // The same through an asynchronous load.
  auto handle = Assets::LoadAsync<engine::Sprite>("art/Icons[Nope]");
  Step();
  EXPECT_TRUE(handle.Failed());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "art/Icons[Nope]"));
}

// A broken atlas names the file and the field; nothing of it loads.
TEST_F(AssetsTest, ABrokenAtlasIsRefusedNamingTheField) {
  WritePng("art/sheet.png", 128, 64);
  struct Case {
    std::string json;
    std::string field;
  };
  // Each entry has one fault. The first rect runs from 100 to 164 on an image 128 wide; a name may
  // not contain brackets, since they mark a part in an address; and an unknown field such as size
  // is refused, not ignored.
  const std::vector<Case> cases = {
      {R"({"texture": "art/sheet", "sprites": [{"name": "A", "rect": [100, 0, 64, 64]}]})",
       "sprites[0].rect"},
      {R"({"texture": "art/sheet", "sprites": [{"name": "A"}, {"name": "A"}]})", "sprites[1].name"},
      {R"({"texture": "art/sheet", "sprites": [{"rect": [0, 0, 8, 8]}]})", "sprites[0].name"},
      {R"({"texture": "art/sheet", "sprites": [{"name": "A[1]"}]})", "sprites[0].name"},
      {R"({"texture": "art/sheet", "sprites": [{"name": "A", "size": 3}]})", "sprites[0].size"},
      {R"({"texture": "art/sheet", "sprites": [7]})", "sprites[0]"},
      {R"({"texture": "art/sheet", "sprites": {"A": {}}})", "sprites"},
      {R"({"texture": "art/none", "sprites": []})", "texture"},
      {R"({"texture": "art/sheet", "pixelsPerUnit": 0, "sprites": []})", "pixelsPerUnit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The same file is overwritten for each case, which works because a refused atlas is not kept.
    Write("art/Bad.json", c.json);
    std::string error;
    // The one sprite asked for is A, yet a fault anywhere in the atlas must stop it from loading.
    EXPECT_FALSE(Assets::LoadNow<engine::Sprite>("art/Bad[A]", error));
    EXPECT_NE(error.find("Bad.json: field \"" + c.field + "\""), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace content_test
