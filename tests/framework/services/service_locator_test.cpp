/*
 * Checks that services are found by the type named at registration, and that a later registration
 * under that type replaces the earlier one. A service passed as a shared pointer lives on in the
 * table. One passed as a raw pointer belongs to its owner, and a destroyed scene service must read
 * as null.
 */
#include "framework/services/service_locator.h"

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/services/service.h"
#include "framework/testing/recording_services.h"

namespace {

using framework::ServiceLocator;

// An engine component as well as a service, so the scene can destroy it while it is still
// registered.
class SceneService : public engine::Behaviour, public framework::IService {};

class ServiceLocatorTest : public engine::testing::WorldTest {};

TEST_F(ServiceLocatorTest, KeyedByRegistrationTypeOnly) {
  framework::testing::RecordingVibration first, second;
  EXPECT_EQ(ServiceLocator::GetService<framework::IVibrationService>(), nullptr);
  ServiceLocator::Register<framework::IVibrationService>(&first);
  ServiceLocator::Register<framework::IVibrationService>(&second);
  EXPECT_EQ(ServiceLocator::GetService<framework::IVibrationService>(), &second);
  // Not found by its own class or another interface it has.
  EXPECT_EQ(ServiceLocator::GetService<framework::testing::RecordingVibration>(), nullptr);
  EXPECT_EQ(ServiceLocator::GetService<framework::IService>(), nullptr);
  ServiceLocator::RemoveService<framework::IVibrationService>();
  ServiceLocator::RemoveService<framework::IVibrationService>();  // nothing there: no effect
  EXPECT_EQ(ServiceLocator::GetService<framework::IVibrationService>(), nullptr);
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(ServiceLocatorTest, OwnedServiceLivesInTheTableAndSceneServiceReadsNullOnceDestroyed) {
  // The test keeps no pointer of its own, so the reads below work only if the table holds a share.
  ServiceLocator::Register<framework::IVibrationService>(
      std::make_shared<framework::testing::RecordingVibration>());
  ASSERT_NE(ServiceLocator::GetService<framework::IVibrationService>(), nullptr);
  EXPECT_TRUE(ServiceLocator::GetService<framework::IVibrationService>()->HasVibrator());

  auto* s = engine::GameObject::Create("dialogs")->AddComponent<SceneService>();
  ServiceLocator::Register<SceneService>(s);
  EXPECT_EQ(ServiceLocator::GetService<SceneService>(), s);
  engine::Object::Destroy(s->gameObject());
  Step();
  // Nobody removed the registration; the lookup itself must notice that the component is gone.
  EXPECT_EQ(ServiceLocator::GetService<SceneService>(), nullptr);
}

}  // namespace
