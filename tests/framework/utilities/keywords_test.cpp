/*
 * Checks three small lookups: a slash-separated key split at its last slash, a catalogue fetched
 * through a replaceable loader and then kept, and colour names turned into RGBA values. The loader
 * is static state shared by the tests, so the fixture clears it after each one.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/testing/world_test.h"
#include "framework/utilities/keywords/color_ex.h"
#include "framework/utilities/keywords/keyword.h"

namespace framework {
namespace {

class KeywordsTest : public engine::testing::WorldTest {
 protected:
  void TearDown() override {
    // The loader set below captures locals of its test by reference, so it has to go before a
    // later test could call it.
    Keywords::SetLoader(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(KeywordsTest, KeysSplitIntoCategoryAndName) {
  struct Case {
    Keyword key;
    const char* fullPath;
    const char* category;
    const char* text;
  };
  // "Menu/Play/Title" splits at its last slash into "Menu/Play" and "Title". Without a slash the
  // category is empty; a trailing slash leaves the name empty, a leading one the category.
  const Case cases[] = {
      {Keyword("Menu/Play/Title"), "Menu/Play/Title", "Menu/Play", "Title"},
      {Keyword("Title"), "Title", "", "Title"},
      {Keyword(), "", "", ""},
      {Keyword("Menu/"), "Menu/", "Menu", ""},
      {Keyword("/Solo"), "/Solo", "", "Solo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.fullPath(), c.fullPath);
    EXPECT_EQ(c.key.category(), c.category) << c.fullPath;
    EXPECT_EQ(static_cast<std::string>(c.key), c.text) << c.fullPath;
  }
  // Copy-initialisation compiles only while the conversion from std::string stays implicit.
  const Keyword fromText = std::string("A/B");
  EXPECT_EQ(fromText.fullPath(), "A/B");
}

TEST_F(KeywordsTest, CatalogueIsLoadedOnceFromItsPath) {
  EXPECT_EQ(Keywords::Config(), nullptr);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);

  int loads = 0;
  std::string asked;
  Keywords::SetLoader([&](const std::string& path) {
    ++loads;
    asked = path;
    auto config = std::make_shared<KeywordsConfig>();
    config->keyWordCategories.push_back({"Menu", true, {"Play", "Quit"}});
    return config;
  });
  // Two lookups follow, yet the loader runs once: the second is served from the kept catalogue.
  ASSERT_NE(Keywords::Config(), nullptr);
  EXPECT_EQ(Keywords::Config()->keyWordCategories[0].keywords[1], "Quit");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(asked, "Config/KeywordsConfig");

  const engine::TypeInfo* type = engine::TypeRegistry::Find("framework::Keyword");
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->FindField("_key"), nullptr);
  EXPECT_NE(engine::TypeRegistry::Find("KeywordsConfig"), nullptr);
}

TEST_F(KeywordsTest, NamedColours) {
  using engine::Color;
  struct Case {
    ColorEnum name;
    Color color;
  };
  // Yellow is not (1, 1, 0) but about (1, 0.922, 0.016). A value outside the enum gives black with
  // alpha 0 rather than an error.
  const Case cases[] = {
      {ColorEnum::Black, Color(0, 0, 0, 1)},
      {ColorEnum::Blue, Color(0, 0, 1, 1)},
      {ColorEnum::Cyan, Color(0, 1, 1, 1)},
      {ColorEnum::Gray, Color(0.5f, 0.5f, 0.5f, 1)},
      {ColorEnum::Grey, Color(0.5f, 0.5f, 0.5f, 1)},
      {ColorEnum::Green, Color(0, 1, 0, 1)},
      {ColorEnum::Magenta, Color(1, 0, 1, 1)},
      {ColorEnum::Red, Color(1, 0, 0, 1)},
      {ColorEnum::White, Color(1, 1, 1, 1)},
      {ColorEnum::Yellow, Color(1, 235 / 255.f, 4 / 255.f, 1)},
      {static_cast<ColorEnum>(42), Color(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    const Color got = ColorEx::GetColorByEnum(c.name);
    EXPECT_FLOAT_EQ(got.r, c.color.r);
    EXPECT_FLOAT_EQ(got.g, c.color.g);
    EXPECT_FLOAT_EQ(got.b, c.color.b);
    EXPECT_FLOAT_EQ(got.a, c.color.a) << static_cast<int>(c.name);
  }
}

}  // namespace
}  // namespace framework
