/*
 * Checks that a list of RecordRef entries keeps the kind of each record through loading, copying
 * and saving, and that an entry of a wrong kind is reported precisely. ENGINE_REGISTER gives the
 * structs the names and fields the JSON uses, and Tree() wraps an action list in a small object
 * tree that the tests write to a content file and load through Assets. The first test follows one
 * list from file to component to instantiated copy, then sends a second list through FieldJson and
 * back. The other loads malformed lists and matches the error text.
 */
#include "engine/core/record_ref.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "tests/engine/content/content_fixture.h"
#include "engine/core/type_registry.h"

namespace content_test {
namespace {

using engine::Assets;
using engine::Object;
using engine::RecordRef;

// A record base and two kinds of it, one holding a reference into its tree; and a record that is
// registered but no kind of the base.
struct ActionData {
  // The virtual destructor makes the type polymorphic, which the dynamic_casts in the tests need
  // in order to tell one kind from another.
  virtual ~ActionData() = default;
  std::string name;
};
struct EraseAction : ActionData {
  float brushSize = 1.f;
  std::vector<Ref<GameObject>> erased;
};
struct SnapAction : ActionData {
  bool releaseToSnap = false;
};
struct Unrelated {
  virtual ~Unrelated() = default;
  int x = 0;
};

class ActionList : public Behaviour {
 public:
  std::vector<RecordRef<ActionData>> actionData;
  std::vector<RecordRef<ActionData>> lastActionData;  // not stored
};

ENGINE_REGISTER(ActionData, "tests::ActionData").Fields(ENGINE_FIELDS(name));
// Only the fields declared here are listed; name comes in through Base<ActionData>(), which is why
// an EraseAction entry in JSON can set it. The base link also decides what may stand in the list:
// Unrelated is registered without one and is refused.
ENGINE_REGISTER(EraseAction, "tests::EraseAction")
    .Base<ActionData>()
    .Fields(ENGINE_FIELDS(brushSize, erased));
ENGINE_REGISTER(SnapAction, "tests::SnapAction").Base<ActionData>().Fields(ENGINE_FIELDS(releaseToSnap));
ENGINE_REGISTER(Unrelated, "tests::Unrelated").Fields(ENGINE_FIELDS(x));
ENGINE_REGISTER(ActionList, "tests::ActionList").Base<Behaviour>().Fields(ENGINE_FIELDS(actionData));

// The argument is pasted in unquoted, so it must be a complete JSON value. The child Picture is
// there for an action's reference to point at.
std::string Tree(const std::string& actions) {
  return R"({"name": "Generator", "components": [{"type": "ActionList", "fields": {"actionData": )" +
         actions + R"(}}], "children": [{"name": "Picture"}]})";
}

class RecordRefTest : public ContentTest {};

TEST_F(RecordRefTest, EntriesLoadCopyAndSaveAsTheirOwnKind) {
  // The list mixes a short type name, a null and a qualified type name, so both spellings must
  // resolve and the null must keep its place as an empty entry.
  Write("levels/Gen.json", Tree(R"([
      {"type": "EraseAction", "fields": {"name": "rub", "brushSize": 2.5, "erased": [{"ref": "Picture"}]}},
      null,
      {"type": "tests::SnapAction", "fields": {"name": "snap", "releaseToSnap": true}}])"));
  std::string error;
  auto tree = Assets::LoadNow<GameObject>("levels/Gen", error);
  ASSERT_TRUE(tree) << error;
  auto& loaded = tree->GetComponent<ActionList>()->actionData;
  ASSERT_EQ(loaded.size(), 3u);
  auto* erase = dynamic_cast<EraseAction*>(loaded[0].get());
  ASSERT_NE(erase, nullptr);
  EXPECT_EQ(erase->name, "rub");
  EXPECT_EQ(erase->brushSize, 2.5f);
  EXPECT_EQ(erase->erased[0].get(), tree->transform()->Find("Picture")->gameObject());
  EXPECT_FALSE(loaded[1]);
  auto* snap = dynamic_cast<SnapAction*>(loaded[2].get());
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->releaseToSnap);
  // Kinds are compared by address, so TypeOf must return the same object for a type on each call.
  EXPECT_EQ(loaded[2].kind(), &engine::TypeOf<SnapAction>());

  // A copy keeps each entry's kind in records of its own, its reference pointing into the copy.
  GameObject* copy = Object::Instantiate(tree.get());
  auto& copied = copy->GetComponent<ActionList>()->actionData;
  ASSERT_EQ(copied.size(), 3u);
  auto* copiedErase = dynamic_cast<EraseAction*>(copied[0].get());
  ASSERT_NE(copiedErase, nullptr);
  EXPECT_NE(copiedErase, erase);
  EXPECT_EQ(copiedErase->brushSize, 2.5f);
  EXPECT_EQ(copiedErase->erased[0].get(), copy->transform()->Find("Picture")->gameObject());
  EXPECT_FALSE(copied[1]);
  ASSERT_NE(dynamic_cast<SnapAction*>(copied[2].get()), nullptr);
  // Writing to the copy and reading the original shows that the two entries do not share one
  // record.
  copiedErase->brushSize = 9.f;
  EXPECT_EQ(erase->brushSize, 2.5f);

  // Saved and read back: the same kinds and values.
  std::vector<RecordRef<ActionData>> saved{
      RecordRef<ActionData>::Make<SnapAction>(), {}, RecordRef<ActionData>::Make<EraseAction>()};
  saved[0]->name = "first";
  // The cast is unchecked, and holds because entry 2 was made as an EraseAction just above.
  static_cast<EraseAction*>(saved[2].get())->brushSize = 4.f;
  engine::JsonFieldContext ctx;
  nlohmann::json json;
  ASSERT_TRUE(engine::FieldJson<std::vector<RecordRef<ActionData>>>::Write(saved, json, ctx))
      << ctx.Describe();
  // Saving writes the qualified name, although loading also accepts the short one.
  EXPECT_EQ(json[0]["type"], "tests::SnapAction");
  std::vector<RecordRef<ActionData>> read;
  ASSERT_TRUE(engine::FieldJson<std::vector<RecordRef<ActionData>>>::Read(json, read, ctx)) << ctx.Describe();
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].kind(), &engine::TypeOf<SnapAction>());
  EXPECT_EQ(read[0]->name, "first");
  EXPECT_FALSE(read[1]);
  ASSERT_EQ(read[2].kind(), &engine::TypeOf<EraseAction>());
  EXPECT_EQ(static_cast<EraseAction*>(read[2].get())->brushSize, 4.f);

  // A record held through its base type would lose its own fields: refused by name.
  std::vector<RecordRef<ActionData>> wrong{
      RecordRef<ActionData>(std::shared_ptr<ActionData>(new SnapAction))};
  // The shared_ptr is typed as ActionData while the object is a SnapAction, so writing must notice
  // the mismatch and fail instead of storing the base fields alone.
  EXPECT_FALSE(engine::FieldJson<std::vector<RecordRef<ActionData>>>::Write(wrong, json, ctx));
  EXPECT_NE(ctx.Describe().find("[0]"), std::string::npos) << ctx.Describe();
}

TEST_F(RecordRefTest, ABadKindIsAContentErrorNamingFileObjectAndField) {
  // The field and message of a case are joined into one expected string, such as: field
  // "ActionList.actionData[1].type": unknown record type "FlyAction". In that case entry 0 is
  // valid, which shows that the index names the failing entry and not just the first.
  struct Case {
    const char* what;
    const char* actions;
    const char* field;
    const char* message;
  } cases[] = {
      {"unknown type", R"([{"type": "SnapAction"}, {"type": "FlyAction"}])", "ActionList.actionData[1].type",
       "unknown record type \"FlyAction\""},
      {"unrelated type", R"([{"type": "Unrelated", "fields": {"x": 1}}])", "ActionList.actionData[0].type",
       "\"Unrelated\" is not a kind of tests::ActionData"},
      {"a component type", R"([{"type": "ActionList"}])", "ActionList.actionData[0].type",
       "\"ActionList\" is not a kind of tests::ActionData"},
      {"no type", R"([{"fields": {"name": "x"}}])", "ActionList.actionData[0].type",
       "expected the record's kind as a string"},
      {"bad field of the kind", R"([{"type": "SnapAction", "fields": {"releaseToSnap": 3}}])",
       "ActionList.actionData[0].fields.releaseToSnap", "expected a boolean"},
      {"unknown field of the kind", R"([{"type": "SnapAction", "fields": {"brushSize": 3}}])",
       "ActionList.actionData[0].fields.brushSize", "unknown field of tests::SnapAction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases overwrite one file and load one address, so a failed load must not be remembered
    // for the next round.
    Write("levels/Bad.json", Tree(c.actions));
    std::string error;
    EXPECT_FALSE(Assets::LoadNow<GameObject>("levels/Bad", error));
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("object \"Generator\""), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("field \"") + c.field + "\": " + c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace content_test
