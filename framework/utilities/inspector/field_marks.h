#pragma once

#include <string>
#include <utility>

#include "engine/core/type_info.h"

namespace framework {

// Marks on registered fields for the content editor (TypeBuilder::Mark); the type registry keeps
// them with the field and nothing at run time acts on them.

// The colour field is edited as an HTML colour text.
class ColorHtmlPropertyAttribute : public engine::PropertyAttribute {};

// The text field names a scene, picked from the scene list.
class SceneSelectionAttribute : public engine::PropertyAttribute {};

// The text field names a scene below `BasePath`.
class SceneSelectionAttributeAttribute : public engine::PropertyAttribute {
 public:
  explicit SceneSelectionAttributeAttribute(std::string basePath) : basePath_(std::move(basePath)) {}
  const std::string& BasePath() const { return basePath_; }

 private:
  std::string basePath_;
};

// An editor command's holder; it has no data and does nothing.
class ApplySelectedPrefabs {};

}  // namespace framework
