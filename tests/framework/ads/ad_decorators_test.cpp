/*
 * Stacks ad decorators on scripted inner adapters and checks that events travel outward and calls
 * travel inward once, with their arguments intact. The fakes, the traced decorators and the
 * outside listeners write to one shared log, so comparing the whole log checks order, count and
 * arguments together. The typed tests run the same bodies over four kits and take their rows from
 * EventCases and CallCases; the later tests cover deep stacks, a reloading banner and the facade
 * decorator. The log is held by reference, so it has to outlive whatever writes to it.
 */
#include "framework/ads/ad_decorators.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/world_test.h"
#include "framework/events/exceptions.h"
#include "tests/framework/ads/ad_test_support.h"

namespace {

using namespace framework;
using ads_test::Listen;
using ads_test::ListenAll;
using ads_test::Log;

// kWin must stay above kOffline and kImpression, and kHint above kImpression, because globals in
// one source file are initialised in the order they are declared.
const AdPlacement kWin("win");
const AdPlacement kLose("lose");
const AdReward kHint("hint");
const AdError kOffline(kWin, AdErrorCode::NoInternet, "offline");
const ImpressionData kImpression(AdPlatform::Max, "net", "unit", "np", kWin, "INTER", AdFormat::Interstitial,
                                 "USD", 0.5, kHint);

// Scripted inner adapters: they write each call into the shared log; tests raise their events directly.
class FakeBanner : public IBannerAdapter {
 public:
  // Keeps a reference to the log, so the log's owner has to create it first and keep it alive
  // while the fake can still be called.
  explicit FakeBanner(Log& log) : log_(log) {}
  // Writes all three arguments, so a decorator that dropped or replaced one would change the line,
  // as in Load(win,Adaptive,Bottom).
  void Load(AdPlacement p, BannerSize s, BannerPosition pos) override {
    log_.push_back("Load(" + p.location + "," + ToString(s) + "," + ToString(pos) + ")");
  }
  void Show() override { log_.push_back("Show()"); }
  void Hide() override { log_.push_back("Hide()"); }
  void Destroy() override { log_.push_back("Destroy()"); }

 private:
  Log& log_;
};

class FakeInterstitial : public IInterstitialAdapter {
 public:
  explicit FakeInterstitial(Log& log) : log_(log) {}
  // Set directly by a test. No call on the fake changes it, so Load does not make the fake ready.
  bool ready = false;
  bool IsReady() const override { return ready; }
  void Load() override { log_.push_back("Load()"); }
  void Show(AdPlacement p) override { log_.push_back("Show(" + p.location + ")"); }

 private:
  Log& log_;
};

class FakeRewardVideo : public IRewardVideoAdapter {
 public:
  explicit FakeRewardVideo(Log& log) : log_(log) {}
  bool ready = false;
  bool IsReady() const override { return ready; }
  void Load() override { log_.push_back("Load()"); }
  // Writes the bare reward id, while the event listeners put "reward:" in front of it: the call
  // reads Show(hint,win), the event OnRewarded(reward:hint).
  void Show(AdReward r, AdPlacement p) override {
    log_.push_back("Show(" + r.RewardId + "," + p.location + ")");
  }

 private:
  Log& log_;
};

class FakeMrec : public IMrecAdapter {
 public:
  explicit FakeMrec(Log& log) : log_(log) {}
  bool ready = false;
  bool IsReady() const override { return ready; }
  void Show(AdPlacement p) override { log_.push_back("Show(" + p.location + ")"); }
  void Hide() override { log_.push_back("Hide()"); }
  void Load() override { log_.push_back("Load()"); }
  void SetPosition(int x, int y) override {
    log_.push_back("SetPosition(" + std::to_string(x) + "," + std::to_string(y) + ")");
  }

 private:
  Log& log_;
};

// A decorator that notes when its load-failure handler runs and can leave out the base call.
template <typename Base, typename Inner>
class Traced : public Base {
 public:
  // Inner is the interface in the kits below, so the same class can wrap a fake or another
  // decorator.
  Traced(std::shared_ptr<Inner> inner, std::string name, Log& log)
      : Base(std::move(inner)), name_(std::move(name)), log_(log) {}
  bool blockLoadFailed = false;

 protected:
  // Logs before calling the base, because the base raises this layer's own OnLoadFailed and so
  // runs the layers above inside that call. Logging afterwards would put outer ahead of middle.
  // With blockLoadFailed set, the event ends here and the layers above never hear of it.
  void LoadFailedHandler(AdError error) override {
    log_.push_back(name_ + ".LoadFailedHandler");
    if (!blockLoadFailed) Base::LoadFailedHandler(std::move(error));
  }

 private:
  std::string name_;
  Log& log_;
};

// Ties one ad format's fake and traced decorator together, so Stack, Case and the typed tests can
// be written once with the kit as their only parameter.
struct BannerKit {
  using Interface = IBannerAdapter;
  using Fake = FakeBanner;
  using Decorator = Traced<BannerDecorator, IBannerAdapter>;
};
struct InterstitialKit {
  using Interface = IInterstitialAdapter;
  using Fake = FakeInterstitial;
  using Decorator = Traced<InterstitialDecorator, IInterstitialAdapter>;
};
struct RewardVideoKit {
  using Interface = IRewardVideoAdapter;
  using Fake = FakeRewardVideo;
  using Decorator = Traced<RewardVideoDecorator, IRewardVideoAdapter>;
};
struct MrecKit {
  using Interface = IMrecAdapter;
  using Fake = FakeMrec;
  using Decorator = Traced<MrecDecorator, IMrecAdapter>;
};

// A scripted adapter under two decorators; calls on the adapter and events seen outside share one log.
template <typename Kit>
struct Stack {
  // Must stay the first member. Members are built top to bottom and destroyed bottom to top, so
  // the log exists before the adapters take a reference to it and is still there while they are
  // destroyed.
  Log log;
  std::shared_ptr<typename Kit::Fake> inner = std::make_shared<typename Kit::Fake>(log);
  std::shared_ptr<typename Kit::Decorator> middle =
      std::make_shared<typename Kit::Decorator>(inner, "middle", log);
  // Wraps middle and not inner, so an event raised on inner passes two handlers before a listener
  // on outer sees it.
  std::shared_ptr<typename Kit::Decorator> outer =
      std::make_shared<typename Kit::Decorator>(middle, "outer", log);
};

template <typename Kit>
struct Case {
  std::string name;
  // Receives the whole stack, so a row can raise an event on inner or make a call on outer.
  std::function<void(Stack<Kit>&)> act;
  // Compared with the entire log, so a missing, repeated or additional line fails the row.
  Log expected;
};

// The load-failure handler is traced in both layers, so its rows also show the inner-first order.
const Log kFailedThroughBoth = {"middle.LoadFailedHandler", "outer.LoadFailedHandler",
                                "OnLoadFailed(win/NoInternet/offline)"};

// Declared without a body, so a kit that lacks its own specialisation fails at link time instead
// of passing with no rows. The specialisations have to come before the typed tests that use them.
template <typename Kit>
std::vector<Case<Kit>> EventCases();
template <typename Kit>
std::vector<Case<Kit>> CallCases();

template <>
std::vector<Case<BannerKit>> EventCases() {
  using S = Stack<BannerKit>;
  // Banner load success carries a placement, unlike the other three formats, whose OnLoadSucceeded
  // has no arguments.
  return {
      {"OnLoadFailed", [](S& s) { s.inner->OnLoadFailed(kOffline); }, kFailedThroughBoth},
      {"OnLoadSucceeded", [](S& s) { s.inner->OnLoadSucceeded(kWin); }, {"OnLoadSucceeded(win)"}},
      {"OnImpressionSuccess",
       [](S& s) { s.inner->OnImpressionSuccess(kImpression); },
       {"OnImpressionSuccess(" + kImpression.ToString() + ")"}},
      {"OnClicked", [](S& s) { s.inner->OnClicked(kWin); }, {"OnClicked(win)"}},
      {"OnExpanded", [](S& s) { s.inner->OnExpanded(kWin); }, {"OnExpanded(win)"}},
      {"OnCollapsed", [](S& s) { s.inner->OnCollapsed(kLose); }, {"OnCollapsed(lose)"}},
  };
}

template <>
std::vector<Case<InterstitialKit>> EventCases() {
  using S = Stack<InterstitialKit>;
  // OnShowFailed gets the placement lose and an error whose own placement is win, so a handler
  // that passed on the error's placement instead of the argument would be noticed.
  return {
      {"OnLoadSucceeded", [](S& s) { s.inner->OnLoadSucceeded(); }, {"OnLoadSucceeded()"}},
      {"OnLoadFailed", [](S& s) { s.inner->OnLoadFailed(kOffline); }, kFailedThroughBoth},
      {"OnShowFailed",
       [](S& s) { s.inner->OnShowFailed(kLose, kOffline); },
       {"OnShowFailed(lose,win/NoInternet/offline)"}},
      {"OnShowSucceeded", [](S& s) { s.inner->OnShowSucceeded(kWin); }, {"OnShowSucceeded(win)"}},
      {"OnClicked", [](S& s) { s.inner->OnClicked(kWin); }, {"OnClicked(win)"}},
      {"OnClosed", [](S& s) { s.inner->OnClosed(kLose); }, {"OnClosed(lose)"}},
      {"OnImpressionSuccess",
       [](S& s) { s.inner->OnImpressionSuccess(kImpression); },
       {"OnImpressionSuccess(" + kImpression.ToString() + ")"}},
  };
}

template <>
std::vector<Case<RewardVideoKit>> EventCases() {
  using S = Stack<RewardVideoKit>;
  // The show, video and reward events are identified by reward instead of placement, so a failed
  // show reads reward:hint, followed by the error with its own placement win.
  return {
      {"OnLoadSucceeded", [](S& s) { s.inner->OnLoadSucceeded(); }, {"OnLoadSucceeded()"}},
      {"OnLoadFailed", [](S& s) { s.inner->OnLoadFailed(kOffline); }, kFailedThroughBoth},
      {"OnShowFailed",
       [](S& s) { s.inner->OnShowFailed(kHint, kOffline); },
       {"OnShowFailed(reward:hint,win/NoInternet/offline)"}},
      {"OnVideoOpened", [](S& s) { s.inner->OnVideoOpened(kHint); }, {"OnVideoOpened(reward:hint)"}},
      {"OnVideoClosed", [](S& s) { s.inner->OnVideoClosed(kHint); }, {"OnVideoClosed(reward:hint)"}},
      {"OnVideoClicked", [](S& s) { s.inner->OnVideoClicked(kHint); }, {"OnVideoClicked(reward:hint)"}},
      {"OnRewarded", [](S& s) { s.inner->OnRewarded(kHint); }, {"OnRewarded(reward:hint)"}},
      {"OnImpressionSuccess",
       [](S& s) { s.inner->OnImpressionSuccess(kImpression); },
       {"OnImpressionSuccess(" + kImpression.ToString() + ")"}},
  };
}

template <>
std::vector<Case<MrecKit>> EventCases() {
  using S = Stack<MrecKit>;
  return {
      {"OnLoadSucceeded", [](S& s) { s.inner->OnLoadSucceeded(); }, {"OnLoadSucceeded()"}},
      {"OnLoadFailed", [](S& s) { s.inner->OnLoadFailed(kOffline); }, kFailedThroughBoth},
      {"OnDismissed", [](S& s) { s.inner->OnDismissed(kWin); }, {"OnDismissed(win)"}},
      {"OnClicked", [](S& s) { s.inner->OnClicked(kWin); }, {"OnClicked(win)"}},
      {"OnExpanded", [](S& s) { s.inner->OnExpanded(kLose); }, {"OnExpanded(lose)"}},
      {"OnImpressionSuccess",
       [](S& s) { s.inner->OnImpressionSuccess(kImpression); },
       {"OnImpressionSuccess(" + kImpression.ToString() + ")"}},
  };
}

// Asks outer before and after changing the flag on inner. Getting ready=0 and then ready=1 shows
// that the layers ask the adapter below at the time of the call and do not keep an earlier answer.
// As a template it is compiled only for the kits that use it, so the banner fake needs no ready
// flag.
template <typename Kit>
void RecordReadiness(Stack<Kit>& s) {
  s.log.push_back(std::string("ready=") + (s.outer->IsReady() ? "1" : "0"));
  s.inner->ready = true;
  s.log.push_back(std::string("ready=") + (s.outer->IsReady() ? "1" : "0"));
}

template <>
std::vector<Case<BannerKit>> CallCases() {
  using S = Stack<BannerKit>;
  return {
      {"Load",
       [](S& s) { s.outer->Load(kWin, BannerSize::Adaptive, BannerPosition::Bottom); },
       {"Load(win,Adaptive,Bottom)"}},
      {"Show", [](S& s) { s.outer->Show(); }, {"Show()"}},
      {"Hide", [](S& s) { s.outer->Hide(); }, {"Hide()"}},
      {"Destroy", [](S& s) { s.outer->Destroy(); }, {"Destroy()"}},
  };
}

template <>
std::vector<Case<InterstitialKit>> CallCases() {
  using S = Stack<InterstitialKit>;
  return {
      {"IsReady", [](S& s) { RecordReadiness(s); }, {"ready=0", "ready=1"}},
      {"Load", [](S& s) { s.outer->Load(); }, {"Load()"}},
      {"Show", [](S& s) { s.outer->Show(kLose); }, {"Show(lose)"}},
  };
}

template <>
std::vector<Case<RewardVideoKit>> CallCases() {
  using S = Stack<RewardVideoKit>;
  return {
      {"IsReady", [](S& s) { RecordReadiness(s); }, {"ready=0", "ready=1"}},
      {"Load", [](S& s) { s.outer->Load(); }, {"Load()"}},
      {"Show", [](S& s) { s.outer->Show(kHint, kWin); }, {"Show(hint,win)"}},
  };
}

template <>
std::vector<Case<MrecKit>> CallCases() {
  using S = Stack<MrecKit>;
  // The two coordinates differ, so swapping them on the way in would give SetPosition(484,42) and
  // fail the row.
  return {
      {"IsReady", [](S& s) { RecordReadiness(s); }, {"ready=0", "ready=1"}},
      {"Show", [](S& s) { s.outer->Show(kWin); }, {"Show(win)"}},
      {"Hide", [](S& s) { s.outer->Hide(); }, {"Hide()"}},
      {"Load", [](S& s) { s.outer->Load(); }, {"Load()"}},
      {"SetPosition", [](S& s) { s.outer->SetPosition(42, 484); }, {"SetPosition(42,484)"}},
  };
}

// Instantiated once for each kit in the list below; the test bodies reach the kit as TypeParam.
template <typename Kit>
class DecoratorStackTest : public engine::testing::WorldTest {};

using Kits = ::testing::Types<BannerKit, InterstitialKit, RewardVideoKit, MrecKit>;
TYPED_TEST_SUITE(DecoratorStackTest, Kits);

// Events go in at inner and are listened to only on outer, so an expected event line has crossed
// both decorators. A layer subscribed twice would deliver it twice, which the exact comparison
// rejects.
TYPED_TEST(DecoratorStackTest, EveryInnerEventReachesOuterSubscribersOnceWithItsArguments) {
  for (const Case<TypeParam>& c : EventCases<TypeParam>()) {
    // Names the row in a failure message, since all rows of a kit share one test.
    SCOPED_TRACE(c.name);
    // A new stack for each row starts with an empty log and without listeners from the row before.
    Stack<TypeParam> s;
    ListenAll(*s.outer, s.log);
    c.act(s);
    EXPECT_EQ(s.log, c.expected);
  }
}

TYPED_TEST(DecoratorStackTest, EveryCallReachesTheInnerAdapterOnceWithItsArguments) {
  for (const Case<TypeParam>& c : CallCases<TypeParam>()) {
    SCOPED_TRACE(c.name);
    Stack<TypeParam> s;
    // Listens here too, so a forwarded call that also raised an event would leave an additional
    // line.
    ListenAll(*s.outer, s.log);
    c.act(s);
    EXPECT_EQ(s.log, c.expected);
  }
}

TYPED_TEST(DecoratorStackTest, AHandlerThatSkipsTheBaseStopsTheEventAtItsLevel) {
  {
    Stack<TypeParam> s;
    ListenAll(*s.outer, s.log);
    // Blocked at the lower layer: middle does not raise its own event, so outer's handler never
    // runs and the log has a single line.
    s.middle->blockLoadFailed = true;
    s.inner->OnLoadFailed(kOffline);
    EXPECT_EQ(s.log, Log{"middle.LoadFailedHandler"});
  }
  {
    // Blocked at the top: the layer below still raised it, the outside sees nothing.
    Stack<TypeParam> s;
    ListenAll(*s.outer, s.log);
    // Added after the stack was built, so outer's own subscription comes first. That is why
    // outer.LoadFailedHandler precedes middle.OnLoadFailed in the expected log, although both
    // react to the same event.
    Listen(s.middle->OnLoadFailed, "middle.OnLoadFailed", s.log);
    s.outer->blockLoadFailed = true;
    s.inner->OnLoadFailed(kOffline);
    EXPECT_EQ(s.log, (Log{"middle.LoadFailedHandler", "outer.LoadFailedHandler",
                          "middle.OnLoadFailed(win/NoInternet/offline)"}));
  }
}

TYPED_TEST(DecoratorStackTest, ADestroyedDecoratorUnhooksFromTheAdapterItWrapped) {
  Stack<TypeParam> s;
  // The test has added no listeners, so the one subscriber found at each level is the decorator
  // above it, hooked up during construction.
  EXPECT_EQ(s.inner->OnLoadFailed.Count(), 1u);
  EXPECT_EQ(s.middle->OnLoadFailed.Count(), 1u);
  // Goes from the top down: outer was built from a shared_ptr to middle, so dropping the stack's
  // pointer to middle first need not destroy middle.
  s.outer.reset();
  EXPECT_EQ(s.middle->OnLoadFailed.Count(), 0u);
  s.middle.reset();
  EXPECT_EQ(s.inner->OnLoadFailed.Count(), 0u);
  // Checks a second event, so that unhooking is not shown for load failures alone.
  EXPECT_EQ(s.inner->OnImpressionSuccess.Count(), 0u);
  s.inner->OnLoadFailed(kOffline);  // nobody left to reach: must not touch the freed decorators
  // With no outside listener, only a decorator that was still attached could have written here,
  // through its handler trace.
  EXPECT_TRUE(s.log.empty());
}

class AdDecoratorTest : public engine::testing::WorldTest {};

using TracedInterstitial = Traced<InterstitialDecorator, IInterstitialAdapter>;

TEST_F(AdDecoratorTest, ADeepStackDeliversEachEventOnceAndEachCallOnce) {
  Log log;
  auto inner = std::make_shared<FakeInterstitial>(log);
  std::vector<std::shared_ptr<TracedInterstitial>> layers;
  // Typed as the interface so the loop can wrap the fake first and then the decorator made in the
  // round before.
  std::shared_ptr<IInterstitialAdapter> top = inner;
  // Depth makes a doubled subscription obvious: two deliveries per layer would turn one OnClosed
  // into 2^6 = 64 lines.
  for (int i = 0; i < 6; ++i) {
    layers.push_back(std::make_shared<TracedInterstitial>(top, "l" + std::to_string(i), log));
    top = layers.back();
  }
  ListenAll(*top, log);
  // Traced logs only load failures, so the six layers leave no lines of their own and the log
  // holds just the outside event.
  inner->OnClosed(kWin);
  top->Show(kLose);
  EXPECT_EQ(log, (Log{"OnClosed(win)", "Show(lose)"}));
}

TEST_F(AdDecoratorTest, ADecoratorNeedsAnAdapterToWrap) {
  Log log;
  // Traced checks nothing itself; the exception comes out of the decorator base it passes the null
  // pointer to, so no object is created.
  EXPECT_THROW(std::make_shared<TracedInterstitial>(nullptr, "x", log), ArgumentException);
}

// Shaped like the reload behaviour: report the failure outward first, then repeat the last request.
class ReloadingBanner : public BannerDecorator {
 public:
  // The using declarations below let the test read the remembered load arguments from outside the
  // class.
  explicit ReloadingBanner(std::shared_ptr<IBannerAdapter> adapter) : BannerDecorator(std::move(adapter)) {}
  using BannerDecorator::LastPlacement;
  using BannerDecorator::LastPosition;
  using BannerDecorator::LastSize;

 protected:
  // The order matters: the base call carries the failure to the layers above and their listeners
  // before the new request goes inward. Reversed, the repeated Load line would precede
  // outer.LoadFailedHandler. The fake's Load only logs, so the repeat cannot fail at once and
  // enter this handler again.
  void LoadFailedHandler(AdError error) override {
    BannerDecorator::LoadFailedHandler(std::move(error));
    Load(LastPlacement(), LastSize(), LastPosition());
  }
};

TEST_F(AdDecoratorTest, BannerRemembersTheLastLoadAndAReloadRepeatsIt) {
  Log log;
  auto inner = std::make_shared<FakeBanner>(log);
  auto reloading = std::make_shared<ReloadingBanner>(inner);
  auto outer = std::make_shared<Traced<BannerDecorator, IBannerAdapter>>(reloading, "outer", log);
  Listen(outer->OnLoadFailed, "OnLoadFailed", log);

  // Before a first Load the remembered values are the defaults: an empty placement, Standard and
  // Top.
  EXPECT_EQ(reloading->LastPlacement(), AdPlacement());
  EXPECT_EQ(reloading->LastSize(), BannerSize::Standard);
  EXPECT_EQ(reloading->LastPosition(), BannerPosition::Top);

  // The two loads differ in all three arguments, so a value kept from the first one would show up
  // later.
  outer->Load(kWin, BannerSize::Medium, BannerPosition::Bottom);
  outer->Load(kLose, BannerSize::Adaptive, BannerPosition::Top);
  EXPECT_EQ(reloading->LastPlacement(), kLose);
  EXPECT_EQ(reloading->LastSize(), BannerSize::Adaptive);

  // The repeated line starts at the reloading layer and goes straight to inner. It reads lose,
  // Adaptive, Top, which also confirms the position: the first load had asked for Bottom.
  inner->OnLoadFailed(kOffline);
  EXPECT_EQ(log, (Log{"Load(win,Medium,Bottom)", "Load(lose,Adaptive,Top)", "outer.LoadFailedHandler",
                      "OnLoadFailed(win/NoInternet/offline)", "Load(lose,Adaptive,Top)"}));
}

// ---- facade decorator

class FakeFacade : public IAdAdapter {
 public:
  // The getters return whatever the fields hold, including null for a format that was not set.
  std::shared_ptr<IBannerAdapter> Banner() const override { return banner; }
  std::shared_ptr<IInterstitialAdapter> Interstitial() const override { return interstitial; }
  std::shared_ptr<IRewardVideoAdapter> RewardVideo() const override { return rewardVideo; }
  std::shared_ptr<IAppOpenAdapter> AppOpen() const override { return appOpen; }
  std::shared_ptr<IMrecAdapter> Mrec() const override { return mrec; }
  // Returns the task of a source the test completes by hand, so the decorator's task can be
  // examined while the wrapped initialisation is still pending.
  engine::Task<> Initialize() override {
    ++initializeCalls;
    return initialized.GetTask();
  }
  void SetBanner(std::shared_ptr<IBannerAdapter> a) override { banner = std::move(a); }
  void SetInterstitial(std::shared_ptr<IInterstitialAdapter> a) override { interstitial = std::move(a); }
  void SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> a) override { rewardVideo = std::move(a); }
  void SetAppOpen(std::shared_ptr<IAppOpenAdapter> a) override { appOpen = std::move(a); }
  void SetMrec(std::shared_ptr<IMrecAdapter> a) override { mrec = std::move(a); }

  std::shared_ptr<IBannerAdapter> banner;
  std::shared_ptr<IInterstitialAdapter> interstitial;
  std::shared_ptr<IRewardVideoAdapter> rewardVideo;
  std::shared_ptr<IAppOpenAdapter> appOpen;
  std::shared_ptr<IMrecAdapter> mrec;
  engine::TaskCompletionSource<> initialized;
  int initializeCalls = 0;
};

class PlainFacade : public AdapterDecorator {
 public:
  // Adds no behaviour, so what the facade tests observe comes from AdapterDecorator.
  explicit PlainFacade(std::shared_ptr<IAdAdapter> adapter) : AdapterDecorator(std::move(adapter)) {}
};

TEST_F(AdDecoratorTest, FacadeDecoratorsPassFormatsInwardAndReadThemBack) {
  Log log;
  auto inner = std::make_shared<FakeFacade>();
  // Two layers, so a format has to pass through a decorator that wraps another decorator.
  auto outer = std::make_shared<PlainFacade>(std::make_shared<PlainFacade>(inner));

  auto banner = std::make_shared<FakeBanner>(log);
  auto interstitial = std::make_shared<FakeInterstitial>(log);
  auto video = std::make_shared<FakeRewardVideo>(log);
  auto mrec = std::make_shared<FakeMrec>(log);
  outer->SetBanner(banner);
  outer->SetInterstitial(interstitial);
  outer->SetRewardVideo(video);
  outer->SetMrec(mrec);
  // Read from the fake's fields and not through outer, which shows that the setters reached the
  // innermost facade.
  EXPECT_EQ(inner->banner, banner);
  EXPECT_EQ(inner->interstitial, interstitial);
  EXPECT_EQ(inner->rewardVideo, video);
  EXPECT_EQ(inner->mrec, mrec);
  EXPECT_EQ(outer->Mrec(), mrec);
  EXPECT_EQ(outer->Banner(), banner);

  // Replaced later in the facade itself: the decorator reads the new one.
  auto other = std::make_shared<FakeMrec>(log);
  inner->SetMrec(other);
  EXPECT_EQ(outer->Mrec(), other);
  // AppOpen was never set, and the null comes back through both layers unchanged.
  EXPECT_EQ(outer->AppOpen(), nullptr);
}

TEST_F(AdDecoratorTest, FacadeInitializeEndsWithTheWrappedOne) {
  {
    auto inner = std::make_shared<FakeFacade>();
    auto outer = std::make_shared<PlainFacade>(std::make_shared<PlainFacade>(inner));
    engine::Task<> task = outer->Initialize();
    EXPECT_EQ(inner->initializeCalls, 1);
    // The fake's source is still open, so a decorator that reported completion on its own would
    // fail here.
    EXPECT_FALSE(task.IsCompleted());
    inner->initialized.TrySetResult();
    // Checked right after the source is completed, so the result has to pass both layers within
    // that call.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
  }
  {
    auto inner = std::make_shared<FakeFacade>();
    auto outer = std::make_shared<PlainFacade>(inner);
    engine::Task<> task = outer->Initialize();
    // A failure has to travel outward too, and keep its type: the caller sees the runtime_error
    // itself.
    inner->initialized.TrySetException(std::make_exception_ptr(std::runtime_error("sdk down")));
    // Asserted, not just expected, so the test stops before reading the result of a task that did
    // not fail.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
  }
}

}  // namespace
