/*
 * Checks two stores that carry objects across scenes or loading phases. AssetPreloader queues
 * requests by id, and a coroutine then loads them one after another, moving each success from the
 * queue to the loaded assets and logging each failure. Tests queue first, start the coroutine,
 * then step frames until IsDone(). ShortTermMemory needs no frames: it keeps one object per type
 * until that type is forgotten.
 */
#include "framework/assets/asset_preloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/content/assets.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/testing/world_test.h"
#include "framework/assets/short_term_memory.h"

namespace {

using engine::LogLevel;
using engine::TextAsset;
using framework::AssetPreloader;

class AssetPreloaderTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dataDir->Write("content/one.txt", "first");
    dataDir->Write("content/three.txt", "third");
    engine::Assets::SetRoot((dataDir->path() / "content").string());
  }
  AssetPreloader preloader;
};

// A failed request still counts as finished: with three queued, progress goes 0, 1/3, 2/3, 1
// although "two" has no file. HasAnyRequest speaks of the queue and HasRequest of loaded assets,
// so their answers swap once loading ends.
TEST_F(AssetPreloaderTest, RequestsLoadOneAfterAnotherWithProgressAndAFailureLogged) {
  preloader.Request<TextAsset>("one", "one");
  preloader.Request<TextAsset>("two", "missing");
  preloader.Request<TextAsset>("three", "three");
  EXPECT_TRUE(preloader.HasAnyRequest());
  EXPECT_FALSE(preloader.HasRequest<TextAsset>("one")) << "requested is not loaded";

  std::vector<float> steps;
  engine::Timing::RunCoroutine(preloader._LoadingProcessSynchronous());
  ASSERT_TRUE(StepUntil(
      [&] {
        // Records a value when it differs from the last one, so frames spent waiting add nothing.
        // The later comparison is exact, without a float tolerance.
        if (steps.empty() || steps.back() != preloader.Progress()) steps.push_back(preloader.Progress());
        return preloader.IsDone();
      },
      60));
  EXPECT_EQ(steps, (std::vector<float>{0.f, 1.f / 3.f, 2.f / 3.f, 1.f}));
  EXPECT_TRUE(log->Contains(LogLevel::Error,
                            "Asset preloading failed. Please ensure resource path is correct "
                            "<b>--- Asset preloading request ---</b>\n<b>Asset Id:</b> two\n"
                            "<b>Asset Type:</b> TextAsset\n<b>Asset Path:</b> missing\n"));
  EXPECT_FALSE(preloader.HasAnyRequest());
  EXPECT_TRUE(preloader.HasRequest<TextAsset>("one"));
  EXPECT_FALSE(preloader.HasRequest<TextAsset>("two"));
  EXPECT_EQ(preloader.GetAsset<TextAsset>("three")->text, "third");

  // The ids stay taken until the preloader is cleared.
  preloader.Request<TextAsset>("one", "one");
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Duplicate resource request id one with path one"));
  preloader.Clear();
  EXPECT_FALSE(preloader.HasRequest<TextAsset>("one"));
  preloader.Request<TextAsset>("one", "one");
  EXPECT_TRUE(preloader.HasAnyRequest());
}

// Ids are shared by hand-added assets and requests of differing types. "hand" is taken by AddAsset
// and "a" by its first request, so of the three requests one is queued.
TEST_F(AssetPreloaderTest, DuplicateIdsAreQueuedOnceWhateverTheirTypeOrPath) {
  auto added = std::make_shared<TextAsset>();
  engine::Asset::Adopt(added);
  preloader.AddAsset<TextAsset>("hand", added);
  preloader.Request<TextAsset>("hand", "one");
  preloader.Request<TextAsset>("a", "one");
  preloader.Request<engine::GameObject>("a", "elsewhere");
  EXPECT_EQ(preloader.Requests().size(), 1u);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Duplicate resource request id hand with path one"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Duplicate resource request id a with path elsewhere"));
  EXPECT_EQ(preloader.GetAsset<TextAsset>("hand"), added);
  EXPECT_FALSE(preloader.HasRequest<TextAsset>(""));
}

// The coroutine is not run, so nothing is loaded. No GameObject was requested, and that error
// names the type; a TextAsset was, but under another id, and that error names the id.
TEST_F(AssetPreloaderTest, TakingAMissingAssetNamesTheTypeOrTheId) {
  preloader.Request<TextAsset>("one", "one");
  EXPECT_EQ(preloader.GetAsset<engine::GameObject>("one"), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "There is no preloaded asset of type engine::GameObject"));
  EXPECT_EQ(preloader.GetAsset<TextAsset>("other"), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "There is no preloaded asset with id other"));
}

// The file exists but holds text, so loading it as a GameObject counts as a failure. The run still
// reaches IsDone().
TEST_F(AssetPreloaderTest, AnAssetOfAnotherKindThanAskedForFailsItsRequest) {
  preloader.Request<engine::GameObject>("one", "one");
  engine::Timing::RunCoroutine(preloader._LoadingProcessSynchronous());
  ASSERT_TRUE(StepUntil([&] { return preloader.IsDone(); }, 60));
  EXPECT_FALSE(preloader.HasRequest<engine::GameObject>("one"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Asset preloading failed."));
}

// The coroutine is already started when Clear runs. It has to notice this and finish without
// storing "one" or going on to "three".
TEST_F(AssetPreloaderTest, ClearingWhileLoadingStoresNothingOfTheOldScene) {
  preloader.Request<TextAsset>("one", "one");
  preloader.Request<TextAsset>("three", "three");
  engine::Timing::RunCoroutine(preloader._LoadingProcessSynchronous());
  preloader.Clear();
  ASSERT_TRUE(StepUntil([&] { return preloader.IsDone(); }, 60));
  EXPECT_FALSE(preloader.HasRequest<TextAsset>("one"));
  EXPECT_FALSE(preloader.HasAnyRequest());
}

struct Handover : framework::ISceneMemory {
  int level = 0;
};
struct Other : framework::ISceneMemory {};

// Remembering a second object of a type replaces the first, hence level 7. Retrieving leaves it in
// place, while CheckAndForget reports and removes it, so the following Forget finds nothing. A
// failed RetrieveMemory also sets the caller's pointer to null, even if it held an object before.
TEST(ShortTermMemoryTest, KeepsOneObjectPerTypeUntilForgotten) {
  framework::ShortTermMemory memory;
  EXPECT_FALSE(memory.CheckAndForget<Handover>());
  EXPECT_EQ(memory.RetrieveMemory<Handover>(), nullptr);

  auto first = std::make_shared<Handover>();
  auto second = std::make_shared<Handover>();
  second->level = 7;
  memory.Remember(first);
  memory.Remember(second);
  EXPECT_TRUE(memory.HasMemory<Handover>());
  EXPECT_FALSE(memory.HasMemory<Other>());
  std::shared_ptr<Handover> out;
  EXPECT_TRUE(memory.RetrieveMemory(out));
  EXPECT_EQ(out->level, 7);

  EXPECT_TRUE(memory.CheckAndForget<Handover>());
  EXPECT_FALSE(memory.Forget<Handover>());
  EXPECT_FALSE(memory.RetrieveMemory(out));
  EXPECT_EQ(out, nullptr);
}

}  // namespace
