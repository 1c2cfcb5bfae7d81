/*
 * Checks a static messenger that keeps listeners by event name in two tables, one for the scene
 * and one that is permanent. A broadcast runs the scene's listeners first and then the permanent
 * ones, and refuses a table whose listeners have another signature. The callbacks append to one
 * shared list, so its contents show who ran, with what value and in what order. Several tests
 * change the tables or broadcast again from inside a listener, which is where the order of lookup
 * and call matters. The last ones tie listeners to a component or a scope, whose end removes them.
 */
#include "framework/messaging/messenger.h"

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/events/async_message_bus.h"

namespace {

using framework::Callback;
using framework::Messenger;

// Global because the free functions below have no object to write to. SetUp empties it, so no test
// sees another's entries.
std::vector<std::string> heard;
void Plain() { heard.push_back("plain"); }
void WithInt(int v) { heard.push_back("int:" + std::to_string(v)); }

// The messenger is given the address of the object, so a Listener has to outlive the last
// broadcast that can reach it. The name tells several listeners apart in the shared list.
struct Listener {
  std::string name;
  void OnInt(int v) { heard.push_back(name + ":" + std::to_string(v)); }
  void OnNone() { heard.push_back(name); }
};

class MessengerTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    heard.clear();
  }
};

TEST_F(MessengerTest, BroadcastRunsSceneThenPermanentListenersInOrder) {
  Listener a{"a"}, b{"b"};
  // Added first but heard last: the permanent table has its turn after the scene table, whatever
  // the order of adding. Within the scene table the order of adding decides.
  Messenger::AddListener<int>("n", Callback<int>(&b, &Listener::OnInt), true);
  Messenger::AddListener("n", &a, &Listener::OnInt);
  Messenger::AddListener<int>("n", WithInt);
  Messenger::Broadcast("n", 7);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:7", "int:7", "b:7"}));
  heard.clear();
  Messenger::Broadcast("nobody-listens");
  // A name without listeners has no signature to clash with, so these arguments are accepted and
  // nothing is logged.
  Messenger::Broadcast("nobody-listens", 1, 2.f, std::string("x"));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(MessengerTest, SignatureChecksAcrossTheTwoTables) {
  Messenger::AddListener<>("n", Plain);
  try {
    // The first listener fixes the signature for the name in its table. The message tells the
    // types apart by their number of arguments: "Callback" has none, "Callback`1" has one.
    Messenger::AddListener<int>("n", WithInt);
    FAIL() << "expected ListenerException";
  } catch (const Messenger::ListenerException& e) {
    EXPECT_STREQ(
        e.what(),
        "Attempting to add listener with inconsistent signature for event type n. Current listeners have "
        "type Callback and listener being added has type Callback`1");
  }
  // The refused listener was not added, so the table is unchanged by the exception.
  EXPECT_EQ(Messenger::ListenerCount("n"), 1);
  // The other table takes it; a Broadcast<int> then fails at the scene table first.
  Messenger::AddListener<int>("n", WithInt, true);
  try {
    Messenger::Broadcast("n", 3);
    FAIL() << "expected BroadcastException";
  } catch (const Messenger::BroadcastException& e) {
    EXPECT_STREQ(e.what(),
                 "Broadcasting message \"n\" but listeners have a different signature than the broadcaster.");
  }
  EXPECT_TRUE(heard.empty());
  // The other way round the scene's listeners run first; every broadcast is refused, not only the first.
  for (int round = 0; round < 2; ++round) {
    // Without an argument the scene's Plain matches and runs, and the exception comes afterwards,
    // from the permanent table with its int listener. A broadcast that throws may therefore
    // already have reached some listeners.
    EXPECT_THROW(Messenger::Broadcast("n"), Messenger::BroadcastException);
    // The list is not emptied between rounds, so it holds one "plain" after the first and two
    // after the second.
    EXPECT_EQ(heard, std::vector<std::string>(static_cast<size_t>(round + 1), "plain"));
  }
}

TEST_F(MessengerTest, RemovalTakesTheLastOccurrenceAndDropsEmptyNames) {
  Listener a{"a"};
  Messenger::AddListener("n", &a, &Listener::OnNone);
  // Adding the same listener again is allowed and makes it run twice; each removal takes back one
  // entry.
  Messenger::AddListener("n", &a, &Listener::OnNone);
  Messenger::Broadcast("n");
  EXPECT_EQ(heard.size(), 2u);
  Messenger::RemoveListener("n", &a, &Listener::OnNone);
  heard.clear();
  Messenger::Broadcast("n");
  EXPECT_EQ(heard.size(), 1u);
  Messenger::RemoveListener("n", &a, &Listener::OnNone);
  // Removing the last listener drops the name and its signature with it. An empty entry left
  // behind would make the int listener below fail.
  EXPECT_FALSE(Messenger::HasEventType("n"));
  // The name is free again for another signature.
  Messenger::AddListener<int>("n", WithInt);
  EXPECT_EQ(Messenger::ListenerCount("n"), 1);

  // A lambda is removed through a copy of its callback.
  Callback<int> lambda([](int) { heard.push_back("lambda"); });
  Messenger::AddListener<int>("n", lambda);
  Messenger::RemoveListener<int>("n", lambda);
  // The one left is WithInt.
  EXPECT_EQ(Messenger::ListenerCount("n"), 1);
}

TEST_F(MessengerTest, RemovalMismatchesOnlyWriteTheirInformationLine) {
  Messenger::RemoveListener<>("ghost", Plain);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Info,
                    "Attempting to remove listener for type \"ghost\" but Messenger doesn't know about this "
                    "event type."));
  Messenger::AddListener<>("n", Plain);
  // Adding with the wrong signature throws, but removing with it only logs and leaves the existing
  // listener in place.
  Messenger::RemoveListener<int>("n", WithInt);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Info,
                    "Attempting to remove listener with inconsistent signature for event type n. Current "
                    "listeners have type Callback and listener being removed has type Callback`1"));
  EXPECT_EQ(Messenger::ListenerCount("n"), 1);
}

TEST_F(MessengerTest, SceneTableIsSnapshotPermanentTableIsLive) {
  Listener late{"late"}, perm{"perm"};
  Messenger::AddListener<>(
      "n", Callback<>([&] {
        heard.push_back("first");
        Messenger::AddListener("n", &late, &Listener::OnNone);        // scene: next broadcast only
        Messenger::AddListener("n", &perm, &Listener::OnNone, true);  // permanent: seen this time
      }));
  Messenger::Broadcast("n");
  // "late" is missing because the scene's list was fixed before its listeners ran. "perm" is there
  // because the permanent table is looked up only once they have finished.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "perm"}));
}

TEST_F(MessengerTest, CleanupEmptiesSceneTableOrBoth) {
  Messenger::AddListener<>("s", Plain);
  Messenger::AddListener<>("p", Plain, true);
  // The flag extends the cleanup to the permanent table; without it only the scene's listeners go.
  Messenger::Cleanup(false);
  EXPECT_FALSE(Messenger::HasEventType("s"));
  EXPECT_TRUE(Messenger::HasEventType("p", true));
  Messenger::Cleanup(true);
  EXPECT_FALSE(Messenger::HasEventType("p", true));
}

TEST_F(MessengerTest, ListenerFailureStopsTheBroadcast) {
  Messenger::AddListener<>("n", Callback<>([] { throw std::runtime_error("boom"); }));
  Messenger::AddListener<>("n", Plain);
  Messenger::AddListener<>("n", Plain, true);
  // The listener's exception leaves Broadcast as it is. The next scene listener and the permanent
  // one are both skipped, hence the empty list.
  EXPECT_THROW(Messenger::Broadcast("n"), std::runtime_error);
  EXPECT_TRUE(heard.empty());
}

TEST_F(MessengerTest, TypedNamesCarryTheirSignature) {
  Listener a{"a"};
  // The typed name carries the argument types, so neither call has to spell out <int>.
  Messenger::AddListener(framework::MessageNames::PlayLevel, &a, &Listener::OnInt);
  Messenger::Broadcast(framework::MessageNames::PlayLevel, 4);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:4"}));
  Messenger::PrintEventTable();
  EXPECT_TRUE(log->Contains("\t\t\t=== MESSENGER PrintEventTable ==="));
  // The table is printed under the name's text, "playlv", which is also what HasEventType takes.
  EXPECT_TRUE(log->Contains("\t\t\tplaylv\t\tCallback`1"));
}

TEST_F(MessengerTest, ListenersMayEmptyTheTablesWhileTheyRun) {
  // The list being walked outlives the entries dropped under it.
  Messenger::AddListener<>("n", Callback<>([] {
                             heard.push_back("first");
                             Messenger::RemoveListener<>("n", Plain);
                             Messenger::Cleanup(true);
                           }));
  Messenger::AddListener<>("n", Plain);
  Messenger::AddListener<>("n", Plain, true);
  Messenger::Broadcast("n");
  // The one "plain" is the scene's: it was removed during the walk but still runs from the list
  // already taken. The permanent Plain is gone before its turn comes.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "plain"}));
  EXPECT_FALSE(Messenger::HasEventType("n"));
  EXPECT_FALSE(Messenger::HasEventType("n", true));
}

TEST_F(MessengerTest, TypedBroadcastsFollowTableChanges) {
  // Nothing found for a typed name may be kept past a change of the tables. The same name is sent
  // before, between and after the changes, and only 2 and 4 have a listener, 4 in the permanent
  // table.
  const auto& name = framework::MessageNames::PlayLevel;
  Listener a{"a"}, b{"b"};
  Messenger::Broadcast(name, 1);  // nobody yet
  Messenger::AddListener(name, &a, &Listener::OnInt);
  Messenger::Broadcast(name, 2);
  Messenger::RemoveListener(name, &a, &Listener::OnInt);
  Messenger::Broadcast(name, 3);
  Messenger::AddListener(name, &b, &Listener::OnInt, true);
  Messenger::Broadcast(name, 4);
  Messenger::Cleanup(true);
  Messenger::Broadcast(name, 5);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:2", "b:4"}));
}

TEST_F(MessengerTest, BroadcastsSurviveListenersThatChangeTablesOrBroadcast) {
  // Two names of one signature share a broadcast's lookup memory; a nested broadcast of the other
  // must not send the outer one's permanent turn to the wrong listeners. By typed name and by text.
  static constexpr framework::MessageName<int> kOuter{"outer.name.of.some.length"};
  static constexpr framework::MessageName<int> kInner{"inner.name.of.some.length"};
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "text");
    // The listeners of the previous pass were locals that no longer exist, and both tables may
    // still point at them.
    Messenger::Cleanup(true);
    heard.clear();
    // Sends the same name either as a typed object or as plain text, so both ways go through the
    // same checks.
    auto send = [typed](const framework::MessageName<int>& name, int v) {
      if (typed)
        Messenger::Broadcast(name, v);
      else
        Messenger::Broadcast<int>(name.view(), v);
    };
    Listener innerScene{"inner"}, innerPerm{"inner-perm"}, outerPerm{"outer-perm"}, once{"once"};
    Messenger::AddListener(kInner, &innerScene, &Listener::OnInt);
    Messenger::AddListener(kInner, &innerPerm, &Listener::OnInt, true);
    Messenger::AddListener(kOuter, &once, &Listener::OnInt);
    Messenger::AddListener<int>(std::string(kOuter), Callback<int>([&](int v) {
                                  heard.push_back("outer:" + std::to_string(v));
                                  // Removes a listener that has already had its turn from the list
                                  // being walked; the walk must neither skip nor repeat anyone
                                  // because of it.
                                  Messenger::RemoveListener(kOuter, &once, &Listener::OnInt);
                                  // Only the first send adds it. A second entry would make
                                  // "outer-perm:2" appear twice below.
                                  if (v == 1)
                                    Messenger::AddListener(kOuter, &outerPerm, &Listener::OnInt, true);
                                  // The inner broadcast runs to its end, both tables included,
                                  // before the outer one reaches its permanent listeners.
                                  send(kInner, v * 10);
                                }));
    send(kOuter, 1);
    // With v = 1 the inner value is 10. "outer-perm:1" comes last, and with the outer value,
    // although it was added during this very broadcast.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"once:1", "outer:1", "inner:10", "inner-perm:10", "outer-perm:1"}));
    heard.clear();
    send(kOuter, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer:2", "inner:20", "inner-perm:20", "outer-perm:2"}));

    // A name taken with another signature is refused, however it is sent.
    static constexpr framework::MessageName<int> kTaken{"taken.by.another.signature"};
    // Taken in the permanent table only. The scene table has nothing under this name, so the
    // refusal has to come from the permanent one.
    Messenger::AddListener<>(std::string(kTaken), Plain, true);
    heard.clear();
    EXPECT_THROW(send(kTaken, 1), Messenger::BroadcastException);
    EXPECT_TRUE(heard.empty());
  }
}

struct Tick : framework::IMessage {};

// Hears a name and a bus record for as long as it exists, with nothing to undo by hand.
class Hearing : public engine::Behaviour {
 public:
  // Must be set before Awake runs, because Awake subscribes through it.
  framework::AsyncMessageBus* bus = nullptr;
  // Shared so that the count can still be read after the component is destroyed.
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  void Awake() override {
    untilDestroyed().Listen(framework::MessageNames::PlayLevel, this, &Hearing::OnPlay);
    // Captures the counter and not the component, which shows that a listener without an object is
    // tied to the scope as well.
    untilDestroyed().Listen(framework::MessageNames::Hint, [calls = calls] { ++*calls; });
    // The bus has its own subscription object, which is handed to the same scope to be disposed
    // with the other two listeners.
    framework::DisposeWith(bus->Subscribe(this, &Hearing::OnTick), untilDestroyed());
  }
  void OnPlay(int) { ++*calls; }
  engine::Task<> OnTick(Tick, engine::CancellationToken) {
    ++*calls;
    co_return;
  }
};

TEST_F(MessengerTest, AScopesListenersGoWithItsComponent) {
  framework::AsyncMessageBus bus;
  engine::GameObject* object = engine::GameObject::Create("Hearing");
  // Adding the component to an active object would run Awake at once, with bus still null.
  // Switching the object on later delays Awake until the bus is set.
  object->SetActive(false);
  Hearing* hearing = object->AddComponent<Hearing>();
  hearing->bus = &bus;
  object->SetActive(true);
  // A copy taken while the component lives; hearing itself must not be used after the Step that
  // destroys it.
  std::shared_ptr<int> calls = hearing->calls;
  auto hear = [&bus] {
    Messenger::Broadcast(framework::MessageNames::PlayLevel, 3);
    Messenger::Broadcast(framework::MessageNames::Hint);
    // The task is not awaited. OnTick counts before it returns and waits for nothing, so the count
    // is already complete at the check below.
    bus.PublishAsync(Tick{}).Forget();
  };
  hear();
  // One call for each of the two names and one for the bus message.
  EXPECT_EQ(*calls, 3);

  engine::Object::Destroy(object);
  // The scope ends when the Step carries out the destruction, and the listeners leave with it. The
  // names are then gone from the table too, not merely without effect.
  Step(1);
  hear();
  EXPECT_EQ(*calls, 3) << "a destroyed component hears nothing";
  EXPECT_FALSE(Messenger::HasEventType("playlv"));
  EXPECT_FALSE(Messenger::HasEventType("hint"));
  EXPECT_EQ(bus.SubscriberCount<Tick>(), 0);
}

// The scene's exit empties the scene table first: the scope's later removal finds nothing and
// says nothing, and takes nobody else's listener.
TEST_F(MessengerTest, AScopeEndingAfterTheTablesWereClearedIsQuiet) {
  Listener other{"other"};
  {
    engine::LifetimeScope scope;
    scope.Listen(framework::MessageNames::PlayLevel, &other, &Listener::OnInt);
    Messenger::Cleanup(false);
    // Emptied before the scope ends, so whatever the log holds afterwards was written by the
    // scope's removal. A direct RemoveListener for an unknown name would write its information
    // line.
    log->Clear();
  }
  EXPECT_EQ(log->lines.size(), 0u);
  Messenger::AddListener(framework::MessageNames::PlayLevel, &other, &Listener::OnInt);
  {
    engine::LifetimeScope scope;
    scope.Listen(framework::MessageNames::PlayLevel,
                 [](int v) { heard.push_back("scoped:" + std::to_string(v)); });
    Messenger::Broadcast(framework::MessageNames::PlayLevel, 1);
  }
  Messenger::Broadcast(framework::MessageNames::PlayLevel, 2);
  // Both heard the first broadcast. The scope's end took only its own lambda from the shared name,
  // so other still hears the second.
  EXPECT_EQ(heard, (std::vector<std::string>{"other:1", "scoped:1", "other:2"}));
}

}  // namespace
