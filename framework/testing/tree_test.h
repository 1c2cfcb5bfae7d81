#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace framework::testing {

// A world that builds object trees (a level's steps, say) from their content JSON and runs them
// over frames: Place() loads the tree as content does, instantiates it in the scene and lets
// every component wake with the whole tree in place; Step/StepUntil run the frames.
class TreeTest : public engine::testing::WorldTest {
 protected:
  // The loaded template (not in the scene); null with `error` set when the content is refused.
  std::shared_ptr<engine::GameObject> Load(const nlohmann::json& tree, std::string& error);
  // The tree placed in the scene, or null after a failed assertion naming the content error.
  engine::GameObject* Place(const nlohmann::json& tree);

  // Component T on the object at `path` below `root` ("" is the root itself); null when none.
  template <typename T>
  static T* At(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = Find(root, path);
    return go == nullptr ? nullptr : go->GetComponent<T>();
  }
  static engine::GameObject* Find(engine::GameObject* root, const std::string& path);

  // Templates loaded by this test, kept until it ends.
  std::vector<std::shared_ptr<engine::GameObject>> templates;
};

}  // namespace framework::testing
