/*
 * Tests loading object trees, data assets, records and sprites from a content folder. A tree loads
 * as a template outside any scene; Instantiate then makes a live copy whose inner references and
 * event targets point into the copy. The tests write small files, load them through Assets, and
 * check either the resulting values or the one error that names file, object and field. Probe's
 * static counters of awakenings and living components show whether a template woke or a failed
 * load left something behind. The closing tests cover child lookup by name, including an index
 * that outlives changes to the tree.
 */
#include <string>

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/texture.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "tests/engine/content/content_fixture.h"

namespace content_test {
namespace {

using engine::Assets;
using engine::AssetStatus;
using engine::LogLevel;
using engine::Object;

// Level
//   Steps  (Probe)
//     Drag
//   Panel  (rect transform)
const char* kLevel = R"({
  "name": "Level", "layer": 3, "tag": "Level",
  "transform": {"position": [1, 2, 3], "euler": [0, 0, 90], "scale": [2, 2, 2]},
  "components": [{"type": "ContentProbe", "fields": {
    "count": 3, "speed": 1.5, "label": "root", "offset": [1, 2], "numbers": [4, 5],
    "target": {"ref": "Steps/Drag"},
    "other": {"ref": "Steps", "component": "ContentProbe"},
    "steps": [{"ref": "Steps", "component": "ContentProbe"}, {"ref": "", "component": "Behaviour", "index": 0}],
    "note": {"asset": "notes/hello"},
    "onDone": [{"target": {"ref": "Steps/Drag"}, "method": "SetActive", "arg": false},
               {"target": {"ref": "Steps", "component": "ContentProbe"}, "method": "SetLabel", "arg": "done"}],
    "onScore": [{"target": {"ref": "Steps", "component": "ContentProbe"}, "method": "Add"},
                {"target": {"ref": "Steps", "component": "ContentProbe"}, "method": "Add", "arg": 100}]
  }}],
  "children": [
    {"name": "Steps", "components": [{"type": "tests::ContentProbe", "fields": {"other": {"ref": ""}}}],
     "children": [{"name": "Drag", "active": true}]},
    {"name": "Panel", "active": false,
     "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [10, 20], "anchoredPosition": [5, 6]}}
  ]})";

// SetUp puts the shared level and the note it needs in place, so loading the level also loads a
// second asset.
class TreeTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Write("levels/Level.json", kLevel);
    Write("notes/hello.txt", "hello");
  }
  // A failure is recorded with its error text, but the null pointer is still returned, because
  // EXPECT does not stop the test. Callers must check the result before using it.
  std::shared_ptr<GameObject> Load(const std::string& address = "levels/Level") {
    std::string error;
    auto tree = Assets::LoadNow<GameObject>(address, error);
    EXPECT_TRUE(tree) << error;
    return tree;
  }
};

// Walks through the level above value by value. The expected numbers come from that JSON, so the
// two must be changed together.
TEST_F(TreeTest, TreeLoadsAsTemplateWithFieldsReferencesAndEvents) {
  auto tree = Load();
  ASSERT_TRUE(tree);
  // A loaded tree belongs to no scene, which also keeps it inactive in the hierarchy although its
  // own switch is on.
  EXPECT_EQ(tree->scene(), nullptr);
  EXPECT_FALSE(tree->activeInHierarchy());
  EXPECT_EQ(Probe::awakes, 0);  // templates never wake
  EXPECT_EQ(tree->layer(), 3);
  EXPECT_EQ(tree->tag(), "Level");
  EXPECT_EQ(tree->transform()->localPosition(), engine::Vector3(1, 2, 3));
  EXPECT_NEAR(tree->transform()->localEulerAngles().z, 90.f, 1e-3f);
  EXPECT_EQ(tree->transform()->localScale(), engine::Vector3(2, 2, 2));

  GameObject* steps = tree->transform()->Find("Steps")->gameObject();
  GameObject* drag = tree->transform()->Find("Steps/Drag")->gameObject();
  // Panel's JSON names no transform type; its anchor and size keys are enough for the loader to
  // make a RectTransform.
  auto* panel = dynamic_cast<engine::RectTransform*>(tree->transform()->Find("Panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->sizeDelta(), engine::Vector2(10, 20));
  EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(5, 6));

  auto* p = tree->GetComponent<Probe>();
  auto* stepProbe = steps->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  // The JSON gives two numbers for a three-part vector, and z is left at 0.
  EXPECT_EQ(p->offset, engine::Vector3(1, 2, 0));
  EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
  // Paths are followed from the root of the tree, whichever object holds the field.
  EXPECT_EQ(p->target.get(), drag);
  EXPECT_EQ(p->other.get(), stepProbe);
  ASSERT_EQ(p->steps.size(), 2u);
  EXPECT_EQ(p->steps[0].get(), stepProbe);
  // The second entry asks for a Behaviour by index 0 and gets the root's Probe, so a base type
  // matches components derived from it.
  EXPECT_EQ(p->steps[1].get(), p);
  ASSERT_TRUE(p->note);
  EXPECT_EQ(p->note->text, "hello");
  EXPECT_EQ(p->note.address(), "notes/hello");
  // A reference to an object, read into a component field, takes its first component of that type.
  EXPECT_EQ(stepProbe->other.get(), p);

  EXPECT_EQ(p->onDone.GetPersistentEventCount(), 2);
  // Events can be raised on a template too. This changes the template itself: Drag is switched off
  // and the label of Steps is set.
  p->onDone.Invoke();
  EXPECT_FALSE(drag->activeSelf());
  EXPECT_EQ(stepProbe->label, "done");
  // The listener without a constant gets the run-time value; the other its constant.
  p->onScore.Invoke(7);
  // The count on Steps starts at 0 and both listeners add to it: 7 from the raise and 100 from the
  // constant.
  EXPECT_EQ(stepProbe->count, 107);

  // A level is found by its prefab address alone, under levels/.
  EXPECT_TRUE(Load("Level"));
}

TEST_F(TreeTest, InstantiateRemapsInternalReferencesAndEventTargets) {
  auto tree = Load();
  ASSERT_TRUE(tree);
  GameObject* copy = Object::Instantiate(tree.get());
  ASSERT_NE(copy, nullptr);
  // The copy holds two probes, one on the root and one on Steps, and both wake. The template's own
  // pair adds nothing to the count.
  EXPECT_EQ(Probe::awakes, 2);
  GameObject* drag = copy->transform()->Find("Steps/Drag")->gameObject();
  auto* stepProbe = copy->transform()->Find("Steps")->GetComponent<Probe>();
  auto* p = copy->GetComponent<Probe>();
  EXPECT_EQ(p->target.get(), drag);
  EXPECT_EQ(p->other.get(), stepProbe);
  EXPECT_EQ(p->steps[1].get(), p);
  EXPECT_EQ(p->note.get(), tree->GetComponent<Probe>()->note.get());  // assets are shared, not copied

  // Raising the copy's event must reach only the copy's objects; the template's Drag and label are
  // read afterwards to show that they did not change.
  p->onDone.Invoke();
  EXPECT_FALSE(drag->activeSelf());
  EXPECT_EQ(stepProbe->label, "done");
  GameObject* templateDrag = tree->transform()->Find("Steps/Drag")->gameObject();
  EXPECT_TRUE(templateDrag->activeSelf());
  EXPECT_EQ(tree->transform()->Find("Steps")->GetComponent<Probe>()->label, "");
}

// Each case breaks one thing in the Steps object of an otherwise valid tree, then checks the error
// and what is left behind.
TEST_F(TreeTest, BrokenContentGivesOneErrorNamingFileObjectAndFieldAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    const char* steps;  // the Steps object of a small tree
    // Fragments that must all occur in the same error: the object's path, the field's path, and
    // usually the reason.
    std::vector<std::string> expected;
  };
  // The steps text is pasted into a JSON array, so one case can slip in a second element: the
  // number 3 after Steps becomes children[1], and the error names the parent Root since there is
  // no child object to name.
  const Case cases[] = {
      {"broken reference",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"target": {"ref": "Steps/Nope"}}}]})",
       {"\"Root/Steps\"", "ContentProbe.target", "no object at path \"Steps/Nope\""}},
      {"unknown type",
       R"({"name": "Steps", "components": [{"type": "ContentProbe"}, {"type": "NoSuchThing"}]})",
       {"\"Root/Steps\"", "components[1].type", "unknown type \"NoSuchThing\""}},
      {"unknown field",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"cuont": 1}}]})",
       {"\"Root/Steps\"", "ContentProbe.cuont", "unknown field"}},
      {"wrong kind",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"count": "three"}}]})",
       {"\"Root/Steps\"", "ContentProbe.count", "expected an integer, found a string"}},
      {"broken list element",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"steps": [{"ref": ""}, {"ref": "X"}]}}]})",
       {"\"Root/Steps\"", "ContentProbe.steps[1]", "no object at path \"X\""}},
      {"missing component",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"other": {"ref": "", "component": "LifeProbe"}}}]})",
       {"\"Root/Steps\"", "ContentProbe.other", "has no LifeProbe component"}},
      {"unknown method",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"onDone": [{"target": {"ref": ""}, "method": "Explode"}]}}]})",
       {"\"Root/Steps\"", "ContentProbe.onDone[0].method", "no bindable method 'Explode'"}},
      {"wrong argument kind",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"onDone": [{"target": {"ref": ""}, "method": "SetActive", "arg": 3}]}}]})",
       {"\"Root/Steps\"", "ContentProbe.onDone[0].arg", "expected a bool"}},
      {"missing asset",
       R"({"name": "Steps", "components": [{"type": "ContentProbe", "fields": {"note": {"asset": "notes/none"}}}]})",
       {"\"Root/Steps\"", "ContentProbe.note", "notes/none"}},
      {"wrong transform value",
       R"({"name": "Steps", "transform": {"position": "left"}})",
       {"\"Root/Steps\"", "transform.position", "expected an array"}},
      {"unknown object key",
       R"({"name": "Steps", "colour": 3})",
       {"\"Root/Steps\"", "colour", "unknown key"}},
      {"a child that is not an object",
       R"({"name": "Steps"}, 3)",
       {"\"Root\"", "children[1]", "expected an object, found an integer"}},
      {"a second transform after a known type",
       R"({"name": "Steps", "components": [{"type": "ContentProbe"}, {"type": "ContentProbe"}, {"type": "Transform"}]})",
       {"\"Root/Steps\"", "components[2].type", "an object has one transform"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("levels/Bad.json",
          std::string(R"({"name": "Root", "components": [{"type": "ContentProbe"}], "children": [)") +
              c.steps + "]}");
    // The log is cleared and the roots counted anew in each round, so that the later checks
    // measure this load alone.
    log->Clear();
    const int roots = engine::SceneManager::GetActiveScene()->rootCount();
    auto handle = Assets::LoadAsync<GameObject>("levels/Bad");
    // One step is enough for the request to finish, whether it succeeds or fails.
    Step();
    ASSERT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AssetStatus::Failed);
    EXPECT_EQ(handle.Result(), nullptr);
    EXPECT_NE(handle.error().find("Bad.json"), std::string::npos) << handle.error();
    for (const std::string& e : c.expected)
      EXPECT_NE(handle.error().find(e), std::string::npos) << handle.error();
    // Exactly one logged error is wanted: a fault deep in the tree must not be reported again at
    // each level above it.
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    // Nothing half-built survives: no object in the scene, no component alive, nothing woke.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), roots);
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(Probe::awakes, 0);
    // The handle is released before the next round rewrites the file and asks for the same
    // address.
    handle.Release();
  }
}

// LevelData and Reward files both name their type and fields, and the registry decides what is
// built. The bad file differs by a number among the names, which must be reported by its index.
TEST_F(TreeTest, DataAssetsAndRecordsLoadThroughTheRegistry) {
  WritePng("sprites/icon.png", 64, 32);
  Write(
      "data/level3.json",
      R"({"type": "LevelData", "fields": {"level": 3, "names": ["a", "b"], "icon": {"asset": "sprites/icon"}}})");
  Write("data/reward.json", R"({"type": "tests::Reward", "fields": {"coins": 5, "item": "hat"}})");
  Write("data/bad.json", R"({"type": "LevelData", "fields": {"level": 3, "names": ["a", 2]}})");
  std::string error;
  auto data = Assets::LoadNow<LevelData>("data/level3", error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->level, 3);
  EXPECT_EQ(data->names, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(data->icon);
  // The icon is loaded along with the data that refers to it; its 64 by 32 size shows that it is
  // the right image.
  EXPECT_EQ(data->icon->textureSize(), engine::Vector2(64, 32));
  EXPECT_EQ(data->address(), "data/level3");
  EXPECT_EQ(data->SharedFromThis(), data);  // assets have a shared identity, so Ref<T> works on them

  auto reward = Assets::LoadNow<Reward>("data/reward", error);
  ASSERT_TRUE(reward) << error;
  EXPECT_EQ(reward->coins, 5);
  EXPECT_EQ(reward->item, "hat");

  // The same error string serves successive loads, so each failure has to put its own text in it.
  EXPECT_FALSE(Assets::LoadNow<LevelData>("data/bad", error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("names[1]"), std::string::npos) << error;
  // Asking for the wrong type is an error too, not a null cast.
  EXPECT_FALSE(Assets::LoadNow<Reward>("data/level3", error));
  EXPECT_NE(error.find("not a"), std::string::npos) << error;
  // Addresses can't climb out of the content folder.
  EXPECT_FALSE(Assets::LoadNow<LevelData>("../outside", error));
  EXPECT_NE(error.find("inside the content folder"), std::string::npos) << error;
}

TEST_F(TreeTest, SpritesFromPngsAndDescriptors) {
  WritePng("sprites/sheet.png", 200, 100);
  // The pivot is given as a fraction of the rect, not in pixels: 0.5 of a width of 50 comes out as
  // 25 below.
  Write("sprites/apple.json",
        R"({"texture": "sprites/sheet", "rect": [100, 0, 50, 100], "pivot": [0.5, 0], "pixelsPerUnit": 50})");
  // This rect would reach from 180 to 230 in a texture 200 wide, so it must be refused.
  Write("sprites/wide.json", R"({"texture": "sprites/sheet", "rect": [180, 0, 50, 100]})");
  std::string error;
  auto sheet = Assets::LoadNow<engine::Sprite>("sprites/sheet", error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->rect().width, 200.f);
  // A sprite made straight from a PNG covers the whole image and has its pivot in the middle. Its
  // 200 pixels measure 2 units, which means 100 pixels per unit when no descriptor says otherwise.
  EXPECT_EQ(sheet->pivot(), engine::Vector2(100, 50));
  EXPECT_FLOAT_EQ(sheet->bounds().size().x, 2.f);

  auto apple = Assets::LoadNow<engine::Sprite>("sprites/apple", error);
  ASSERT_TRUE(apple) << error;
  EXPECT_EQ(apple->name(), "apple");
  // The texture size stays that of the whole sheet; only the rect tells which part the sprite
  // shows.
  EXPECT_EQ(apple->textureSize(), engine::Vector2(200, 100));
  EXPECT_EQ(apple->rect().x, 100.f);
  EXPECT_EQ(apple->pivot(), engine::Vector2(25, 0));
  EXPECT_FLOAT_EQ(apple->pixelsPerUnit(), 50.f);
  // 1 x 2 units, standing on its pivot.
  EXPECT_FLOAT_EQ(apple->bounds().size().x, 1.f);
  EXPECT_FLOAT_EQ(apple->bounds().size().y, 2.f);
  // With the pivot on the bottom edge the sprite spans 0 to 2 in y, so its centre lies at 1 and
  // not at 0.
  EXPECT_FLOAT_EQ(apple->bounds().center.y, 1.f);

  EXPECT_FALSE(Assets::LoadNow<engine::Sprite>("sprites/wide", error));
  EXPECT_NE(error.find("rect"), std::string::npos) << error;
  Write("sprites/broken.png", "not a png");
  EXPECT_FALSE(Assets::LoadNow<engine::Sprite>("sprites/broken", error));
  EXPECT_NE(error.find("broken.png"), std::string::npos) << error;

  // Only PNG is read: a (malformed) JPEG is refused by name before any decoder sees it.
  const std::string jpeg("\xFF\xD8\xFF\xC2\x00\x0B\x08\x00\x01", 9);
  // The length is passed along with the bytes because they include zeros, and a plain C string
  // would end at the first one.
  Write("sprites/photo.png", jpeg);
  EXPECT_FALSE(Assets::LoadNow<engine::Sprite>("sprites/photo", error));
  EXPECT_EQ(error, (dir / "sprites/photo.png").string() + ": not a PNG image (the only image format read)");
  // Loading the texture directly gives the same refusal, so the check does not depend on going
  // through Assets.
  EXPECT_FALSE(engine::Texture2D::LoadFromFile((dir / "sprites/photo.png").string(), error));
  EXPECT_EQ(error, (dir / "sprites/photo.png").string() + ": not a PNG image (the only image format read)");
  // A chunk that declares more bytes than the file holds is refused before the decoder sizes a buffer
  // for it.
  Write("sprites/short.png", std::string("\x89PNG\r\n\x1a\n\x7f\xff\xff\xf0IDATxx", 18));
  // The length field after the signature claims 0x7ffffff0 bytes, while only two follow the
  // chunk's type.
  EXPECT_FALSE(engine::Texture2D::LoadFromFile((dir / "sprites/short.png").string(), error));
  EXPECT_NE(error.find("a PNG chunk runs past the end of the file"), std::string::npos) << error;
}

TEST_F(TreeTest, SpriteMaskTakesItsSpriteAndSwitchFromContent) {
  WritePng("sprites/mask.png", 200, 100);
  Write("levels/Masked.json", R"({"name": "Masked", "transform": {"position": [1, 0, 0]}, "components": [
      {"type": "SpriteMask", "fields": {"sprite": {"asset": "sprites/mask"}, "enabled": false, "alphaCutoff": 0.5}}]})");
  auto tree = Load("levels/Masked");
  ASSERT_TRUE(tree);
  GameObject* copy = Object::Instantiate(tree.get());
  auto* mask = copy->GetComponent<engine::SpriteMask>();
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(mask->sprite(), nullptr);
  // The switch is off in the JSON, and it has to survive both the load and the instantiation.
  EXPECT_FALSE(mask->enabled());
  EXPECT_EQ(mask->alphaCutoff, 0.5f);
  // The mask image is 200 pixels wide at 100 per unit, hence 2 units, with its pivot in the
  // middle. Placed at x = 1, it spans 0 to 2.
  EXPECT_NEAR(mask->bounds().min().x, 0.f, 1e-4f);
  EXPECT_NEAR(mask->bounds().max().x, 2.f, 1e-4f);
}

TEST_F(TreeTest, AnAssetThatNeedsItselfIsAnError) {
  Write(
      "levels/Loop.json",
      R"({"name": "Loop", "components": [{"type": "ContentProbe", "fields": {"note": {"asset": "levels/Loop"}}}]})");
  std::string error;
  Write("levels/Self.json",
        R"({"name": "Self", "components": [{"type": "ContentProbe", "fields": {"onDone": []}}]})");
  // Self is a tree of the same shape without the circular field, and shows that it is the
  // reference back and not the shape that makes Loop fail.
  EXPECT_TRUE(Assets::LoadNow<GameObject>("levels/Self", error)) << error;
  EXPECT_FALSE(Assets::LoadNow<GameObject>("levels/Loop", error));
  // The load has to notice that the address is already being loaded; following the reference again
  // would never end.
  EXPECT_NE(error.find("refers back to itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace content_test

namespace content_test {
namespace {

// A root of many children, so that references pass through the build's name index.
std::string WideLevel(const std::string& targetPath) {
  std::string children;
  // The loop makes C0 to C11, each followed by a comma, and the closing text adds a second C3 as
  // the thirteenth child. Without that last child the list would end in a comma and not be valid
  // JSON.
  for (int i = 0; i < 12; ++i) children += R"({"name": "C)" + std::to_string(i) + R"("},)";
  return R"({"name": "Wide", "components": [{"type": "ContentProbe", "fields": {"target": {"ref": ")" +
         targetPath + R"("}}}], "children": [)" + children + R"({"name": "C3", "tag": "Second"}]})";
}

TEST_F(TreeTest, ReferencesIntoWideParentsFindTheFirstChildOfTheirNameOrFailByPath) {
  Write("levels/Wide.json", WideLevel("C3"));
  auto tree = Load("levels/Wide");
  ASSERT_TRUE(tree);
  GameObject* target = tree->GetComponent<Probe>()->target.get();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target, tree->transform()->Find("C3")->gameObject());
  // Only the second C3 carries a tag, so the default tag proves that the first one was found.
  EXPECT_EQ(target->tag(), "Untagged") << "the first of two children of one name";

  // The generated names stop at C11, so C12 is absent, and a miss in the index must give the same
  // error as an ordinary failed path.
  Write("levels/Broken.json", WideLevel("C12"));
  std::string error;
  EXPECT_FALSE(Assets::LoadNow<GameObject>("levels/Broken", error));
  EXPECT_NE(error.find("no object at path \"C12\""), std::string::npos) << error;
}

TEST_F(TreeTest, TheNameIndexSeesChildrenRenamedOrDestroyedAfterItWasMade) {
  GameObject* root = GameObject::Create("Root");
  for (int i = 0; i < 10; ++i)
    GameObject::Create("C" + std::to_string(i))->transform()->SetParent(root->transform());
  engine::ChildNameIndex names;
  // Asking once before any change lets the index take in the original names; the later lookups
  // then test whether it notices that they are out of date.
  engine::Transform* c4 = names.Find(*root->transform(), "C4");
  ASSERT_NE(c4, nullptr);
  c4->gameObject()->SetName("Renamed");
  // Both directions matter after a rename: the old name must no longer match, and the new one must
  // lead to the same child.
  EXPECT_EQ(names.Find(*root->transform(), "C4"), nullptr);
  EXPECT_EQ(names.Find(*root->transform(), "Renamed"), c4);
  Object::Destroy(root->transform()->Find("C5")->gameObject());
  // The destruction is carried out by stepping a frame; after that the index must not hand back
  // the dead child.
  Step();
  EXPECT_EQ(names.Find(*root->transform(), "C5"), nullptr);
  // C7 is a sibling of C6 and not its child, so this finds nothing, while C6 by itself is still
  // found under the root.
  EXPECT_EQ(names.Find(*root->transform(), "C6/C7"), nullptr);
  EXPECT_EQ(names.Find(*root->transform(), "C6")->parent(), root->transform());
}

}  // namespace
}  // namespace content_test
