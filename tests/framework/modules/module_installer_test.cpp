/*
 * Runs module installers over a small hierarchy and checks which modules they pick up, the order
 * in which these install and uninstall, and when the completed flag turns true. Modules append
 * their name and a step mark to one file-wide list, so the list shows whether two installs
 * overlapped. Each test builds its objects, starts an install, steps frames and compares the list.
 * The list outlives a single test, so the fixture empties it before each one.
 */
#include "framework/modules/module_installer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;
using engine::Task;
using framework::MonoModuleInstaller;

std::vector<std::string> steps;

// A module whose install takes `frames` frames (0: done at once) and may fail.
class TimedModule : public framework::MonoModule, public framework::IModule {
 public:
  int frames = 0;
  bool fails = false;
  Task<> Install() override {
    steps.push_back(name() + ".install>");
    // With frames at 0 the body never runs, so the coroutine goes straight on without suspending.
    for (int i = 0; i < frames; ++i) co_await engine::Tasks::NextFrame();
    // Thrown after the wait and before the closing mark, so a failed install leaves just its
    // opening mark in the list.
    if (fails) throw std::runtime_error(name() + " broke");
    steps.push_back(name() + ".install<");
  }
  Task<> Uninstall() override {
    steps.push_back(name() + ".uninstall");
    co_return;
  }
};

// A module component that does not say it is a module.
class Unmarked : public framework::MonoModule {
 public:
  Task<> Install() override {
    steps.push_back("unmarked");
    co_return;
  }
  Task<> Uninstall() override { co_return; }
};

class ModuleInstallerTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    steps.clear();
  }
  // "A" (slow) on the root, "B" on an active child, "C" on an inactive child, an unmarked one.
  template <typename Installer = MonoModuleInstaller>
  Installer* Build(TimedModule** a = nullptr, TimedModule** b = nullptr) {
    GameObject* root = GameObject::Create("A");
    auto* ma = root->AddComponent<TimedModule>();
    // A waits five frames and B one: if both were started together, B would close first and the
    // list would show it.
    ma->frames = 5;
    root->AddComponent<Unmarked>();
    GameObject* child = GameObject::Create("B");
    child->transform()->SetParent(root->transform());
    auto* mb = child->AddComponent<TimedModule>();
    mb->frames = 1;
    GameObject* off = GameObject::Create("C");
    off->transform()->SetParent(root->transform());
    off->AddComponent<TimedModule>();
    off->SetActive(false);
    if (a) *a = ma;
    if (b) *b = mb;
    // Added last, because an installer that starts by itself looks for its modules at this moment
    // and they must already be in place.
    return root->AddComponent<Installer>();
  }
};

TEST_F(ModuleInstallerTest, ModulesInstallOneAfterAnotherAndTheFlagWaitsForTheLast) {
  auto* installer = Build();
  ASSERT_EQ(installer->modules().size(), 2u) << "the inactive child and the unmarked component are left out";
  Task<> t = installer->Install();
  // Three frames are fewer than the five A waits for, so A has not closed and B has not begun.
  Step(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"A.install>"}));
  ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }, 20));
  EXPECT_EQ(steps, (std::vector<std::string>{"A.install>", "A.install<", "B.install>", "B.install<"}));
  EXPECT_TRUE(installer->IsInstallingCompleted());

  steps.clear();
  Task<> u = installer->Uninstall();
  // Neither uninstall awaits anything, so the task is done on return without a frame step.
  EXPECT_TRUE(u.IsCompleted());
  EXPECT_EQ(steps, (std::vector<std::string>{"A.uninstall", "B.uninstall"}));
  EXPECT_TRUE(installer->IsInstallingCompleted()) << "uninstalling leaves the flag";
}

TEST_F(ModuleInstallerTest, AFailingModuleEndsTheInstallAndLaterOnesAreNotReached) {
  TimedModule* a = nullptr;
  auto* installer = Build(&a);
  a->fails = true;
  Task<> t = installer->Install();
  // A task that ends with an exception counts as completed too, so this wait ends on the failure.
  ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }, 20));
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_EQ(steps, (std::vector<std::string>{"A.install>"}));
  EXPECT_FALSE(installer->IsInstallingCompleted());
}

TEST_F(ModuleInstallerTest, AnEmptyInstallerCompletesAtOnceAndTheAutoInstallerStartsByItself) {
  auto* empty = GameObject::Create("Empty")->AddComponent<MonoModuleInstaller>();
  Task<> t = empty->Install();
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_TRUE(empty->IsInstallingCompleted());

  auto* automatic = Build<framework::AutoModuleInstaller>();
  EXPECT_EQ(steps, (std::vector<std::string>{"A.install>"}));
  EXPECT_TRUE(StepUntil([&] { return automatic->IsInstallingCompleted(); }, 20));
}

}  // namespace
