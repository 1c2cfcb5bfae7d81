#include "framework/utilities/inspector/field_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/type_registry.h"
#include "framework/scenes/scene_data.h"

namespace framework {
namespace {

struct LevelPick {
  std::string level;
  std::string tint;
  int count = 0;
};

}  // namespace
}  // namespace framework

ENGINE_REGISTER(framework::LevelPick)
    .Fields(ENGINE_FIELDS(level, tint, count))
    .Mark<framework::SceneSelectionAttributeAttribute>("level", "Scenes/Levels")
    .Mark<framework::ColorHtmlPropertyAttribute>("tint");

namespace framework {
namespace {

// The marks are recorded with the field for content checks, and nothing else about it changes.
TEST(FieldMarksTest, TheRegistryKeepsEachFieldsMarks) {
  const engine::TypeInfo& type = engine::TypeOf<LevelPick>();
  const auto* path = type.FindField("level")->FindMark<SceneSelectionAttributeAttribute>();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->BasePath(), "Scenes/Levels");
  EXPECT_EQ(type.FindField("level")->FindMark<ColorHtmlPropertyAttribute>(), nullptr);
  EXPECT_NE(type.FindField("tint")->FindMark<ColorHtmlPropertyAttribute>(), nullptr);
  EXPECT_TRUE(type.FindField("count")->marks.empty());
  // The shipped scene table marks its scene names.
  EXPECT_NE(engine::TypeOf<SceneData>().FindField("_sceneName")->FindMark<SceneSelectionAttribute>(),
            nullptr);
  [[maybe_unused]] ApplySelectedPrefabs nothing;
}

}  // namespace
}  // namespace framework
