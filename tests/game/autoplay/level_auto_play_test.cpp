/*
 * Checks the component that plays a level by itself: on activation it registers the services that
 * steps reach and looks for a level player, and it starts that player on a later frame. The levels
 * are built by hand with one step that stays open until the test sets a flag, which lets a test
 * see the level both running and finished. Run() is null until play starts and then gives the task
 * to watch.
 */
#include "game/autoplay/level_auto_play.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/localization/localization_service.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "game/autoplay/null_services.h"

namespace game_test {
namespace {

using engine::GameObject;
using framework::ServiceLocator;

// Keeps executing until a test sets the flag. The wait reads the flag through this object, so the
// step has to outlive it; the token lets the wait be cancelled.
class WaitingStep : public scripting::VisualAction {
 public:
  bool done = false;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override {
    co_await engine::Tasks::WaitUntil([this] { return done; }, token);
  }
};

class LevelAutoPlayTest : public engine::testing::WorldTest {
 protected:
  // A level whose script is one step waiting for `done`.
  game::LevelPlayer* PlaceLevel(const std::string& name, WaitingStep*& step) {
    GameObject* root = GameObject::Create(name);
    GameObject* stepObject = GameObject::Create("Step");
    stepObject->transform()->SetParent(root->transform());
    step = stepObject->AddComponent<WaitingStep>();
    auto* timeline = root->AddComponent<scripting::Timeline>();
    timeline->startingAction = step;
    auto* player = root->AddComponent<game::LevelPlayer>();
    player->timeline = timeline;
    return player;
  }
};

TEST_F(LevelAutoPlayTest, RegistersItsServicesAndPlaysTheFirstLevelPlayer) {
  WaitingStep* firstStep = nullptr;
  WaitingStep* secondStep = nullptr;
  game::LevelPlayer* first = PlaceLevel("First", firstStep);
  // The second player is there only to show that its step stays idle.
  PlaceLevel("Second", secondStep);

  std::string error;
  auto texts = engine::Assets::LoadNow<framework::RSDAsset>("data/LocalizationData", error);
  ASSERT_TRUE(texts) << error;
  auto dialogTemplate = engine::Assets::LoadNow<GameObject>("dialogs/DialogManager", error);
  ASSERT_TRUE(dialogTemplate) << error;
  auto* dialogs = engine::Object::Instantiate(dialogTemplate.get())->GetComponent<framework::DialogManager>();

  GameObject* go = GameObject::Create("AutoPlay");
  // The component does its setup when its object becomes active, so the object is kept inactive
  // until the fields below are filled.
  go->SetActive(false);
  auto* autoPlay = go->AddComponent<game::LevelAutoPlay>();
  autoPlay->localizeAsset = engine::AssetRef<framework::RSDAsset>("data/LocalizationData", texts);
  autoPlay->dialogManager = dialogs;
  auto audio = std::make_shared<game::NullAudioService>();
  autoPlay->audioService = audio;
  go->SetActive(true);

  EXPECT_NE(ServiceLocator::GetService<framework::IPoolService>(), nullptr);
  auto* localization = ServiceLocator::GetService<framework::ILocalizationService>();
  ASSERT_NE(localization, nullptr);
  // No frame has run since the activation, so the text table has to be usable by the time
  // SetActive returns.
  EXPECT_EQ(localization->GetLocalizedString("play"), "Play");
  EXPECT_EQ(ServiceLocator::GetService<framework::DialogManager>(), dialogs);
  EXPECT_TRUE(dialogs->IsInitialized());
  EXPECT_EQ(ServiceLocator::GetService<framework::IAudioService>(), audio.get());
  EXPECT_NE(ServiceLocator::GetService<framework::IVibrationService>(), nullptr);
  // The test left this field unset; the component filled it with the player it found.
  EXPECT_EQ(autoPlay->levelRoot.get(), first);

  EXPECT_EQ(autoPlay->Run(), nullptr);  // it plays before its first frame, not at once
  Step();
  // Asserted, because the lines below go through this pointer.
  ASSERT_NE(autoPlay->Run(), nullptr);
  EXPECT_TRUE(firstStep->IsExecuting());
  EXPECT_FALSE(secondStep->IsExecuting());
  firstStep->done = true;
  StepUntil([&] { return autoPlay->Run()->IsCompleted(); }, 10);
  // A task that failed or was cancelled also counts as completed, hence the second, stricter
  // check.
  EXPECT_TRUE(autoPlay->Run()->IsCompletedSuccessfully());
}

TEST_F(LevelAutoPlayTest, ASceneWithoutALevelPlayerIsReportedAndNothingRuns) {
  // Here the object is already active, so the setup runs inside AddComponent and the error is in
  // the log before a frame has passed.
  auto* autoPlay = GameObject::Create("AutoPlay")->AddComponent<game::LevelAutoPlay>();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no LevelPlayer"));
  // One frame was enough to start a level in the test above, so after two a null Run() means that
  // nothing was started.
  Step(2);
  EXPECT_EQ(autoPlay->Run(), nullptr);
  // The services steps reach are there all the same.
  EXPECT_NE(ServiceLocator::GetService<framework::IAudioService>(), nullptr);
}

}  // namespace
}  // namespace game_test
