/*
 * Checks the visual side of erasing: a visualizer that carries a tool object along the strokes its
 * erase steps report, and an initializer that loads the tool for a shop entry and hands it to the
 * visualizer. The first test raises the erase events by hand, so no real erasing takes place, and
 * then swaps the tool and takes the visualizer down. The second goes through the initializer,
 * whose loads finish over several frames. The pool only records, which is how both tests learn
 * what was sent back.
 */
#include "mechanics/eraser/delete_visuals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/pooling/pool_manager.h"
#include "framework/pooling/pool_service.h"
#include "mechanics/erase/smooth_delete.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DeleteMechanicInitializer;
using mechanics::DeleteVisualizer;
using mechanics::SmoothDelete;

// A visualizer over two erase steps (its own and an active child's; an inactive child's is left
// out), with a tool object.
class DeleteVisualsTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    framework::ServiceLocator::Register<framework::IPoolService>(&pool);
    GameObject::Create("Pools")->AddComponent<framework::PoolManager>();
    GameObject* go = Node("Visual");
    own = go->AddComponent<SmoothDelete>();
    child = Add<SmoothDelete>("Child", go);
    GameObject* hidden = Node("Hidden", go);
    // Switched off before its step is added, so the visualizer meets three steps in the hierarchy
    // but must take two.
    hidden->SetActive(false);
    hidden->AddComponent<SmoothDelete>();
    visualizer = go->AddComponent<DeleteVisualizer>();
    toolObject = Node("Tool");
    Wake();
  }

  // Registered by address in SetUp, so it has to stay a fixture member that lives as long as the
  // world using it.
  framework::testing::RecordingPool pool;
  SmoothDelete* own = nullptr;
  SmoothDelete* child = nullptr;
  DeleteVisualizer* visualizer = nullptr;
  GameObject* toolObject = nullptr;
};

TEST_F(DeleteVisualsTest, TheToolFollowsEveryStrokeOfTheErasers) {
  visualizer->Init();
  visualizer->SetEraser(toolObject->transform());
  ASSERT_EQ(visualizer->deleteActions.size(), 2u);

  // The first event comes from the child and the later ones from the parent's own step: both drive
  // the same tool.
  child->OnStartDelete.Invoke({1.f, 2.f, 0.f});
  EXPECT_EQ(toolObject->transform()->position(), Vector3(1.f, 2.f, 0.f));
  EXPECT_TRUE(toolObject->activeSelf());
  EXPECT_EQ(audio.played, (std::vector<std::string>{"BG_sfx_delete"}));
  Step();
  own->OnDeleting.Invoke({3.f, 2.f, 0.f});
  // The tool stood at x = 1 and the stroke is now at x = 3, so a smoothed move has to land
  // strictly between them.
  const float x = toolObject->transform()->position().x;
  EXPECT_GT(x, 1.f);
  EXPECT_LT(x, 3.f) << "smoothed, not at once";
  own->OnStopDelete.Invoke();
  EXPECT_FALSE(toolObject->activeSelf());
  EXPECT_EQ(audio.calls.back(), "stop BG_sfx_delete");

  // A stroke that starts over the interface keeps the tool hidden.
  fingers->Down(0, ScreenOf({0, 0, 0}), 0, true);
  // The press reaches the visualizer only when a frame runs, so the flag is read after this step.
  Step();
  EXPECT_TRUE(visualizer->onTapUI);
  EXPECT_TRUE(log->Contains("You just tapped the screen on top of the GUI!"));
  own->OnStartDelete.Invoke({0.f, 0.f, 0.f});
  EXPECT_FALSE(toolObject->activeSelf());
  fingers->Up(0);
  Step();
  EXPECT_FALSE(visualizer->onTapUI);

  // A new tool sends the old one back to the pool; disposal stops following.
  GameObject* next = Node("Next tool");
  visualizer->SetEraser(next->transform());
  EXPECT_EQ(pool.despawned, (std::vector<std::string>{"Tool"}));
  visualizer->Dispose();
  EXPECT_TRUE(visualizer->deleteActions.empty());
  EXPECT_EQ(own->OnStartDelete.Count(), 0u);
  EXPECT_EQ(child->OnStopDelete.Count(), 0u);
  // The finger events are static and outlast this component, so a handler left on them after
  // disabling would still be called.
  visualizer->SetEnabled(false);
  EXPECT_EQ(engine::TouchInput::OnFingerDown.Count(), 0u);
  EXPECT_EQ(engine::TouchInput::OnFingerUp.Count(), 0u);
}

TEST_F(DeleteVisualsTest, TheInitializerLoadsTheShopsToolAndSwapsItOnUpdate) {
  // The file name is a fixed prefix followed by the shop entry's PrefabKey: the key Sponge loads
  // EraseBrush_Sponge.
  dataDir->Write("content/EraseBrush_Sponge.json", R"({"name": "Sponge"})");
  dataDir->Write("content/EraseBrush_Brush.json", R"({"name": "Brush"})");
  engine::Assets::SetRoot((dataDir->path() / "content").string());
  auto* initializer = Node("Setup")->AddComponent<DeleteMechanicInitializer>();
  initializer->deleteVisualizer = visualizer;

  game::SheetShopData sponge;
  sponge.PrefabKey = "Sponge";
  engine::Task<> init = initializer->Initialize(sponge);
  ASSERT_TRUE(StepUntil([&] { return init.IsCompleted(); }));
  ASSERT_TRUE(init.IsCompletedSuccessfully());
  ASSERT_NE(initializer->gameObjectErase.get(), nullptr);
  // Far outside the camera's view, so a freshly loaded tool is not seen before the first stroke
  // moves it.
  EXPECT_EQ(initializer->gameObjectErase->transform()->position(), Vector3(-1000.f, -1000.f, 0.f));
  EXPECT_EQ(visualizer->eraserTransform.get(), initializer->gameObjectErase->transform());
  // The test never calls Init itself; initializing has hooked up both erase steps.
  EXPECT_EQ(visualizer->deleteActions.size(), 2u);

  game::SheetShopData brush;
  brush.PrefabKey = "Brush";
  GameObject* first = initializer->gameObjectErase.get();
  framework::Messenger::Broadcast(framework::MessageNames::UpdateEraser, &brush);
  // The broadcast does not hand over the new tool at once, so frames run until the pointer differs
  // from the first one. A null pointer would also end this wait, hence the assertion after it.
  ASSERT_TRUE(StepUntil([&] { return initializer->gameObjectErase.get() != first; }));
  ASSERT_NE(initializer->gameObjectErase.get(), nullptr);
  EXPECT_EQ(visualizer->eraserTransform.get(), initializer->gameObjectErase->transform());
  // Tests only that the name starts with Sponge; whatever follows it is left open.
  EXPECT_EQ(pool.despawned.front().rfind("Sponge", 0), 0u);

  initializer->Dispose();
  EXPECT_EQ(framework::Messenger::ListenerCount("updateEraser"), 0);
  EXPECT_TRUE(visualizer->deleteActions.empty());
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace mechanics_test
