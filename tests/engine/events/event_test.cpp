/*
 * Pins down how an event calls, identifies and removes its listeners, and what a raise does when
 * they change the event, die or throw. Listeners write names into a log owned by the fixture, and
 * the tests compare it with an expected list, so both who ran and in which order count. Raise
 * empties the log before it invokes; a test that invokes directly relies on a fresh log or clears
 * it itself.
 */
#include "engine/events/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Plain functions and lambdas without captures cannot hold the fixture, so they find its log
// through this pointer. It is null outside SetUp to TearDown, so such listeners may run only
// inside an EventTest.
std::vector<std::string>* g_log = nullptr;
void LogF(int) { g_log->push_back("F"); }
void LogG(int) { g_log->push_back("G"); }

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  // Returns a copy holding the names from this one raise only. It passes 0 to the listeners, which
  // matters to one that acts on its argument.
  std::vector<std::string> Raise(Event<int>& e) {
    log.clear();
    e.Invoke(0);
    return log;
  }
  std::vector<std::string> log;
};

// Two methods on one object let the tests tell a wrong method from a wrong object when removing.
struct Recorder {
  std::string name;
  std::vector<std::string>* log;
  void Hit(int) { log->push_back(name); }
  void Other(int) { log->push_back(name + "-other"); }
};

TEST_F(EventTest, ListenersOfEveryKindRunInOrderAddedWithTheArguments) {
  Event<int> e;
  Recorder r{"member", &log};
  int seen = 0;
  e.Add([&](int v) {
    seen = v;
    log.push_back("lambda");
  });
  e.Add(&LogF);
  e.Add(&r, &Recorder::Hit);
  e += [&](int) { log.push_back("sugar"); };
  e(7);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"lambda", "F", "member", "sugar"}));
  EXPECT_EQ(e.Count(), 4u);
}

TEST_F(EventTest, ReferenceArgumentsReachListenersByReference) {
  Event<int&, const std::string&> e;
  // Starting from 1, "abc" makes the total 4 and the next listener makes it 40. The reverse order
  // would give 13, and a copied argument would leave 1.
  e.Add([](int& total, const std::string& s) { total += static_cast<int>(s.size()); });
  e.Add([](int& total, const std::string&) { total *= 10; });
  int total = 1;
  e.Invoke(total, "abc");
  EXPECT_EQ(total, 40);
}

// Whatever the first listener changes, the raise in progress runs its snapshot; the next one
// sees the change.
TEST_F(EventTest, ChangesDuringRaiseAffectOnlyLaterRaises) {
  struct Case {
    const char* what;
    // Applied by the first listener in the middle of the first raise; next is what the second
    // raise must log.
    std::function<void(Event<int>&, ListenerToken second, Subscription& guard)> change;
    std::vector<std::string> next;
  };
  const std::vector<Case> cases = {
      {"remove later listener by token",
       [](Event<int>& e, ListenerToken t, Subscription&) { e.Remove(t); },
       {"first", "guarded"}},
      {"remove later listener by identity",
       [](Event<int>& e, ListenerToken, Subscription&) { e.Remove(&LogG); },
       {"first", "guarded"}},
      {"clear", [](Event<int>& e, ListenerToken, Subscription&) { e.Clear(); }, {}},
      {"reset a subscription",
       [](Event<int>&, ListenerToken, Subscription& s) { s.Reset(); },
       {"first", "G"}},
      {"add a listener",
       [](Event<int>& e, ListenerToken, Subscription&) { e.Add([](int) { g_log->push_back("added"); }); },
       {"first", "G", "guarded", "added"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Event<int> e;
    // The first listener captures these by reference because they are filled only after it has
    // been added. It has to be added first so that it runs ahead of the listeners it changes.
    ListenerToken second;
    Subscription guard;
    bool changed = false;
    e.Add([&](int) {
      log.push_back("first");
      if (!changed) c.change(e, second, guard);
      changed = true;
    });
    second = e.Add(&LogG);
    guard = e.Subscribe([](int) { g_log->push_back("guarded"); });
    EXPECT_EQ(Raise(e), (std::vector<std::string>{"first", "G", "guarded"}));
    EXPECT_EQ(Raise(e), c.next);
  }
}

TEST_F(EventTest, ListenerRemovingItselfFinishesItsCall) {
  Event<int> e;
  ListenerToken self;
  // The capture lives in the listener that is removed; the call must not lose it midway.
  const std::string name(64, 'x');
  // The token exists only once Add has returned, so it is captured by reference, while name is
  // copied into the listener and read after the removal.
  self = e.Add([&e, &self, name](int) {
    e.Remove(self);
    g_log->push_back(name);
  });
  e.Add(&LogF);
  EXPECT_EQ(Raise(e), (std::vector<std::string>{name, "F"}));
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"F"}));
}

TEST_F(EventTest, EventDestroyedByItsListenerFinishesTheRaise) {
  auto e = std::make_unique<Event<int>>();
  Event<int>* raw = e.get();
  e->Add([&e](int) { e.reset(); });
  e->Add(&LogF);
  // The first listener empties e during this call, so the raise goes through a plain pointer; F
  // must still run although the event is gone.
  raw->Invoke(0);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"F"}));
}

TEST_F(EventTest, SameListenerTwiceRunsTwiceAndLeavesOneAdditionAtATime) {
  Event<int> e;
  e.Add(&LogF);
  e.Add(&LogG);
  e.Add(&LogF);
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"F", "G", "F"}));
  EXPECT_TRUE(e -= &LogF);  // the last addition goes
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"F", "G"}));
  EXPECT_TRUE(e.Remove(&LogF));
  EXPECT_FALSE(e.Remove(&LogF));
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"G"}));

  // The same rule holds for a member listener: of two equal additions one Remove takes one, and a
  // single "r" is left.
  Recorder r{"r", &log};
  e.Add(&r, &Recorder::Hit);
  e.Add(&r, &Recorder::Hit);
  EXPECT_TRUE(e.Remove(&r, &Recorder::Hit));
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"G", "r"}));
}

TEST_F(EventTest, RemoveFirstTakesAwayTheEarliestAddition) {
  Event<int> e;
  e.Add(&LogF);
  e.Add(&LogG);
  e.Add(&LogF);
  // F, G, F becomes G, F here, where Remove would have left F, G.
  EXPECT_TRUE(e.RemoveFirst(&LogF));
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"G", "F"}));

  Recorder a{"a", &log};
  auto b = std::make_shared<Recorder>(Recorder{"b", &log});
  Event<int> m;
  m.Add(&a, &Recorder::Hit);
  m.Add(b, &Recorder::Hit);
  m.Add(&a, &Recorder::Hit);
  m.Add(b, &Recorder::Hit);
  // From a, b, a, b the first call leaves b, a, b and the second a, b. The weak pointer matches
  // the listener that was added through the shared one.
  EXPECT_TRUE(m.RemoveFirst(&a, &Recorder::Hit));
  EXPECT_TRUE(m.RemoveFirst(std::weak_ptr<Recorder>(b), &Recorder::Hit));
  EXPECT_EQ(Raise(m), (std::vector<std::string>{"a", "b"}));
  // The object is known but was added with another method, and LogF was never added to this event;
  // both calls just report false.
  EXPECT_FALSE(m.RemoveFirst(&a, &Recorder::Other));
  EXPECT_FALSE(m.RemoveFirst(&LogF));
}

TEST_F(EventTest, MemberIdentityIsTheSameMethodOnTheSameObject) {
  Event<int> e;
  Recorder a{"a", &log};
  Recorder b{"b", &log};
  e.Add(&a, &Recorder::Hit);
  e.Add(&b, &Recorder::Hit);
  e.Add(&a, &Recorder::Other);
  EXPECT_FALSE(e.Remove(&b, &Recorder::Other));  // right method, wrong object
  EXPECT_TRUE(e.Remove(&a, &Recorder::Hit));
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"b", "a-other"}));
}

TEST_F(EventTest, MemberIdentityHoldsAcrossPointerKindsAndBases) {
  struct Named {
    virtual ~Named() = default;
    std::string name = "n";
  };
  struct Listener {
    virtual ~Listener() = default;
    virtual void On(int) { g_log->push_back("base"); }
  };
  // Listener is the second base, so its part of a Widget lies at a different address from the
  // Widget itself. The inequality check below confirms that, which makes the removal through
  // as_base a real test of identity.
  struct Widget : Named, Listener {
    void On(int) override { g_log->push_back("widget"); }
  };
  Event<int> e;
  auto w = std::make_shared<Widget>();
  e.Add(w, &Listener::On);
  Listener* as_base = w.get();
  EXPECT_NE(static_cast<void*>(as_base), static_cast<void*>(w.get()));
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"widget"}));  // virtual dispatch kept
  EXPECT_TRUE(e.Remove(as_base, &Listener::On));              // raw pointer through another base
  EXPECT_TRUE(e.IsEmpty());

  // The other way round: added through a raw pointer to the whole object, removed through a weak
  // one.
  e.Add(w.get(), &Listener::On);
  EXPECT_TRUE(e.Remove(std::weak_ptr<Widget>(w), &Listener::On));
  EXPECT_TRUE(e.IsEmpty());
}

TEST_F(EventTest, LambdasAreRemovedByTheirTokenOnly) {
  Event<int> a;
  Event<int> b;
  auto same = [](int) { g_log->push_back("x"); };
  // One lambda is added twice to a and once to b, so only the tokens tell the additions apart.
  // Removing by first leaves the second addition in place, and a spent or default token finds
  // nothing.
  const ListenerToken first = a.Add(same);
  a.Add(same);
  const ListenerToken other = b.Add(same);
  EXPECT_FALSE(a.Remove(other));  // tokens of another event never match
  EXPECT_TRUE(a -= first);
  EXPECT_FALSE(a.Remove(first));
  EXPECT_FALSE(a.Remove(ListenerToken()));
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_EQ(b.Count(), 1u);
}

TEST_F(EventTest, WeaklyBoundListenerIsSkippedOnceItsTargetDies) {
  Event<int> e;
  auto dead = std::make_shared<Recorder>(Recorder{"dead", &log});
  auto alive = std::make_shared<Recorder>(Recorder{"alive", &log});
  e.Add(dead, &Recorder::Hit);
  e.Add(std::weak_ptr<Recorder>(dead), &Recorder::Other);
  e.Add(alive, &Recorder::Hit);
  // Taken before the reset so that it can show the target is gone and later serve as an already
  // dead target for Add.
  std::weak_ptr<Recorder> watch = dead;
  dead.reset();
  EXPECT_TRUE(watch.expired());  // the event never kept it alive
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"alive"}));
  // Neither of the two listeners bound to the dead object is counted.
  EXPECT_EQ(e.Count(), 1u);

  // A new object at a reused address must not be mistaken for the dead one.
  auto fresh = std::make_shared<Recorder>(Recorder{"fresh", &log});
  EXPECT_FALSE(e.Remove(fresh, &Recorder::Hit));
  EXPECT_EQ(e.Add(watch, &Recorder::Hit), ListenerToken());  // already dead: nothing added
  EXPECT_EQ(Raise(e), (std::vector<std::string>{"alive"}));
}

TEST_F(EventTest, ListenerExceptionLeavesTheRaiseAndKeepsTheList) {
  Event<int> e;
  e.Add(&LogF);
  e.Add([](int v) {
    if (v == 0) throw std::runtime_error("boom");
  });
  e.Add(&LogG);
  log.clear();
  // The exception reaches the caller of Invoke and ends the raise, so G is not run.
  EXPECT_THROW(e.Invoke(0), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"F"}));
  log.clear();
  // Raise would pass 0 and throw again, so the event is invoked directly with 1; both functions
  // running shows that the list survived.
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"F", "G"}));
}

TEST_F(EventTest, NullListenersAreRefused) {
  Event<int> e;
  Recorder* no_object = nullptr;
  void (Recorder::*no_method)(int) = nullptr;
  Recorder r{"r", &log};
  // The cast gives the null a function pointer type, so it is taken as a plain function listener.
  EXPECT_THROW(e.Add(static_cast<void (*)(int)>(nullptr)), std::invalid_argument);
  EXPECT_THROW(e.Add(std::function<void(int)>()), std::invalid_argument);
  EXPECT_THROW(e.Add(no_object, &Recorder::Hit), std::invalid_argument);
  EXPECT_THROW(e.Add(&r, no_method), std::invalid_argument);
  // An empty shared pointer is an error, unlike an expired weak one, for which Add returns an
  // empty token.
  EXPECT_THROW(e.Add(std::shared_ptr<Recorder>(), &Recorder::Hit), std::invalid_argument);
  // A refused Add must throw before it leaves an entry behind.
  EXPECT_TRUE(e.IsEmpty());
  e.Invoke(0);  // an empty event raises nothing
}

}  // namespace
}  // namespace engine
