/*
 * Exercises singleton lookup over the life of its instances: none, one, two, inactive, created
 * from a template, and of a wrong type. Director and Listener count the AwakeSingleton messages
 * they receive in shared counters, which shows when the message is sent and to whom. Objects are
 * destroyed with a following Step before the next lookup, since the tests expect the removal to
 * have happened by then. The last tests use SortingLayerUpdater, a singleton found the same way,
 * with the AutoSortingLayer components that enter and leave its list.
 */
#include "framework/singletons/singleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/singletons/auto_sorting_layer.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using framework::AutoSortingLayer;
using framework::SortingLayerUpdater;

// These live outside the classes so that counts survive the destruction of the components; SetUp
// must zero them or one test's messages would leak into the next.
int awakeMessages = 0;
int listenerMessages = 0;

class Director : public framework::SingletonMonoBehaviour<Director> {
 public:
  void AwakeSingleton() { ++awakeMessages; }
};

// A neighbour on the singleton's object that also answers the message.
class Listener : public engine::Behaviour {
 public:
  void AwakeSingleton() { ++listenerMessages; }
};

// Found by type, but no singleton component.
class Impostor : public engine::Behaviour {};

// The message is addressed by its name, so both classes register the method under the same text.
ENGINE_REGISTER(Director).Base<engine::Behaviour>().Method("AwakeSingleton", &Director::AwakeSingleton);
ENGINE_REGISTER(Listener).Base<engine::Behaviour>().Method("AwakeSingleton", &Listener::AwakeSingleton);

class SingletonTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    awakeMessages = 0;
    listenerMessages = 0;
  }
  static Director* MakeDirector(const char* name) {
    return GameObject::Create(name)->AddComponent<Director>();
  }
};

TEST_F(SingletonTest, WithNoInstanceTheLookupGivesNothingAndOnlyActivationLogs) {
  EXPECT_EQ(Director::Instance(), nullptr);
  EXPECT_EQ(Director::DoesInstanceExist(), nullptr);
  EXPECT_TRUE(log->lines.empty());
  // The two lookups above leave the log empty, so the error checked next can only come from this
  // call.
  Director::ActivateSingletonInstance();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "No singleton component Director found in the scene."));
}

TEST_F(SingletonTest, TheFirstOfTwoInstancesStaysAndTheMessageIsSentOnce) {
  GameObject* host = GameObject::Create("First");
  // Listener goes on before Director, so it is already present whichever later call sends the
  // message.
  host->AddComponent<Listener>();
  Director* first = host->AddComponent<Director>();
  Director* second = MakeDirector("Second");

  EXPECT_EQ(Director::Instance(), first);
  EXPECT_EQ(log->Count(LogLevel::Info), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "More than one instance of SingletonMonoBehaviour Director"));
  EXPECT_EQ(awakeMessages, 1);
  EXPECT_EQ(listenerMessages, 1) << "every component of the instance's object gets the message";

  // The registered instance goes while the duplicate lives: the lookup searches again.
  engine::Object::Destroy(first->gameObject());
  Step();
  EXPECT_EQ(Director::Instance(), second);
  // Still 1: taking over from a destroyed instance does not send the message to the successor.
  // Only after the last instance has gone does a new one get it, which makes the count 2 for the
  // third.
  EXPECT_EQ(awakeMessages, 1);

  // The last one goes: the class state is back at its start.
  engine::Object::Destroy(second->gameObject());
  Step();
  EXPECT_EQ(Director::Instance(), nullptr);
  Director* third = MakeDirector("Third");
  EXPECT_EQ(Director::Instance(), third);
  EXPECT_EQ(awakeMessages, 2);
  EXPECT_EQ(framework::UnitySingleton<Director>::GlobalInstanceCount(), 1);
}

TEST_F(SingletonTest, AnInactiveInstanceIsNeitherCountedNorFound) {
  GameObject* host = GameObject::Create("Sleeping");
  // Deactivating before AddComponent matters: on an active object the Director would come alive at
  // once and be counted.
  host->SetActive(false);
  host->AddComponent<Director>();
  EXPECT_EQ(Director::Instance(), nullptr);
  engine::Object::Destroy(host);
  Step();
  // Destroying an instance that was never counted must leave the count at 0 and not take it to -1.
  EXPECT_EQ(framework::UnitySingleton<Director>::GlobalInstanceCount(), 0);
}

TEST_F(SingletonTest, AutoCreationInstantiatesTheTemplateUnderItsOwnName) {
  auto prefab = GameObject::CreateTemplate("DirectorPrefab");
  prefab->AddComponent<Director>();
  // Only a raw pointer is handed over; prefab keeps the template alive for the lookups that
  // follow.
  Director::SetSingletonAutoCreate(prefab.get());
  Director* made = Director::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "DirectorPrefab");
  // The second lookup returns the object already made and does not instantiate the template again.
  EXPECT_EQ(Director::Instance(), made);

  auto empty = GameObject::CreateTemplate("Empty");
  // The made instance has to go first, or the lookup would return it and never try the empty
  // template.
  engine::Object::Destroy(made->gameObject());
  Step();
  Director::SetSingletonAutoCreate(empty.get());
  EXPECT_EQ(Director::Instance(), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Auto created object does not have component Director"));
}

TEST_F(SingletonTest, ASearchedTypeThatIsNoSingletonComponentIsAnInvalidCast) {
  GameObject::Create("Odd")->AddComponent<Impostor>();
  // The search is pointed at Impostor, which is present in the scene, so the lookup gets past the
  // search and fails at the conversion to Director.
  Director::SetSingletonType(engine::TypeOf<Impostor>());
  EXPECT_THROW(Director::Instance(), framework::InvalidCastException);
}

TEST_F(SingletonTest, SortingLayerUpdaterIsFoundUntilItIsDestroyed) {
  auto* updater = GameObject::Create("Updater")->AddComponent<SortingLayerUpdater>();
  EXPECT_EQ(SortingLayerUpdater::Instance(), updater);
  engine::Object::Destroy(updater->gameObject());
  Step();
  EXPECT_EQ(SortingLayerUpdater::Instance(), nullptr);
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(SingletonTest, AutoSortingLayerRegistersOnceAndFollowsItsHeight) {
  auto* updater = GameObject::Create("Updater")->AddComponent<SortingLayerUpdater>();
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetPosition(engine::Vector3(1, 3, 0));
  auto* sorter = body->AddComponent<AutoSortingLayer>();
  sorter->offsetZ = 0.5f;
  // Adding the enabled component has already registered it, so the explicit Add below is a repeat.
  EXPECT_EQ(updater->SortingLayers().size(), 1u);

  SortingLayerUpdater::Add(sorter);
  EXPECT_EQ(updater->SortingLayers().size(), 1u) << "a second registration is ignored";
  auto* stranger = GameObject::Create("Stranger")->AddComponent<AutoSortingLayer>();
  // Disabling takes the stranger out of the list, which makes the Remove below a call for an
  // absent entry.
  stranger->SetEnabled(false);
  SortingLayerUpdater::Remove(stranger);  // never registered any more: nothing happens
  EXPECT_EQ(updater->SortingLayers().size(), 1u);

  Step();
  // The depth is the height less the offset, 3 - 0.5 = 2.5, and x is left alone.
  EXPECT_FLOAT_EQ(body->transform()->position().z, 2.5f);
  EXPECT_FLOAT_EQ(body->transform()->position().x, 1.f);

  // Following the parent: the z comes from the parent's height.
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition(engine::Vector3(0, 10, 0));
  body->transform()->SetParent(parent->transform());
  // After Follow the parent's height counts, giving 10 - 0.5 = 9.5, while the body's own height
  // stays 3.
  sorter->Follow();
  Step();
  EXPECT_FLOAT_EQ(body->transform()->position().z, 9.5f);
  EXPECT_FLOAT_EQ(body->transform()->position().y, 3.f);

  sorter->SetEnabled(false);
  EXPECT_TRUE(updater->SortingLayers().empty());
}

TEST_F(SingletonTest, AStaticAutoSortingLayerPlacesItselfOnceAndNeverRegisters) {
  auto* updater = GameObject::Create("Updater")->AddComponent<SortingLayerUpdater>();
  // The flag is set on a template because a component added to a live object would register before
  // _static could be assigned. The copy is live with the flag already set, and its z is 4 without
  // any Step.
  auto prefab = GameObject::CreateTemplate("Static");
  auto* s = prefab->AddComponent<AutoSortingLayer>();
  s->_static = true;
  prefab->transform()->SetPosition(engine::Vector3(0, 4, 0));
  GameObject* placed = engine::Object::Instantiate(prefab.get());
  EXPECT_FLOAT_EQ(placed->transform()->position().z, 4.f);
  EXPECT_TRUE(updater->SortingLayers().empty());
}

}  // namespace
