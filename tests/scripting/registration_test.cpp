// A step declared in one registration statement: its fields load from content, are copied by
// Instantiate (references into the copy remapped, inside records and lists too) and name
// themselves in errors.

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "framework/testing/tree_test.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/visual_action.h"

namespace scripting_test {

// The numbers are written out because content stores the value as a number: a pace of 1 in the
// tree loads as Fast.
enum class Pace { Slow = 0, Fast = 1 };

// A plain record held inside a step. Its reference has to be remapped in a copy just like one held
// directly by the step.
struct Leash {
  engine::Ref<engine::GameObject> anchor;
  float length = 0;
};

class HopStep : public scripting::VisualAction {
 public:
  engine::Ref<engine::Transform> target;
  float height = 0;
  Pace pace = Pace::Slow;
  std::vector<engine::Ref<engine::GameObject>> watchers;
  Leash leash;

 protected:
  // Require turns an empty reference into an error that names the registered field, and the task
  // comes back faulted. Checks and changes alternate: the target moves before the watchers are
  // looked at, and watchers ahead of an empty entry are already switched off when it fails.
  engine::Task<> OnExecuting(engine::CancellationToken) override {
    engine::Transform& hopped = Require(target, *this);
    hopped.SetLocalPosition({0, height, 0});
    for (const auto& watcher : watchers) Require(watcher, *this).SetActive(false);
    return engine::Task<>::CompletedTask();
  }
};

// The record is registered too, so that its members can be loaded and named by path, as in
// HopStep.leash.length.
ENGINE_REGISTER(Leash).Fields(ENGINE_FIELDS(anchor, length));
ENGINE_REGISTER(HopStep).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(target, height, pace, watchers,
                                                                              leash));

namespace {

using engine::GameObject;

// The tests reach the step's fields as children[2], so Hop has to stay the third child. The second
// watcher is null on purpose.
const char* kTree = R"({
  "name": "Level",
  "children": [
    {"name": "Ball"},
    {"name": "Eye"},
    {"name": "Hop", "components": [{"type": "HopStep", "fields": {
      "target": {"ref": "Ball", "component": "Transform"}, "height": 2.5, "pace": 1,
      "watchers": [{"ref": "Eye"}, null], "leash": {"anchor": {"ref": "Ball"}, "length": 4}}}]}]})";

class RegistrationTest : public framework::testing::TreeTest {};

TEST_F(RegistrationTest, FieldsDeclaredByMemberLoadAndAreRemappedInTheCopy) {
  GameObject* level = Place(nlohmann::json::parse(kTree));
  ASSERT_NE(level, nullptr);
  auto* hop = At<HopStep>(level, "Hop");
  ASSERT_NE(hop, nullptr);
  GameObject* ball = Find(level, "Ball");
  EXPECT_EQ(hop->target.get(), ball->transform());
  EXPECT_FLOAT_EQ(hop->height, 2.5f);
  EXPECT_EQ(hop->pace, Pace::Fast);
  ASSERT_EQ(hop->watchers.size(), 2u);
  EXPECT_EQ(hop->watchers[0].get(), Find(level, "Eye"));
  // A null entry keeps its place in the list instead of being dropped, so the size is 2.
  EXPECT_EQ(hop->watchers[1].get(), nullptr);
  EXPECT_EQ(hop->leash.anchor.get(), ball);
  EXPECT_FLOAT_EQ(hop->leash.length, 4.f);

  // Each reference in the copy has to lead to the copy's own Ball and Eye. Pointers copied as they
  // are would still lead into the first level.
  GameObject* copy = engine::Object::Instantiate(level);
  auto* copied = At<HopStep>(copy, "Hop");
  EXPECT_EQ(copied->target.get(), Find(copy, "Ball")->transform());
  EXPECT_EQ(copied->watchers[0].get(), Find(copy, "Eye"));
  EXPECT_EQ(copied->leash.anchor.get(), Find(copy, "Ball"));
  EXPECT_EQ(copied->pace, Pace::Fast);

  // Asks only for completion, because the null watcher makes this run fail. By then the ball has
  // moved to 2.5 and Eye, the first entry, is off.
  ASSERT_TRUE(copied->Execute({}).IsCompleted());
  EXPECT_FLOAT_EQ(Find(copy, "Ball")->transform()->localPosition().y, 2.5f);
  EXPECT_FALSE(Find(copy, "Eye")->activeSelf());
  EXPECT_TRUE(Find(level, "Eye")->activeSelf());
}

// Each row replaces the whole fields object, so whatever it leaves out keeps its default. The
// first row leaves target empty; the second sets it and fails on the list, where the error gives
// the field's name without an index.
TEST_F(RegistrationTest, AnEmptyReferenceNamesItsRegisteredField) {
  struct Case {
    const char* fields;
    const char* field;
  };
  for (const Case& c :
       std::vector<Case>{{R"({"height": 1})", "target"},
                         {R"({"target": {"ref": "Ball"}, "watchers": [null]})", "watchers"}}) {
    SCOPED_TRACE(c.field);
    auto tree = nlohmann::json::parse(kTree);
    tree["children"][2]["components"][0]["fields"] = nlohmann::json::parse(c.fields);
    GameObject* level = Place(tree);
    ASSERT_NE(level, nullptr);
    engine::Task<> run = At<HopStep>(level, "Hop")->Execute({});
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_EQ(scripting::ExceptionText(run.Exception()),
              std::string("scripting::UnassignedReferenceException: HopStep on \"Hop\": ") + c.field +
                  " is not set");
  }
}

// The short and the qualified name lead to the same TypeInfo. One value of the wrong kind makes
// the whole load return null, with the dotted path of the field in the error.
TEST_F(RegistrationTest, NamesComeFromTheClassAndContentErrorsNameTheField) {
  const engine::TypeInfo* type = engine::TypeRegistry::Find("HopStep");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->fullName(), "scripting_test::HopStep");
  EXPECT_EQ(engine::TypeRegistry::Find("scripting_test::HopStep"), type);

  auto tree = nlohmann::json::parse(kTree);
  tree["children"][2]["components"][0]["fields"]["leash"]["length"] = "long";
  std::string error;
  EXPECT_EQ(Load(tree, error), nullptr);
  EXPECT_NE(error.find("field \"HopStep.leash.length\": expected a number, found a string"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace scripting_test
