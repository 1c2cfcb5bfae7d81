/*
 * Checks how plugin steps are passed on by an installer: one plugin at a time, in hierarchy order,
 * with a hanging step holding back the rest. Each test plugin writes an opening and a closing mark
 * to a file-wide list with a frame in between, so overlapping steps would show as mixed marks. The
 * fixture empties that list and builds the hierarchy, and the tests call a step, run frames and
 * read the marks. The last test covers a bag that disposes what was added to it.
 */
#include "framework/plugins/plugin.h"

#include <string>
#include <vector>

#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"
#include "framework/plugins/disposable_bag.h"

namespace {

using engine::GameObject;
using engine::Task;

std::vector<std::string> steps;

// A plugin whose steps each take one frame, so ordering across plugins shows.
class SlowPlugin : public framework::MonoPlugin {
 public:
  bool installHangs = false;
  Task<> Install() override { return Note("install", installHangs); }
  Task<> Uninstall() override { return Note("uninstall"); }
  Task<> Begin() override { return Note("begin"); }
  Task<> End() override { return Note("end"); }

 private:
  // The step name is taken by value because the coroutine uses it again after suspending, when the
  // caller's temporary string is gone.
  Task<> Note(std::string step, bool hang = false) {
    steps.push_back(name() + "." + step + ">");
    // The condition is never true, so the closing mark below is never written.
    if (hang) co_await engine::Tasks::WaitUntil([] { return false; });
    co_await engine::Tasks::NextFrame();
    steps.push_back(name() + "." + step + "<");
  }
};

class PluginTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    steps.clear();
  }
  // Installer on "root" with plugin A; child "b" with plugin B; inactive child "off" with one more.
  framework::MonoPluginInstaller* Build(SlowPlugin** a = nullptr) {
    GameObject* root = GameObject::Create("A");
    auto* pa = root->AddComponent<SlowPlugin>();
    if (a) *a = pa;
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(root->transform());
    b->AddComponent<SlowPlugin>()->SetEnabled(false);  // a disabled component still counts
    GameObject* off = GameObject::Create("off");
    off->transform()->SetParent(root->transform());
    off->AddComponent<SlowPlugin>();
    off->SetActive(false);
    return root->AddComponent<framework::MonoPluginInstaller>();
  }
};

TEST_F(PluginTest, StepsReachPluginsOneAfterAnotherInHierarchyOrder) {
  auto* installer = Build();
  ASSERT_EQ(installer->modules().size(), 2u);
  // Both steps are called through member pointers, so they have to meet the same ordering checks.
  for (auto step : {&framework::MonoPluginInstaller::Install, &framework::MonoPluginInstaller::End}) {
    steps.clear();
    Task<> t = (installer->*step)();
    EXPECT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
    // Two plugins with two marks each; the one on the inactive child adds none.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].substr(0, 2), "A.");
    EXPECT_EQ(steps[1].substr(0, 2), "A.");  // A finished before B started
    EXPECT_EQ(steps[2].substr(0, 2), "B.");
  }
}

TEST_F(PluginTest, AHangingInstallKeepsLaterPluginsWaiting) {
  SlowPlugin* a = nullptr;
  auto* installer = Build(&a);
  a->installHangs = true;
  Task<> t = installer->Install();
  // A normal step takes one frame, so 30 frames would be ample for both plugins if B did not wait
  // for A.
  Step(30);
  EXPECT_FALSE(t.IsCompleted());
  EXPECT_EQ(steps, (std::vector<std::string>{"A.install>"}));
}

TEST_F(PluginTest, EmptyInstallerCompletesAtOnce) {
  auto* installer = GameObject::Create("empty")->AddComponent<framework::MonoPluginInstaller>();
  EXPECT_TRUE(installer->Install().IsCompletedSuccessfully());
  EXPECT_TRUE(installer->Uninstall().IsCompletedSuccessfully());
}

TEST_F(PluginTest, AutoInstallerInstallsAtCreationAndUninstallsWhenDestroyed) {
  auto tmpl = GameObject::CreateTemplate("P");
  tmpl->AddComponent<SlowPlugin>();
  tmpl->AddComponent<framework::PluginAutoInstaller>();
  GameObject* go = engine::Object::Instantiate(tmpl.get());
  Step(3);
  // Just the clone's marks are here: the template carries the same components but has installed
  // nothing.
  EXPECT_EQ(steps, (std::vector<std::string>{"P(Clone).install>", "P(Clone).install<"}));
  engine::Object::Destroy(go);
  Step(3);
  EXPECT_EQ(steps.back(), "P(Clone).uninstall<");
}

struct Counting : framework::IDisposable {
  int disposed = 0;
  void Dispose() override { ++disposed; }
};

TEST_F(PluginTest, DisposableBag) {
  framework::DisposableBag bag;
  bag.Dispose();  // empty: nothing
  auto c = std::make_shared<Counting>();
  auto same = framework::DisposableExtension::AddToBag(c, bag);
  EXPECT_EQ(same, c);
  bag.Add(c);
  bag.Dispose();
  // The bag emptied itself in the call before, so this one must not raise the count to 4.
  bag.Dispose();
  EXPECT_EQ(c->disposed, 2);  // added twice: disposed twice, and only by the first Dispose
}

}  // namespace
