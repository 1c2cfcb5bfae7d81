#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/asset.h"

namespace engine {

class GameObject;

// Builds object trees, scenes and data assets from their JSON form through the type registry.
//
// A tree node: {"name", "active", "layer", "tag", "transform": {"position", "euler", "scale"; for
// interface objects "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta" (or "rect":
// true)}, "components": [{"type": T, "enabled": bool, "fields": {...}}], "children": [...]}.
// The whole tree is built first, then the fields are read, so references may point anywhere in it.
//
// Every failure is one error text naming the file, the object path and the field, and nothing of
// the failed content survives: trees are templates in no scene until somebody places them.
class ContentLoader {
 public:
  static bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

  // A tree as a template (GameObject::CreateTemplate). `file` names the source in errors.
  static std::shared_ptr<GameObject> LoadTree(const nlohmann::json& tree, const std::string& file,
                                              std::string& error);

  // A scene file {"name": ..., "roots": [trees]}; its roots as templates, in order.
  struct SceneContent {
    std::string name;
    std::vector<std::shared_ptr<GameObject>> roots;
  };
  static bool LoadScene(const nlohmann::json& scene, const std::string& file, SceneContent& out,
                        std::string& error);

  // A data asset {"type": X, "fields": {...}}: a registered non-component object or a record.
  static LoadedAsset LoadDataAsset(const nlohmann::json& data, const std::string& file, std::string& error);
};

}  // namespace engine
