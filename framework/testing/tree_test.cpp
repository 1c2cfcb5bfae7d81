/*
 * Turns JSON into object trees for tests: Place loads a template through Load and instantiates it,
 * and Find then reaches objects inside by path.
 */
#include "framework/testing/tree_test.h"

#include "engine/content/content_loader.h"
#include "engine/core/object.h"

namespace framework::testing {

std::shared_ptr<engine::GameObject> TreeTest::Load(const nlohmann::json& tree, std::string& error) {
  auto loaded = engine::ContentLoader::LoadTree(tree, "test.json", error);
  // Shared ownership keeps the template alive after the caller drops its pointer.
  if (loaded) templates.push_back(loaded);
  return loaded;
}

engine::GameObject* TreeTest::Place(const nlohmann::json& tree) {
  std::string error;
  auto loaded = Load(tree, error);
  // EXPECT_TRUE records the failure but carries on, hence the null return below.
  EXPECT_TRUE(loaded) << error;
  if (!loaded) return nullptr;
  return engine::Object::Instantiate(loaded.get());
}

engine::GameObject* TreeTest::Find(engine::GameObject* root, const std::string& path) {
  if (root == nullptr) return nullptr;
  engine::Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
  return t == nullptr ? nullptr : t->gameObject();
}

}  // namespace framework::testing
