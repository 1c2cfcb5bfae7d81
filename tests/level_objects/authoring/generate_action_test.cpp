/*
 * Checks the data records and template components that a level generator leaves in content: that
 * they load with their references and concrete types intact, and that they do nothing during play.
 * Content is parsed into a template tree, instantiated, and then read through the copy. Other
 * tests build a snap object or tool preview by hand, wire its references, call Wake() and use the
 * setters that shape it. Two further tests cover defaults, copying and the tag strings.
 */
#include "level_objects/authoring/generate_action.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content_fields.h"
#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/math/rect.h"
#include "engine/physics/physics.h"
#include "level_objects/authoring/tags.h"
#include "tests/scripting/step_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::DeleteRestoreActionData;
using level_objects::SmoothDeleteParameter;
using level_objects::ToolGenerateData;
using level_objects::ToolParameters;
using level_objects::ToolPreview;
using level_objects::GenerateAction::GenerateActionData;
using level_objects::GenerateAction::GenerateManyObjectsSnapData;
using level_objects::GenerateAction::PrefabSnapObjectParameter;

// What the generator keeps in its editor scene; the game has no holder of its own.
class GeneratorRecords : public engine::Behaviour {
 public:
  // Held by value, so instantiating the component copies the records, including the tool data that
  // points back to its owner.
  GenerateActionData data;
  GenerateManyObjectsSnapData snap;
};
// Registration lets content create the component by its short name, GeneratorRecords, and fill the
// two listed fields.
ENGINE_REGISTER(GeneratorRecords, "tests::GeneratorRecords")
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(data, snap));

// Every record and template component, as a generated level holds them.
constexpr const char* kGenerated = R"({"name": "Generated", "components": [
  {"type": "GeneratorRecords", "fields": {
     "data": {"toolData": {"isHasIntro": true, "orderLayerAfterSelect": 60, "debugToolPreview": {"ref": "Tool", "component": "ToolPreview"}},
              "actionData": [
                {"type": "DeleteRestoreActionData", "fields": {"name": "rub", "brushDeleteSize": 2,
                   "deleteSpriteRenderers": [{"ref": "Stain", "component": "SpriteRenderer"}],
                   "smoothDeletePrefab": {"ref": "Erase", "component": "SmoothDelete"},
                   "toolPreview": {"ref": "Tool", "component": "ToolPreview"},
                   "toolGenerateData": {"targetScale": 1.5}}},
                {"type": "GeneralActionData", "fields": {"name": "plain"}}]},
     "snap": {"isReleaseToSnap": true, "minOrderLayerAfterSelect": 5,
              "spriteObjects": [{"ref": "Stain", "component": "SpriteRenderer"}]}}}],
  "children": [
    {"name": "Stain", "components": [{"type": "SpriteRenderer", "fields": {"sortingOrder": 3}}]},
    {"name": "Tool", "components": [{"type": "ToolPreview", "fields": {
       "spriteRenderer": {"ref": "Tool", "component": "SpriteRenderer"}}}, {"type": "SpriteRenderer"}, {"type": "ToolParameters"}]},
    {"name": "Erase", "active": false, "components": [{"type": "SmoothDelete"},
       {"type": "SmoothDeleteParameter", "fields": {"smoothDeleteAction": {"ref": "Erase", "component": "SmoothDelete"}}}]},
    {"name": "Snap", "components": [{"type": "PrefabSnapObjectParameter", "fields": {
       "toolSelectable": {"ref": "Snap/Object", "component": "SelectableObject"},
       "boxAreaForSnap": {"ref": "Snap/Place", "component": "BoxArea"}}}],
     "children": [{"name": "Object", "components": [{"type": "SelectableObject"}]},
                  {"name": "Place", "components": [{"type": "BoxArea"}]}]}
  ]})";

class GenerateActionTest : public scripting_test::StepTest {};

TEST_F(GenerateActionTest, GeneratedContentLoadsWithEveryKindAndPlaysWithoutEffect) {
  std::string error;
  auto tree =
      engine::ContentLoader::LoadTree(nlohmann::json::parse(kGenerated), "levels/Generated.json", error);
  // Stops here with the loader's message, as the rest would dereference a null tree.
  ASSERT_TRUE(tree) << error;
  // The level is a copy of the loaded tree, so the reference checks below compare with the copy's
  // own children, not the template's.
  GameObject* level = engine::Object::Instantiate(tree.get());
  auto* records = level->GetComponent<GeneratorRecords>();
  const GenerateActionData& data = records->data;
  EXPECT_TRUE(data.toolData.isHasIntro);
  EXPECT_EQ(data.toolData.orderLayerAfterSelect, 60);
  EXPECT_EQ(data.toolData.durationIntro, 0.5f);  // creation values where content is silent
  EXPECT_EQ(data.toolData.targetScale, 1.2f);
  // The reference in the content, "Tool" with its ToolPreview, has to resolve to the component
  // inside this instance.
  EXPECT_EQ(records->data.GetToolGenerateData().GetToolPreview(),
            level->transform()->Find("Tool")->gameObject()->GetComponent<ToolPreview>());
  // The back pointer names the instance's record; one left over from the template would point into
  // another object.
  EXPECT_EQ(data.toolData.generateActionData, &records->data);
  ASSERT_EQ(data.actionData.size(), 2u);
  // The list holds base pointers, and the "type" in content picks the class to create. The cast
  // proves that the derived class, with its own fields, was built.
  auto* rub = dynamic_cast<DeleteRestoreActionData*>(data.actionData[0].get());
  ASSERT_NE(rub, nullptr);
  EXPECT_EQ(rub->name, "rub");
  EXPECT_EQ(rub->brushDeleteSize, 2.f);
  // Each delete action has tool data of its own: 1.5 here leaves the generator's 1.2 alone.
  EXPECT_EQ(rub->toolGenerateData.targetScale, 1.5f);
  EXPECT_EQ(rub->deleteSpriteRenderers.at(0).get(),
            level->transform()->Find("Stain")->gameObject()->GetComponent<engine::SpriteRenderer>());
  // Erase is inactive in the content, and the reference to it still resolves.
  EXPECT_NE(rub->smoothDeletePrefab.get(), nullptr);
  // The second entry is of another kind, so the cast gives null while its base field still loads.
  EXPECT_EQ(dynamic_cast<DeleteRestoreActionData*>(data.actionData[1].get()), nullptr);
  EXPECT_EQ(data.actionData[1]->name, "plain");
  EXPECT_TRUE(records->snap.isReleaseToSnap);
  EXPECT_EQ(records->snap.spriteObjects.size(), 1u);

  // Nothing in play acts on them.
  const Vector3 place = level->transform()->Find("Snap/Place")->position();
  // Thirty steps give any update logic time to act; the place's position and the stain's sorting
  // order must come out unchanged.
  Step(30);
  EXPECT_EQ(level->transform()->Find("Snap/Place")->position(), place);
  EXPECT_EQ(
      level->transform()->Find("Stain")->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder(),
      3);
  // Called directly, since the object is inactive; it must finish without logging a problem.
  level->transform()->Find("Erase")->gameObject()->GetComponent<SmoothDeleteParameter>()->SetTool();
  EXPECT_EQ(Problems(), 0);
}

// Objects built in code start from the same values that content leaves in place when it omits a
// field.
TEST_F(GenerateActionTest, CreationValuesAndConstants) {
  const DeleteRestoreActionData erase;
  EXPECT_EQ(erase.brushDeleteSize, 1.f);
  EXPECT_EQ(DeleteRestoreActionData::RATIO_OFFSET, 100);
  EXPECT_EQ(PrefabSnapObjectParameter::OFFSET_COLLIDER, 0.2f);
  const ToolGenerateData tool;
  EXPECT_EQ(tool.durationIntro, 0.5f);
  EXPECT_EQ(tool.orderLayerAfterSelect, 50);
  EXPECT_EQ(tool.targetScale, 1.2f);
  // A copied generator's tool belongs to the copy.
  GenerateActionData a;
  a.toolData.rotateAngle = 30.f;
  // A plain member-wise copy would carry over the pointer to a. The angle must be copied, but the
  // back pointer has to be set to b.
  GenerateActionData b = a;
  EXPECT_EQ(b.toolData.rotateAngle, 30.f);
  EXPECT_EQ(b.toolData.generateActionData, &b);
}

// A snap object with its selectable (a 3D box), its place, its snap point, both checks and its
// two steps.
class SnapObjectTest : public scripting_test::StepTest {
 protected:
  // Builds the whole template by hand. References are assigned before Wake(), so the components
  // already find them when they wake.
  void SetUp() override {
    StepTest::SetUp();
    snap = Add<PrefabSnapObjectParameter>("Snap");
    GameObject* object = Node("Object", snap->gameObject());
    snap->toolSelectable = object->AddComponent<engine::SelectableObject>();
    box = object->AddComponent<engine::BoxCollider>();
    GameObject* picture = Node("Picture", object);
    picture->SetActive(false);  // found even while hidden
    tool = picture->AddComponent<engine::SpriteRenderer>();
    // A distinct order that the after-snap calculation picks up later.
    tool->SetSortingOrder(4);
    snap->boxAreaForSnap = Add<scripting::BoxArea>("Place", snap->gameObject());
    snap->targetPosSnapTransform = Node("Point", snap->gameObject())->transform();
    snap->setRotation = Add<scripting::SetRotation>("Rotate", snap->gameObject());
    snap->_setOrderLayer = Add<find_sort_match::SetOrderLayer>("Order", snap->gameObject());
    snap->checkCollideGameObject = Node("Collide", snap->gameObject());
    snap->checkReleaseGameObject = Node("Release", snap->gameObject());
    Wake();
  }

  PrefabSnapObjectParameter* snap = nullptr;
  engine::BoxCollider* box = nullptr;
  engine::SpriteRenderer* tool = nullptr;
};

// SetSprite with a renderer takes the name, picture, order, position and size from the source in
// one call.
TEST_F(SnapObjectTest, TakingASourcePictureNamesSizesAndPlacesTheSnap) {
  EXPECT_EQ(snap->ToolSpriteRenderer(), tool);
  EXPECT_EQ(snap->ToolSelectable(), snap->toolSelectable.get());
  GameObject* cup = Node("Cup");
  // A depth of 4 separates the two targets: the snap area keeps it, while the snap point is put at
  // depth 0.
  cup->transform()->SetPosition({3.f, -2.f, 4.f});
  auto* source = cup->AddComponent<engine::SpriteRenderer>();
  // 200 x 100 pixels at 100 per unit: extents (1, 0.5).
  source->SetSprite(engine::Sprite::Create("cup", {256.f, 256.f}, engine::Rect(0.f, 0.f, 200.f, 100.f)));
  source->SetSortingOrder(12);

  snap->SetSprite(source);
  // The suffix is the source object's name, "Cup", not the sprite's name, "cup".
  EXPECT_EQ(snap->gameObject()->name(), "Snap ObjectCup");
  EXPECT_EQ(tool->sprite(), source->sprite());
  EXPECT_EQ(tool->sortingOrder(), 12);
  EXPECT_EQ(snap->boxAreaForSnap->transform()->position(), Vector3(3.f, -2.f, 4.f));
  // The area has the full size of the picture, twice the extents: 200 / 100 = 2 by 100 / 100 = 1.
  EXPECT_EQ(snap->boxAreaForSnap->size, engine::Vector2(2.f, 1.f));
  EXPECT_EQ(snap->targetPosSnapTransform->position(), Vector3(3.f, -2.f, 0.f));
  // The collider is larger than the picture by OFFSET_COLLIDER in total on each axis: 2 + 0.2 and
  // 1 + 0.2. The tolerance absorbs float rounding.
  EXPECT_NEAR(box->size.x, 2.2f, 1e-6f);
  EXPECT_NEAR(box->size.y, 1.2f, 1e-6f);
  EXPECT_EQ(box->size.z, 0.f);
}

TEST_F(SnapObjectTest, SettersShapeTheSnapSteps) {
  snap->SetSizeBoxArea(3.f, 1.5f);
  EXPECT_EQ(snap->boxAreaForSnap->size, engine::Vector2(3.f, 1.5f));
  // Takes x and y only; depth is set to 0.
  snap->SetPositionTargetSnap(-1.f, 2.f);
  EXPECT_EQ(snap->targetPosSnapTransform->position(), Vector3(-1.f, 2.f, 0.f));

  // The 4 is the order SetUp gave the tool's picture, so the result depends on the tool as well as
  // on both arguments.
  snap->SetOrderLayerAfterSnap(40, 2);  // 40 + 4 - 2
  EXPECT_EQ(snap->_setOrderLayer->targetOrder, 42);

  // Degrees about the z axis, compared with a tolerance because the angle is read back from a
  // stored rotation.
  snap->SetRotation(90.f);
  EXPECT_NEAR(snap->setRotation->rotation.eulerAngles().z, 90.f, 1e-4f);

  // The two checks exclude each other: release on means collide off. Going both ways shows that
  // each call sets both objects, so neither stays on from the call before.
  snap->SetIsReleaseToSnap(true);
  EXPECT_TRUE(snap->checkReleaseGameObject->activeSelf());
  EXPECT_FALSE(snap->checkCollideGameObject->activeSelf());
  snap->SetIsReleaseToSnap(false);
  EXPECT_FALSE(snap->checkReleaseGameObject->activeSelf());
  EXPECT_TRUE(snap->checkCollideGameObject->activeSelf());

  auto sprite = engine::Sprite::Create("saw", {64.f, 64.f}, engine::Rect(0.f, 0.f, 64.f, 64.f));
  // This overload takes a sprite directly, with no source object to supply a name, position or
  // order.
  snap->SetSprite(sprite);
  EXPECT_EQ(tool->sprite(), sprite.get());
  EXPECT_EQ(Problems(), 0);
}

// Covers the setters of the tool preview, with each reference wired before Wake().
TEST_F(GenerateActionTest, ThePreviewShowsItsToolAndBrushMarker) {
  auto* preview = Add<ToolPreview>("Tool");
  preview->spriteRenderer = preview->gameObject()->AddComponent<engine::SpriteRenderer>();
  preview->debugOffsetTransform = Node("Offset", preview->gameObject())->transform();
  preview->spriteDebugDelete = Add<engine::SpriteRenderer>("Brush", preview->gameObject());
  Wake();
  auto sprite = engine::Sprite::Create("brush", {32.f, 32.f}, engine::Rect(0.f, 0.f, 32.f, 32.f));
  preview->SetSprite(sprite);
  EXPECT_EQ(preview->spriteRenderer->sprite(), sprite.get());
  // Moves the offset child, as a local position.
  preview->SetLocalPosition({1.f, 2.f, 3.f});
  EXPECT_EQ(preview->debugOffsetTransform->localPosition(), Vector3(1.f, 2.f, 3.f));
  // Hiding still applies the size and place: the single size becomes a uniform scale of 2, and the
  // 2D position gets depth 0.
  preview->ShowSpriteDebugDelete(false, 2.f, {0.5f, -0.5f});
  const engine::Transform* marker = preview->spriteDebugDelete->transform();
  EXPECT_FALSE(marker->gameObject()->activeSelf());
  EXPECT_EQ(marker->localScale(), Vector3(2.f, 2.f, 2.f));
  EXPECT_EQ(marker->localPosition(), Vector3(0.5f, -0.5f, 0.f));
  // The same call with true brings the marker back.
  preview->ShowSpriteDebugDelete(true, 1.f, {0.f, 0.f});
  EXPECT_TRUE(marker->gameObject()->activeSelf());
}

// Actor_Boss is "Boss" and Stat_Armor is "Armor", but Fighter_Rage keeps its first part and loses
// just the underscore: "FighterRage".
TEST(TagsTest, EachTagIsItsNameWithoutItsGroup) {
  using level_objects::Tags;
  const std::vector<std::pair<const char*, const char*>> cases = {
      {Tags::Untagged, "Untagged"},
      {Tags::MainCamera, "MainCamera"},
      {Tags::Actor_Boss, "Boss"},
      {Tags::Actor_NPC, "NPC"},
      {Tags::Status_Slow, "Slow"},
      {Tags::Fighter_Rage, "FighterRage"},
      {Tags::Stat_Armor, "Armor"},
      {Tags::Stat_SkillDamage, "SkillDamage"},
      {Tags::Fx, "Fx"},
  };
  // Compares characters; comparing the pointers would depend on where the literals are stored.
  for (const auto& [tag, text] : cases) EXPECT_STREQ(tag, text);
}

}  // namespace
}  // namespace level_objects_test
