#include "engine/events/subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/events/event.h"

namespace engine {
namespace {

TEST(SubscriptionTest, UnhooksWhenDestroyedResetOrReplaced) {
  Event<> e;
  int runs = 0;
  {
    Subscription s = e.Subscribe([&] { ++runs; });
    EXPECT_TRUE(s.IsActive());
    e();
  }
  e();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(e.IsEmpty());

  Subscription s = e.Subscribe([&] { ++runs; });
  s.Reset();
  s.Reset();
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(e.IsEmpty());

  s = e.Subscribe([&] { runs += 10; });
  s = e.Subscribe([&] { runs += 100; });  // the replaced guard unhooks its listener
  runs = 0;
  e();
  EXPECT_EQ(runs, 100);
}

TEST(SubscriptionTest, MoveTransfersTheListenerAndReleaseKeepsIt) {
  Event<> e;
  int runs = 0;
  Subscription moved;
  {
    Subscription s = e.Subscribe([&] { ++runs; });
    moved = std::move(s);
  }  // the moved-from guard unhooks nothing
  e();
  EXPECT_EQ(runs, 1);

  const ListenerToken kept = moved.Release();
  moved.Reset();
  e();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(e.Remove(kept));
}

TEST(SubscriptionTest, OutlivingTheEventIsHarmless) {
  auto e = std::make_unique<Event<int>>();
  Subscription s = e->Subscribe([](int) {});
  Subscription moved_event_sub = e->Subscribe([](int) {});
  e.reset();
  EXPECT_FALSE(s.IsActive());
  s.Reset();  // must not touch the dead event

  // A moved event keeps its listeners, and their guards follow it.
  Event<int> a;
  int runs = 0;
  Subscription guard = a.Subscribe([&](int) { ++runs; });
  Event<int> b = std::move(a);
  b(0);
  guard.Reset();
  b(0);
  EXPECT_EQ(runs, 1);
}

TEST(SubscriptionTest, SubscribingADeadTargetGivesAnEmptyGuard) {
  struct Target {
    void On() {}
  };
  Event<> e;
  std::weak_ptr<Target> gone = std::make_shared<Target>();
  Subscription s = e.Subscribe(gone, &Target::On);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(e.IsEmpty());
}

TEST(SubscriptionTest, GuardOwnedByARemovedListenerUnhooksItsOwnListener) {
  Event<> e;
  int runs = 0;
  auto inner = std::make_shared<Subscription>(e.Subscribe([&] { runs += 100; }));
  e.Add([&] { ++runs; });
  const ListenerToken outer = e.Add([inner] {});
  e.Add([&] { runs += 10; });
  e.Add([&] { runs += 1000; });
  inner.reset();                 // the outer listener now owns the only guard
  EXPECT_TRUE(e.Remove(outer));  // destroying it unhooks the guarded listener as well
  e();
  EXPECT_EQ(runs, 1011);
  EXPECT_EQ(e.Count(), 3u);
}

}  // namespace
}  // namespace engine
