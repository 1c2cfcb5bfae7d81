/*
 * Exercises SceneEvent's two sorts of listener: run-time callbacks, and persistent ones bound to a
 * target, a method name and sometimes a constant argument. The tests raise events on Probe
 * components and game objects and read the effects back from their state. They cover changes to
 * the list during a raise, the checks made when binding, and targets destroyed before the raise.
 */
#include "engine/events/scene_event.h"

#include <string>
#include <vector>

#include "tests/engine/content/content_fixture.h"

namespace content_test {
namespace {

using engine::SceneEvent;

class SceneEventTest : public ContentTest {};

TEST_F(SceneEventTest, BoundListenersRunBeforeRunTimeOnesOverASnapshot) {
  GameObject* go = GameObject::Create("go");
  auto* probe = go->AddComponent<Probe>();
  std::vector<std::string> calls;
  SceneEvent e;
  auto first = e.AddListener([&] { calls.push_back("first"); });
  // This listener adds another on each raise. The first raise therefore logs first and second; the
  // next, with first removed, logs second and the one late added earlier, while the late added
  // during it waits.
  e.AddListener([&] {
    calls.push_back("second");
    e.AddListener([&] { calls.push_back("late"); });  // joins later raises only
  });
  std::string error;
  ASSERT_TRUE(e.AddPersistentListener(probe, "SetLabel", std::string("bound"), &error)) << error;
  ASSERT_TRUE(e.AddPersistentListener(go, "SetActive", false, &error)) << error;

  e.Invoke();
  EXPECT_EQ(probe->label, "bound");
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  calls.clear();
  // The handle is good for one removal; using it again returns false and changes nothing.
  EXPECT_TRUE(e.RemoveListener(first));
  EXPECT_FALSE(e.RemoveListener(first));
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));

  e.RemoveAllListeners();  // run-time ones only
  EXPECT_EQ(e.GetListenerCount(), 0);
  EXPECT_EQ(e.GetPersistentEventCount(), 2);
  e.RemovePersistentListeners();
  EXPECT_EQ(e.GetPersistentEventCount(), 0);
}

TEST_F(SceneEventTest, BindingChecksTheMethodAndArgument) {
  GameObject* go = GameObject::Create("go");
  auto* probe = go->AddComponent<Probe>();
  SceneEvent e;
  std::string error;
  EXPECT_FALSE(e.AddPersistentListener(go, "Explode", {}, &error));
  EXPECT_NE(error.find("no bindable method 'Explode'"), std::string::npos) << error;
  EXPECT_FALSE(e.AddPersistentListener(go, "SetActive", std::string("yes"), &error));
  EXPECT_NE(error.find("takes a bool"), std::string::npos) << error;
  // Add needs a number, and neither the binding nor the event supplies one.
  EXPECT_FALSE(e.AddPersistentListener(probe, "Add", {}, &error));  // an event without an argument
  EXPECT_FALSE(e.AddPersistentListener(nullptr, "SetActive", true, &error));
  EXPECT_EQ(e.GetPersistentEventCount(), 0);

  // An int event can pass its value to Add, which sums 4 and 5 to 9, but not to SetActive, which
  // takes a bool.
  engine::SceneEventOf<int> scored;
  EXPECT_TRUE(scored.AddDynamicListener(probe, "Add", &error)) << error;
  EXPECT_FALSE(scored.AddDynamicListener(go, "SetActive", &error));
  scored.Invoke(4);
  scored.Invoke(5);
  EXPECT_EQ(probe->count, 9);
}

TEST_F(SceneEventTest, AListenerWhoseTargetWasDestroyedIsSkipped) {
  GameObject* doomed = GameObject::Create("doomed");
  auto* gone = doomed->AddComponent<Probe>();
  GameObject* other = GameObject::Create("other");
  auto* stays = other->AddComponent<Probe>();
  SceneEvent e;
  ASSERT_TRUE(e.AddPersistentListener(gone, "Add", 1));
  ASSERT_TRUE(e.AddPersistentListener(stays, "Add", 1));
  bool ran = false;
  e.AddListener([&] { ran = true; });
  engine::Object::Destroy(doomed);
  // A frame is stepped so that the destruction has been carried out before the event is raised.
  Step();
  e.Invoke();
  EXPECT_EQ(stays->count, 1);
  EXPECT_TRUE(ran);

  e.ClearAll();
  ran = false;
  // After ClearAll neither sort of listener runs: ran stays false and the count stays at 1.
  e.Invoke();
  EXPECT_FALSE(ran);
  EXPECT_EQ(stays->count, 1);
}

}  // namespace
}  // namespace content_test
