/*
 * Tests the level loader, which maps a level id to an asset address and keeps one handle per
 * address. Loads take several frames, so a test can join, release or repeat a load while it is in
 * flight. The request count of the asset layer tells a shared or held handle from a new request,
 * and IsHeld and IsLoading show what the loader still remembers.
 */
#include "game/levels/level_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/content/assets.h"
#include "engine/testing/world_test.h"

namespace game_test {
namespace {

using game::AddressableLevelLoader;
using Template = std::shared_ptr<engine::GameObject>;
using LoadTask = engine::Task<Template>;

// Three level ids over two level files; L1 and L3 share an address.
class LevelLoaderTest : public engine::testing::WorldTest {
 protected:
  // The files and the root must be in place before the first load. The latency keeps a load
  // pending long enough for a test to act in the middle of it.
  void SetUp() override {
    WorldTest::SetUp();
    dataDir->Write("content/levels/A.json", R"({"name": "A"})");
    dataDir->Write("content/levels/B.json", R"({"name": "B"})");
    engine::Assets::SetRoot((dataDir->path() / "content").string());
    engine::Assets::SetLatencyFrames(3);
  }

  // The resolver gives nullopt for an id it doesn't know, which the loader turns into
  // UnknownLevelException.
  AddressableLevelLoader loader{[](const std::string& id) -> std::optional<std::string> {
    static const std::map<std::string, std::string> addresses{{"L1", "A"}, {"L2", "B"}, {"L3", "A"}};
    auto it = addresses.find(id);
    if (it == addresses.end()) return std::nullopt;
    return it->second;
  }};

  // Steps until every task has ended.
  void Finish(std::initializer_list<const LoadTask*> tasks) {
    // A failed task counts as ended too, so callers check afterwards how each one finished.
    StepUntil([&] {
      for (const LoadTask* t : tasks)
        if (!t->IsCompleted()) return false;
      return true;
    });
  }

  // Returns the message of a failed load. A task that succeeded gives the fallback text, so a
  // comparison fails readably; other exception types pass through.
  static std::string FailureOf(const LoadTask& task) {
    try {
      task.Result();
    } catch (const engine::AssetLoadError& e) {
      return e.what();
    }
    return "no AssetLoadError";
  }
};

TEST_F(LevelLoaderTest, LoadsInFlightShareOneRequestAndALoadedLevelComesAtOnce) {
  LoadTask first = loader.Load("L1");
  LoadTask second = loader.Load("L1");
  // L3 is another id for address A, so it must join the request that L1 started.
  LoadTask sameAddress = loader.Load("L3");
  EXPECT_TRUE(loader.IsLoading("L1"));
  EXPECT_FALSE(first.IsCompleted());
  Finish({&first, &second, &sameAddress});

  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_EQ(first.Result()->name(), "A");
  EXPECT_EQ(second.Result(), first.Result());
  EXPECT_EQ(sameAddress.Result(), first.Result());
  // Three calls, one request: sharing goes by address, not by id.
  EXPECT_EQ(engine::Assets::requestCount("A"), 1);
  EXPECT_FALSE(loader.IsLoading("L1"));

  LoadTask again = loader.Load("L1");
  // The held handle answers within the call, with no frame stepped.
  ASSERT_TRUE(again.IsCompleted());
  EXPECT_EQ(again.Result(), first.Result());
  EXPECT_EQ(engine::Assets::requestCount("A"), 1);
}

TEST_F(LevelLoaderTest, ReleaseForgetsTheHandleAndTheNextLoadAsksAgain) {
  LoadTask first = loader.Load("L1");
  Finish({&first});
  loader.Release("L2");  // never loaded: nothing happens
  EXPECT_TRUE(loader.IsHeld("A"));

  loader.Release("L1");
  EXPECT_FALSE(loader.IsHeld("A"));
  LoadTask second = loader.Load("L1");
  // A handle kept by mistake would have completed this load at once.
  EXPECT_FALSE(second.IsCompleted());
  Finish({&second});
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(engine::Assets::requestCount("A"), 2);
}

TEST_F(LevelLoaderTest, ReleaseAllExceptKeepsThatLevelAndReleaseAllDropsEverything) {
  LoadTask a = loader.Load("L1");
  Finish({&a});
  // The level to keep needs no second one beside it; with nothing else held, the call changes
  // nothing.
  loader.ReleaseAllExcept("L1");  // the only level: nothing is released
  EXPECT_EQ(loader.HeldCount(), 1);

  LoadTask b = loader.Load("L2");
  Finish({&b});
  // The ids are resolved before comparing: L3 leads to A, so A stays and B goes.
  loader.ReleaseAllExcept("L3");  // keeps A, L3's address too
  EXPECT_TRUE(loader.IsHeld("A"));
  EXPECT_FALSE(loader.IsHeld("B"));

  loader.ReleaseAll();
  EXPECT_EQ(loader.HeldCount(), 0);
}

// Both callers share one failing request and get the same message. The failed handle must not be
// kept, or each later load would repeat the old error.
TEST_F(LevelLoaderTest, AFailedLoadFailsEveryCallerAndIsTriedAgainLater) {
  engine::Assets::SetFailure("A", "disk on fire");
  LoadTask first = loader.Load("L1");
  LoadTask second = loader.Load("L1");
  Finish({&first, &second});
  EXPECT_TRUE(first.IsFaulted());
  EXPECT_EQ(FailureOf(first), "disk on fire");
  EXPECT_EQ(FailureOf(second), "disk on fire");
  EXPECT_FALSE(loader.IsLoading("L1"));
  EXPECT_FALSE(loader.IsHeld("A"));

  engine::Assets::ClearFailures();
  LoadTask retry = loader.Load("L1");
  Finish({&retry});
  ASSERT_TRUE(retry.IsCompletedSuccessfully());
  EXPECT_EQ(retry.Result()->name(), "A");
  // The failed request counts as the first, the retry as the second.
  EXPECT_EQ(engine::Assets::requestCount("A"), 2);
}

TEST_F(LevelLoaderTest, AReleaseDuringALoadEndsItAndTheNextLoadStartsAfresh) {
  LoadTask first = loader.Load("L1");
  // One frame of the three, so the release hits a load still in flight.
  Step();
  loader.Release("L1");
  EXPECT_FALSE(loader.IsLoading("L1"));
  EXPECT_FALSE(loader.IsHeld("A"));

  // The quick replay: loading again at once must not wait on the released handle.
  LoadTask replay = loader.Load("L1");
  Finish({&first, &replay});
  // A released load must end with a failure, since a caller awaiting it would otherwise wait
  // forever.
  EXPECT_TRUE(first.IsFaulted());
  ASSERT_TRUE(replay.IsCompletedSuccessfully());
  EXPECT_EQ(replay.Result()->name(), "A");
  EXPECT_EQ(engine::Assets::requestCount("A"), 2);
  // The first load's end left the replay's handle in place.
  EXPECT_TRUE(loader.IsHeld("A"));
  // The first load ends after the replay has stored its own handle at the same address. Its
  // clean-up must leave that newer handle alone, or this level would be requested once more.
  EXPECT_FALSE(loader.IsLoading("L1"));
  LoadTask held = loader.Load("L1");
  EXPECT_TRUE(held.IsCompleted());
}

TEST_F(LevelLoaderTest, UnknownIdsAndMissingFilesAreClearFailures) {
  LoadTask unknown = loader.Load("L9");
  // Load reports an unknown id through an already faulted task, whereas Release has no task and
  // throws directly.
  ASSERT_TRUE(unknown.IsFaulted());
  EXPECT_THROW(unknown.Result(), game::UnknownLevelException);
  EXPECT_THROW(loader.Release("L9"), game::UnknownLevelException);

  // Overwrites the file before B is first requested, so the load meets a component type that isn't
  // registered.
  dataDir->Write("content/levels/B.json", R"({"name": "B", "components": [{"type": "NoSuchType"}]})");
  LoadTask broken = loader.Load("L2");
  Finish({&broken});
  // The message must name the type, so a broken level file can be traced to its cause.
  EXPECT_NE(FailureOf(broken).find("NoSuchType"), std::string::npos) << FailureOf(broken);
  EXPECT_FALSE(loader.IsHeld("B"));
}

}  // namespace
}  // namespace game_test
