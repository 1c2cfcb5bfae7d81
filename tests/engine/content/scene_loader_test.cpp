/*
 * Checks how SceneLoader replaces the current scene, and what stays in place when a load fails.
 * LifeProbe components append their life-cycle calls to a shared static log, which the first test
 * compares with an exact order. Asynchronous loads advance only as the tests step frames, while
 * LoadScene and LoadStartScene report directly through a return value and an error string. The
 * remaining tests cover broken and absent scenes, the start file, and the limit on tree depth.
 */
#include "engine/content/scene_loader.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/scene/scene.h"
#include "tests/engine/content/content_fixture.h"

namespace content_test {
namespace {

using engine::Scene;
using engine::SceneLoader;
using engine::SceneManager;

class SceneLoaderTest : public ContentTest {
 protected:
  // The base SetUp runs first because Write needs the content folder. In Next, root A refers to an
  // object under B, which comes later in the file, and root Off is inactive, so its LifeProbe
  // should log nothing.
  void SetUp() override {
    ContentTest::SetUp();
    Write("scenes/Next.json", R"({"name": "Next", "roots": [
      {"name": "A", "components": [{"type": "LifeProbe"}, {"type": "ContentProbe",
        "fields": {"target": {"ref": "/B/Inner"}}}]},
      {"name": "B", "children": [{"name": "Inner", "components": [{"type": "LifeProbe"}]}]},
      {"name": "Off", "active": false, "components": [{"type": "LifeProbe"}]}
    ]})");
    Write("scenes/Broken.json",
          R"({"name": "Broken", "roots": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  }
};

TEST_F(SceneLoaderTest, DelayedActivationThenAwakeEnableLoadedNotificationThenStart) {
  GameObject* kept = GameObject::Create("Kept");
  engine::Object::DontDestroyOnLoad(kept);
  // Held as a Ref and not a plain pointer, because it is tested after the object is destroyed and
  // must then read as false.
  Ref<GameObject> old = GameObject::Create("Old");
  old->AddComponent<LifeProbe>();
  SceneLoader::sceneLoaded().Add([](Scene* s) { LifeProbe::Log().push_back("loaded " + s->name()); });
  Step();
  // Old has already logged its own waking by now; clearing leaves only what the load causes.
  LifeProbe::Log().clear();

  auto op = SceneLoader::LoadSceneAsync("Next");
  // Activation has to be held back before the first step, or the scene could go live at once.
  op->SetAllowSceneActivation(false);
  Step(5);
  // Progress waits at 0.9 while activation is withheld, however many frames pass; the rest comes
  // with activation.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(LifeProbe::Log().empty());  // built, but nothing woke and the old scene stays
  EXPECT_TRUE(old);

  op->SetAllowSceneActivation(true);
  // One step completes the whole change of scene once it is allowed, up to and including the Start
  // calls.
  Step();
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed()) << op->error();
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(SceneManager::GetActiveScene(), op->scene());
  EXPECT_EQ(op->scene()->name(), "Next");
  EXPECT_FALSE(old);  // unloaded with its scene
  EXPECT_FALSE(kept->IsDestroyed());

  // The old scene is torn down before anything new wakes. Awake and OnEnable come in pairs per
  // object, and the loaded notification falls between the last OnEnable and the first Start, so
  // its listeners see objects that are awake but not started.
  const std::vector<std::string> expected = {"OnDestroy Old",  "Awake A",     "OnEnable A", "Awake Inner",
                                             "OnEnable Inner", "loaded Next", "Start A",    "Start Inner"};
  EXPECT_EQ(LifeProbe::Log(), expected);

  auto roots = op->scene()->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "A");
  EXPECT_EQ(roots[2]->name(), "Off");
  EXPECT_FALSE(roots[2]->activeSelf());
  // A scene file reaches across its roots with "/" paths.
  EXPECT_EQ(roots[0]->GetComponent<Probe>()->target.get(),
            roots[1]->transform()->Find("Inner")->gameObject());
}

TEST_F(SceneLoaderTest, ABrokenSceneFailsAndTheCurrentSceneGoesOn) {
  GameObject* here = GameObject::Create("Here");
  Scene* current = SceneManager::GetActiveScene();
  auto op = SceneLoader::LoadSceneAsync("Broken");
  bool called = false;
  // The callback writes to a local by reference, so the operation has to finish within this test.
  op->OnCompleted([&](engine::SceneLoadOperation& o) { called = o.failed(); });
  Step(2);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(called);
  EXPECT_NE(op->error().find("Broken.json"), std::string::npos) << op->error();
  EXPECT_NE(op->error().find("components[0].type"), std::string::npos) << op->error();
  EXPECT_EQ(SceneManager::GetActiveScene(), current);
  EXPECT_FALSE(here->IsDestroyed());
  EXPECT_EQ(LifeProbe::Log().size(), 0u);

  // A scene without a file fails through the operation in the same way as one with bad content.
  auto missing = SceneLoader::LoadSceneAsync("Nowhere");
  Step(2);
  EXPECT_TRUE(missing->failed());
}

TEST_F(SceneLoaderTest, StartFileNamesTheFirstScene) {
  std::string error;
  // No start file has been written yet, so the first call must fail and name the file it looked
  // for.
  EXPECT_FALSE(engine::LoadStartScene(dir.string(), error));
  EXPECT_NE(error.find("start.json"), std::string::npos) << error;
  Write("start.json", R"({"scene": "Next"})");
  ASSERT_TRUE(engine::LoadStartScene(dir.string(), error)) << error;
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next");
}

TEST_F(SceneLoaderTest, AStartFileThatIsAFolderIsSaidToBeOne) {
  std::filesystem::create_directories(dir / "start.json");
  std::string error;
  EXPECT_FALSE(engine::LoadStartScene(dir.string(), error));
  EXPECT_EQ(error, (dir / "start.json").string() + ": is a folder, not a JSON file");
}

TEST_F(SceneLoaderTest, ATreeNestedTooDeeplyIsRefusedNamingTheFile) {
  // Nested `levels` deep: {"name": "n", "children": [{"name": "n", "children": [...]}]}.
  auto nested = [](int levels) {
    // The openings are written first and then as many closings, so nested(2) gives an object n
    // whose only child is an n with no children.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
  };
  // The three depths bracket the limit: 256 is the last one accepted, 257 the first refused, and
  // 20000 must end in the same plain error and not exhaust the stack.
  Write("scenes/Deepest.json", R"({"name": "Deepest", "roots": [)" + nested(256) + "]}");
  Write("scenes/TooDeep.json", R"({"name": "TooDeep", "roots": [)" + nested(257) + "]}");
  Write("scenes/Abyss.json", R"({"name": "Abyss", "roots": [)" + nested(20000) + "]}");
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadScene("Deepest", error)) << error;
  Scene* current = SceneManager::GetActiveScene();
  for (const char* name : {"TooDeep", "Abyss"}) {
    EXPECT_FALSE(SceneLoader::LoadScene(name, error));
    EXPECT_NE(error.find(std::string(name) + ".json: object \"n/n/"), std::string::npos)
        << error.substr(0, 200);
    EXPECT_NE(error.find("the tree is nested deeper than 256 levels"), std::string::npos);
    // Deepest stays active after both refusals, since a failed load does not touch the current
    // scene.
    EXPECT_EQ(SceneManager::GetActiveScene(), current);
  }
}

}  // namespace
}  // namespace content_test
