#include "engine/content/assets.h"

#include <string>

#include "engine/tasks/task.h"
#include "tests/engine/content/content_fixture.h"

namespace content_test {
namespace {

using engine::AssetHandle;
using engine::Assets;
using engine::AssetStatus;
using engine::Task;
using engine::TextAsset;

Task<std::string> ReadNote(AssetHandle<TextAsset> handle) {
  auto note = co_await handle;
  co_return note->text;
}

class AssetsTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Write("notes/hello.txt", "hello");
  }
};

TEST_F(AssetsTest, TwoAwaitersOfOneLoadShareOneRequestThatCompletesOnALaterFrame) {
  auto first = Assets::LoadAsync<TextAsset>("notes/hello");
  auto second = Assets::LoadAsync<TextAsset>("notes/hello");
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
  EXPECT_EQ(Assets::requestCount("notes/hello"), 2);
  asObject.Release();
}

TEST_F(AssetsTest, LatencySeamDelaysCompletion) {
  Assets::SetLatencyFrames(3);
  auto h = Assets::LoadAsync<TextAsset>("notes/hello");
  Step(2);
  EXPECT_FALSE(h.IsDone());
  Step();
  EXPECT_TRUE(h.Succeeded());
}

TEST_F(AssetsTest, AFailedLoadReportsItsErrorAndALaterLoadTriesAgain) {
  Assets::SetFailure("notes/hello", "disk on fire");
  auto failed = Assets::LoadAsync<TextAsset>("notes/hello");
  Task<std::string> awaiting = ReadNote(failed);
  Step();
  EXPECT_TRUE(failed.Failed());
  EXPECT_EQ(failed.error(), "disk on fire");
  EXPECT_EQ(failed.Result(), nullptr);
  ASSERT_TRUE(awaiting.IsFaulted());
  EXPECT_THROW(awaiting.Result(), engine::AssetLoadError);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "disk on fire"));

  Assets::ClearFailures();
  auto retry = Assets::LoadAsync<TextAsset>("notes/hello");
  EXPECT_EQ(Assets::requestCount("notes/hello"), 2);
  Step();
  EXPECT_TRUE(retry.Succeeded());

  auto missing = Assets::LoadAsync<TextAsset>("notes/none");
  Step();
  EXPECT_TRUE(missing.Failed());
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
  EXPECT_TRUE(Assets::LoadAsync<TextAsset>("notes/hello").Succeeded());
  EXPECT_EQ(Assets::requestCount("notes/hello"), 1);

  auto c = Assets::LoadAsync<TextAsset>("notes/hello");
  b.Release();
  c.Release();
  // An unreleased handle from the line above keeps one claim; release it through a fresh join.
  auto d = Assets::LoadAsync<TextAsset>("notes/hello");
  EXPECT_EQ(Assets::requestCount("notes/hello"), 1);
  d.Release();

  // Released while loading: the waiters never see an asset, and a later load starts afresh.
  auto e = Assets::LoadAsync<TextAsset>("notes/other");
  e.Release();
  Step();
  EXPECT_FALSE(e.IsValid());
  auto f = Assets::LoadAsync<TextAsset>("notes/other");
  EXPECT_EQ(Assets::requestCount("notes/other"), 2);
  f.Release();
}

TEST_F(AssetsTest, ResourcesLoadByPathAtOnce) {
  Write("resources/Icons/star.txt", "*");
  auto star = engine::Resources::Load<TextAsset>("Icons/star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->text, "*");
  EXPECT_EQ(engine::Resources::Load<TextAsset>("Icons/star"), star);
  EXPECT_EQ(engine::Resources::Load<TextAsset>("Icons/none"), nullptr);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Icons/none"));
}

}  // namespace
}  // namespace content_test
