/*
 * Checks tags at three levels: a plain Tagger, the components that publish their tags under an
 * object's instance id, and a category that puts its name before its tags. A Tagger holds an
 * ordered list beside a set, and the first test shows where the two part ways. MultiTagManager
 * must be in the scene before a GameObjectTagger becomes active, because the tagger registers with
 * it then and reports an error otherwise.
 */
#include "framework/taggers/tagger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using framework::GameObjectTagger;
using framework::MultiTagManager;
using framework::Tagger;
using Tags = std::vector<std::string>;

class TaggerTest : public engine::testing::WorldTest {};

TEST_F(TaggerTest, ATaggerKeepsRepeatsInOrderButAnswersFromItsSet) {
  Tagger t({"a", "b", "a"});
  EXPECT_EQ(t.Tags(), (Tags{"a", "b", "a"}));
  EXPECT_TRUE(t.HasTag("a"));
  // Removal takes the first "a" from the list but drops "a" from the set altogether, so the list
  // still shows one that HasTag denies.
  t.RemoveTag("a");
  EXPECT_EQ(t.Tags(), (Tags{"b", "a"}));
  EXPECT_FALSE(t.HasTag("a")) << "the set no longer holds it";
  t.AddTag("b");
  EXPECT_EQ(t.Tags(), (Tags{"b", "a"}));
  // Both are new because tags are case-sensitive: "A" is not the "a" still in the list.
  t.AddTags({"c", "A"});
  EXPECT_EQ(t.Tags(), (Tags{"b", "a", "c", "A"}));
  EXPECT_EQ(t.Id(), 0);

  struct Case {
    Tags query;
    bool all, any;
  };
  const Case cases[] = {
      {{}, true, false}, {{"b", "c"}, true, true}, {{"b", "x"}, false, true}, {{"x", "B"}, false, false}};
  // An empty query is met by HasTags, as nothing is missing, but not by HasAnyOfTags, as nothing
  // matches.
  for (const Case& c : cases) {
    EXPECT_EQ(t.HasTags(c.query), c.all) << ::testing::PrintToString(c.query);
    EXPECT_EQ(t.HasAnyOfTags(c.query), c.any) << ::testing::PrintToString(c.query);
  }
}

TEST_F(TaggerTest, ATaggerFilledByContentAnswersFromItsTags) {
  Tagger loaded;
  // Writing the list directly bypasses AddTag, yet HasTag must answer correctly even before
  // OnAfterDeserialize runs.
  loaded._tags = {"fruit", "red"};  // as the content reader leaves it
  EXPECT_TRUE(loaded.HasTag("red"));
  loaded.OnAfterDeserialize();
  EXPECT_TRUE(loaded.HasTags({"fruit", "red"}));
}

TEST_F(TaggerTest, TheManagerAnswersForEnabledObjectTaggersOnly) {
  GameObject::Create("Manager")->AddComponent<MultiTagManager>();
  std::string error;
  auto tree = engine::ContentLoader::LoadTree(nlohmann::json::parse(R"({"name": "Apple", "components": [
        {"type": "GameObjectTagger", "fields": {"_tags": ["fruit", "red"]}}]})"),
                                              "apple.json", error);
  ASSERT_NE(tree, nullptr) << error;
  // Instantiating makes the tagger live with its tags already loaded, and it registers under the
  // object's id; a plain Tagger has id 0.
  GameObject* apple = engine::Object::Instantiate(tree.get());
  const int id = apple->GetInstanceID();
  auto* tagger = apple->GetComponent<GameObjectTagger>();
  MultiTagManager* manager = MultiTagManager::Instance();
  EXPECT_EQ(tagger->Id(), id);
  EXPECT_TRUE(manager->HasTag(id, "fruit"));
  EXPECT_TRUE(manager->HasTags(id, {"fruit", "red"}));
  EXPECT_FALSE(manager->HasTags(id, {"fruit", "green"}));
  EXPECT_FALSE(manager->HasTag(id + 1000, "fruit")) << "never registered";

  // The manager sees a tag added after registration, with no need to register again.
  tagger->AddTag("ripe");
  EXPECT_TRUE(manager->HasTag(id, "ripe"));
  EXPECT_TRUE(tagger->HasAnyOfTags({"green", "ripe"}));
  // Disabling withdraws the entry, so the manager answers as for an unknown id until the tagger is
  // enabled again.
  tagger->SetEnabled(false);
  EXPECT_FALSE(manager->HasTag(id, "fruit"));
  tagger->SetEnabled(true);
  EXPECT_TRUE(manager->HasTag(id, "fruit"));

  // A second tagger on the same object is refused without replacing the first.
  apple->AddComponent<GameObjectTagger>();
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "MultiTagManager already holds a tagger with id " + std::to_string(id)));
  EXPECT_TRUE(manager->HasTag(id, "fruit"));
}

TEST_F(TaggerTest, ATaggerWithoutAManagerIsReported) {
  GameObject::Create("Loose")->AddComponent<GameObjectTagger>();
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "No MultiTagManager in the scene to register the tags of Loose"));
}

TEST_F(TaggerTest, ACategoryPrefixesItsTagsButMatchesThemBare) {
  framework::TagCategory animals;
  animals._categoryName = "Animals";
  animals._tags = {"Cat", "Dog"};
  EXPECT_EQ(animals.GetTags(), (Tags{"Animals/Cat", "Animals/Dog"}));
  EXPECT_TRUE(animals.HasTag("Cat"));
  // The prefix exists only in what GetTags returns, so the full form taken from there does not
  // match.
  EXPECT_FALSE(animals.HasTag("Animals/Cat"));
}

}  // namespace
