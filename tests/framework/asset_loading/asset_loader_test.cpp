/*
 * Drives AssetLoader through frame-stepped loads and pins how callers of one type and address
 * share a request, what they get on failure, cancellation and disposal, and what stays cached
 * afterwards. The loader asks its factory for a request, caches it and lets later callers wait on
 * it. CountingFactory lets real content requests through, while ScriptedFactory supplies requests
 * that the test ends by hand. Loads advance as frames are stepped, so a pending task has to be
 * settled before its result is read.
 */
#include "framework/assets/asset_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/content/assets.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "engine/testing/world_test.h"
#include "framework/assets/asset_cache.h"

namespace {

using engine::Assets;
using engine::CancellationTokenSource;
using engine::LogLevel;
using engine::Task;
using engine::TextAsset;
using framework::AssetLoader;
using framework::LoadingStatus;

// Makes the real content requests and counts how many the loader asked for.
class CountingFactory : public framework::IAssetRequestFactory {
 public:
  // The key joins kind label and address with a colon, so the size counts distinct pairs and the
  // mapped number counts repeats of one pair.
  std::map<std::string, int> made;

 protected:
  framework::ErasedAssetRequest MakeRequest(const framework::AssetRequestKind& kind,
                                            const std::string& address) override {
    ++made[kind.label + ":" + address];
    return kind.makeAddressable(address);
  }
};

// A request the test ends by hand, outside the frame loop.
class ScriptedRequest : public framework::IAssetRequest<TextAsset> {
 public:
  explicit ScriptedRequest(std::string address) : address_(std::move(address)) {}
  const std::string& Address() const override { return address_; }
  std::shared_ptr<TextAsset> Result() const override { return nullptr; }
  framework::LoadingStatus Status() const override { return status; }
  engine::ListenerToken AddOnReturningResult(Listener l) override { return event.Add(std::move(l)); }
  bool RemoveOnReturningResult(engine::ListenerToken t) override { return event.Remove(t); }
  // The task stays open until Fail completes it. The token is not looked at, so cancelling does
  // not end this request.
  Task<framework::LoadResult<TextAsset>> LoadAsync(engine::CancellationToken) override {
    status = LoadingStatus::Loading;
    return done.GetTask();
  }
  void Dispose() override { disposed = true; }
  // The status changes before the event fires and the task completes, so code resumed by either
  // already reads Failed. No frame step is involved.
  void Fail(const std::string& message) {
    status = LoadingStatus::Failed;
    framework::LoadResult<TextAsset> r(nullptr, LoadingStatus::Failed, message);
    event.Invoke(r);
    done.TrySetResult(r);
  }

  LoadingStatus status = LoadingStatus::None;
  bool disposed = false;
  engine::Event<const framework::LoadResult<TextAsset>&> event;
  engine::TaskCompletionSource<framework::LoadResult<TextAsset>> done;

 private:
  std::string address_;
};

// Wraps each request as a TextAsset whatever kind is asked for, so it suits loads of that type.
// made shares ownership, which lets the test reach and end the request the loader holds.
class ScriptedFactory : public framework::IAssetRequestFactory {
 public:
  std::vector<std::shared_ptr<ScriptedRequest>> made;

 protected:
  framework::ErasedAssetRequest MakeRequest(const framework::AssetRequestKind&,
                                            const std::string& address) override {
    made.push_back(std::make_shared<ScriptedRequest>(address));
    return framework::ErasedAssetRequest::Of<TextAsset>(made.back());
  }
};

class AssetLoaderTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    dataDir->Write("content/a.txt", "alpha");
    dataDir->Write("content/b.txt", "beta");
    Assets::SetRoot((dataDir->path() / "content").string());
    // The latency keeps a load unfinished for several frames, so that a second caller can join it
    // or a token can be cancelled while it is running.
    Assets::SetLatencyFrames(3);
    factory = std::make_shared<CountingFactory>();
    loader = std::make_unique<AssetLoader>(factory);
  }
  // Gives up after 30 frames, ample for a latency of 3. False means the task is still pending, so
  // callers assert on it before reading Result().
  template <typename T>
  bool Settle(const Task<T>& t) {
    return StepUntil([&] { return t.IsCompleted(); }, 30);
  }

  std::shared_ptr<CountingFactory> factory;
  std::unique_ptr<AssetLoader> loader;
};

// The first call starts the load and the next two join before a frame has passed. Pointer equality
// shows one shared object rather than equal copies. made has one entry per pair however often it
// is asked, so requestCount is what proves a single content request.
TEST_F(AssetLoaderTest, CallersOfOneTypeAndAddressShareOneLoadAndALoadedAssetComesAtOnce) {
  Task<std::shared_ptr<TextAsset>> first = loader->LoadAsync<TextAsset>("a");
  Task<std::shared_ptr<TextAsset>> second = loader->LoadAsync<TextAsset>("a");
  // Through the interface too: it must reach the same cache.
  framework::IAssetLoader& asInterface = *loader;
  Task<std::shared_ptr<TextAsset>> third = asInterface.LoadAsync<TextAsset>("a");
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(Settle(second));
  ASSERT_TRUE(Settle(third));
  ASSERT_NE(first.Result(), nullptr);
  EXPECT_EQ(first.Result()->text, "alpha");
  EXPECT_EQ(second.Result(), first.Result());
  EXPECT_EQ(third.Result(), first.Result());

  Task<std::shared_ptr<TextAsset>> later = loader->LoadAsync<TextAsset>("a");
  ASSERT_TRUE(later.IsCompleted()) << "a loaded asset is handed over without waiting a frame";
  EXPECT_EQ(later.Result(), first.Result());
  EXPECT_EQ(factory->made.size(), 1u);
  EXPECT_EQ(Assets::requestCount("a"), 1);
}

// The type is part of the cache key: the same file asked for as TextAsset and as engine::Object
// costs two content requests.
TEST_F(AssetLoaderTest, EachTypeOfAnAddressIsItsOwnLoad) {
  Task<std::shared_ptr<TextAsset>> text = loader->LoadAsync<TextAsset>("b");
  Task<std::shared_ptr<engine::Object>> object = loader->LoadAsync<engine::Object>("b");
  ASSERT_TRUE(Settle(text));
  ASSERT_TRUE(Settle(object));
  EXPECT_NE(text.Result(), nullptr);
  EXPECT_NE(object.Result(), nullptr);
  EXPECT_EQ(factory->made.size(), 2u);
  EXPECT_EQ(Assets::requestCount("b"), 2);
}

// A failure completes the callers' tasks normally with null, and its reason travels through the
// SetOnLoadFailed callback. The failed request has to leave the cache, or the retry would join it.
// The final count of 2 is the shared failure plus the retry.
TEST_F(AssetLoaderTest, AFailedLoadGivesNothingToEveryCallerAndTheNextLoadTriesAgain) {
  std::vector<std::pair<std::string, std::string>> failures;
  loader->SetOnLoadFailed(
      [&](const framework::LoadError& e) { failures.emplace_back(e.Address, e.Message); });
  Assets::SetFailure("a", "disk on fire");
  Task<std::shared_ptr<TextAsset>> first = loader->LoadAsync<TextAsset>("a");
  Task<std::shared_ptr<TextAsset>> waiter = loader->LoadAsync<TextAsset>("a");
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(Settle(waiter));
  EXPECT_EQ(first.Result(), nullptr);
  EXPECT_EQ(waiter.Result(), nullptr) << "a failure is no error for the caller";
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(failures.front(), (std::pair<std::string, std::string>("a", "disk on fire")));
  EXPECT_FALSE(loader->requestCache().HasCache<TextAsset>("a"));

  Assets::ClearFailures();
  Task<std::shared_ptr<TextAsset>> retry = loader->LoadAsync<TextAsset>("a");
  ASSERT_TRUE(Settle(retry));
  ASSERT_NE(retry.Result(), nullptr);
  EXPECT_EQ(Assets::requestCount("a"), 2);
}

// The first caller's token governs the shared load: cancelling it gives both callers null in tasks
// that are not cancelled, and nothing stays cached. A waiter's token ends its own task as
// cancelled, while the first caller still gets the asset and the cache keeps it.
TEST_F(AssetLoaderTest, CancellingTheFirstCallerEndsTheSharedLoadButAWaitersTokenEndsOnlyItsOwnWait) {
  struct Case {
    const char* name;
    bool cancelFirst;
    bool firstGetsAsset, waiterGetsAsset, waiterCancelled, stillCached;
  };
  const Case cases[] = {
      {"first caller cancelled", true, false, false, false, false},
      {"waiter cancelled", false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetLoader fresh(factory);
    CancellationTokenSource firstCts, waiterCts;
    Task<std::shared_ptr<TextAsset>> first = fresh.LoadAsync<TextAsset>("a", firstCts.Token());
    Task<std::shared_ptr<TextAsset>> waiter = fresh.LoadAsync<TextAsset>("a", waiterCts.Token());
    // One frame is less than the latency of 3, so the cancel lands in the middle of the load.
    Step();
    (c.cancelFirst ? firstCts : waiterCts).Cancel();
    ASSERT_TRUE(Settle(first));
    ASSERT_TRUE(Settle(waiter));
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(first.Result() != nullptr, c.firstGetsAsset);
    EXPECT_EQ(waiter.IsCanceled(), c.waiterCancelled);
    if (!c.waiterCancelled) {
      EXPECT_EQ(waiter.Result() != nullptr, c.waiterGetsAsset);
    }
    EXPECT_EQ(fresh.requestCache().HasCache<TextAsset>("a"), c.stillCached);
  }
}

// A waiter looks at the shared request once per frame, so it hears of a failure after the first
// caller. It then drops whatever is cached for that type and address: made[0] fails, made[1] takes
// its place, and the old waiter's next look removes made[1].
TEST_F(AssetLoaderTest, AWaiterHearingAFailureDropsWhateverRequestIsCachedThen) {
  auto scripted = std::make_shared<ScriptedFactory>();
  AssetLoader scriptedLoader(scripted);
  Task<std::shared_ptr<TextAsset>> first = scriptedLoader.LoadAsync<TextAsset>("a");
  Task<std::shared_ptr<TextAsset>> waiter = scriptedLoader.LoadAsync<TextAsset>("a");
  ASSERT_EQ(scripted->made.size(), 1u);
  scripted->made[0]->Fail("gone");
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_FALSE(scriptedLoader.requestCache().HasCache<TextAsset>("a"));

  // A new caller stores a fresh request before the waiter's next per-frame test.
  Task<std::shared_ptr<TextAsset>> newer = scriptedLoader.LoadAsync<TextAsset>("a");
  ASSERT_EQ(scripted->made.size(), 2u);
  EXPECT_TRUE(scriptedLoader.requestCache().HasCache<TextAsset>("a"));
  ASSERT_TRUE(Settle(waiter));
  EXPECT_EQ(waiter.Result(), nullptr);
  EXPECT_FALSE(scriptedLoader.requestCache().HasCache<TextAsset>("a"));
  // Leaving the cache does not end the newer load, whose task stays open because nothing ends
  // made[1].
  EXPECT_FALSE(newer.IsCompleted());
}

// Disposal meets one finished load, "b", and one a single frame under way, "a". The loader remains
// usable afterwards, so asking for "b" again makes a second content request.
TEST_F(AssetLoaderTest, DisposingReleasesEveryLoadAndNoCallerIsLeftWaiting) {
  Task<std::shared_ptr<TextAsset>> loaded = loader->LoadAsync<TextAsset>("b");
  ASSERT_TRUE(Settle(loaded));
  Task<std::shared_ptr<TextAsset>> first = loader->LoadAsync<TextAsset>("a");
  Task<std::shared_ptr<TextAsset>> waiter = loader->LoadAsync<TextAsset>("a");
  Step();
  loader->Dispose();
  ASSERT_TRUE(Settle(first));
  ASSERT_TRUE(Settle(waiter)) << "a waiter on a disposed load must end";
  EXPECT_EQ(first.Result(), nullptr);
  EXPECT_EQ(waiter.Result(), nullptr);

  Task<std::shared_ptr<TextAsset>> again = loader->LoadAsync<TextAsset>("b");
  EXPECT_FALSE(again.IsCompleted()) << "a disposed load is not cached any more";
  ASSERT_TRUE(Settle(again));
  EXPECT_NE(again.Result(), nullptr);
  EXPECT_EQ(Assets::requestCount("b"), 2);
}

// The third argument of CacheAsset marks an entry as permanent, which is what Clear goes by. A
// second asset under a taken id is refused with an error.
TEST_F(AssetLoaderTest, StringKeyedCachesKeepTheFirstEntryAndClearOnlyWhatIsNotPermanent) {
  framework::ResourceAssetCache cache;
  auto one = std::make_shared<TextAsset>();
  auto two = std::make_shared<TextAsset>();
  cache.CacheAsset("kept", one, true);
  cache.CacheAsset("dropped", two);
  cache.CacheAsset("kept", two);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "ResourceAssetCache already holds an asset with id kept"));
  EXPECT_EQ(cache.GetCache("kept"), one);

  std::shared_ptr<engine::Object> set;
  Task<> load =
      cache.CacheAssetAsync("loaded", "a", [&](const std::shared_ptr<engine::Object>& a) { set = a; });
  ASSERT_TRUE(Settle(load));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(cache.GetCache("loaded"), set);
  // No file was written for this address. The task still completes, but the callback must not run
  // and no entry is made.
  Task<> missing = cache.CacheAssetAsync("nothing", "no/such", [&](const auto&) { FAIL(); });
  ASSERT_TRUE(Settle(missing));
  EXPECT_FALSE(cache.HasCache("nothing"));

  cache.Clear();
  EXPECT_TRUE(cache.HasCache("kept"));
  EXPECT_FALSE(cache.HasCache("dropped"));
  EXPECT_FALSE(cache.HasCache("loaded"));
  std::shared_ptr<engine::Object> out;
  EXPECT_FALSE(cache.TryGetCache("dropped", out));
  EXPECT_EQ(cache.GetCache("dropped"), nullptr);
}

}  // namespace
