/*
 * Checks a held tool that picks up an item with its tip and carries it along. While the tool is
 * selected, a tip inside one of the listed areas makes that area's item a child of the tool, and
 * the item becomes the selected tool that the level manager judges. Deselecting the tool sends the
 * item back to its recorded parent and position. The picker sets itself up only in the frame after
 * start, so most tests step after Wake() before touching the brush. A final test loads the
 * components from JSON.
 */
#include "level_objects/tools/pick_up_object.h"

#include "framework/testing/tree_test.h"
#include "tests/level_objects/tools/tools_fixture.h"

namespace level_objects_test {
namespace {

using level_objects::ObjectCheckArea;
using level_objects::PickUpObject;
using level_objects::ToolOptionLevelManager;

// The brush (step 1's tool) dips its tip, one unit above it, into a pot at (3, 0) and carries the
// paint there half a unit further up; a second pot at (-3, 0) holds a blob that is switched off.
class PickUpTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    manager = Tools();
    tip = Node("Tip", brush);
    tip->transform()->SetLocalPosition({0.f, 1.f, 0.f});
    pot = Area("Pot", {3.f, 0.f, 0.f}, {1.f, 1.f});
    blob = Node("Blob", pot->gameObject());
    blob->transform()->SetLocalPosition({0.f, 0.2f, 0.f});
    blob->AddComponent<engine::SelectableObject>();
    auto* spare = Area("Spare", {-3.f, 0.f, 0.f}, {1.f, 1.f});
    GameObject* off = Node("Off", spare->gameObject());
    off->SetActive(false);
    off->AddComponent<engine::SelectableObject>();
    // The picker sits on the brush, and its fields must be filled before Wake(). The order of the
    // list matters to the tests: index 0 is the spare pot with its inactive item, index 1 the pot
    // with the blob.
    pick = brush->AddComponent<PickUpObject>();
    pick->toolSelectable = Sel(brush);
    pick->offsetItemPick = {0.f, 1.5f, 0.f};
    pick->pointCheckInside = tip->transform();
    pick->toolValidate = manager;
    pick->objectCheckAreas = {Check(spare, off), Check(pot, blob)};
  }
  // Fills in only the area and the item. The item's home position and parent are recorded by the
  // picker itself, as the first test reads back after two steps.
  static ObjectCheckArea Check(scripting::BaseArea* area, GameObject* item) {
    ObjectCheckArea c;
    c.areaToCheck = area;
    c.objectToPick = item->transform();
    return c;
  }
  // The brush held with its tip in the pot: (3, -1).
  void Dip() {
    // The brush goes to (3, -1), which puts the tip, one unit higher, at the pot's centre (3, 0).
    // The finger stays down, so a test can carry on with Move(0) and must lift it itself.
    Drag({At(brush), {3.f, -1.f, 0.f}}, false);
    Step(2);  // a fixed step or two
  }

  ToolOptionLevelManager* manager = nullptr;
  PickUpObject* pick = nullptr;
  GameObject* tip = nullptr;
  scripting::BoxArea* pot = nullptr;
  GameObject* blob = nullptr;
};

TEST_F(PickUpTest, TheToolCarriesThePickedItemWhichIsThenTheToolJudged) {
  Wake();
  Step(2);
  // The pot is at (3, 0) and the blob 0.2 above it, so home is (3, 0.2) in world space. It is read
  // before the dip, because picking changes both parent and position.
  const Vector3 blobHome = At(blob);
  EXPECT_EQ(pick->objectCheckAreas[1].GetInitialPosition(), blobHome);
  EXPECT_EQ(pick->objectCheckAreas[1].initialParent.get(), pot->transform());
  Dip();
  ASSERT_TRUE(pick->currentPickObject.has_value());
  EXPECT_EQ(blob->transform()->parent(), brush->transform());
  EXPECT_EQ(blob->transform()->localPosition(), Vector3(0.f, 1.5f, 0.f));
  EXPECT_TRUE(blob->GetComponent<engine::SelectableObject>()->isSelected());
  EXPECT_EQ(manager->selectedTool.get(), blob->GetComponent<engine::SelectableObject>());
  // The paint hangs at (3, 0.5), 1.5 above the brush, and has not reached the work area yet.
  EXPECT_TRUE(manager->isAreaEmpty);
  EXPECT_EQ(pick->objectCheckAreas.size(), 2u) << "the inactive item is never picked";

  // At step 0 the brush is wrong: judged when the paint, not the brush, reaches the area. The
  // brush at (0, 1.2) is outside it; the paint at (0, 2.7) inside.
  fingers->Move(0, ScreenOf({0.f, 1.2f, 0.f}));
  Step(2);
  EXPECT_EQ(vibration.loopStrongs, 1);

  // Dropping the brush puts the paint back where it was, no longer selected.
  Sel(brush)->Deselect();
  EXPECT_FALSE(pick->currentPickObject.has_value());
  EXPECT_EQ(blob->transform()->parent(), pot->transform());
  EXPECT_EQ(At(blob), blobHome);
  EXPECT_FALSE(blob->GetComponent<engine::SelectableObject>()->isSelected());
  EXPECT_FALSE(pick->isSelectTool);
  fingers->Up(0);
  Step();
}

TEST_F(PickUpTest, TheRightToolWithItsItemCausesNothing) {
  Wake();
  Step(2);
  // Step 1 is the brush's own step, so the move that counted as wrong at step 0 is right here.
  manager->currentStep = 1;
  Dip();
  fingers->Move(0, ScreenOf({0.f, 1.2f, 0.f}));
  Step(2);
  // The area must have registered the paint; otherwise the absence of vibration below would also
  // hold for a tool that never got there.
  EXPECT_FALSE(manager->isAreaEmpty) << "judged";
  EXPECT_EQ(vibration.loopStrongs, 0);
}

TEST_F(PickUpTest, NothingIsPickedBeforeTheFrameAfterStartNorOnceRemoved) {
  Wake();
  // The component has not set up yet: selecting the brush is not heard.
  Sel(brush)->Select();
  Step();
  EXPECT_FALSE(pick->isSelectTool);
  Sel(brush)->Deselect();
  Step();
  Dip();
  ASSERT_TRUE(pick->currentPickObject.has_value());
  // Takes the picked entry out of the list, from two down to one, while the brush is still held.
  // After the release the blob must be under the pot again, not left on the brush.
  pick->RemoveCurrentToolPick();
  EXPECT_EQ(pick->objectCheckAreas.size(), 1u);
  fingers->Up(0);
  Step();
  Sel(brush)->Deselect();
  Step();
  EXPECT_EQ(blob->transform()->parent(), pot->transform());
  // Starts from wherever the brush now stands. The tip enters the same pot, but its entry is gone,
  // so nothing is picked.
  Dip();
  EXPECT_FALSE(pick->currentPickObject.has_value()) << "removed from the list";
}

TEST_F(PickUpTest, ADestroyedPickerHearsTheToolNoMore) {
  Wake();
  Step(2);
  // The brush and its selectable live on and can still be selected, so the picker has to drop its
  // subscriptions when it is destroyed.
  engine::Object::DestroyImmediate(pick);
  Sel(brush)->Select();
  Sel(brush)->Deselect();
  Step(2);
  EXPECT_EQ(blob->transform()->parent(), pot->transform());
  EXPECT_EQ(Problems(), 0);
}

class ToolsContentTest : public framework::testing::TreeTest {};

// The brush refers to a manager that comes later in the tree, so references must resolve whatever
// the order of the nodes. toolValidate takes a ToolsOptionLevelManager here and a
// ToolOptionLevelManager in the tests above.
TEST_F(ToolsContentTest, ManagersStepsAndPickersLoadFromContent) {
  GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Work", "components": [{"type": "BoxArea", "fields": {"size": [2, 2]}}]},
      {"name": "Saw", "components": [{"type": "SelectableObject"}]},
      {"name": "Brush", "components": [{"type": "SelectableObject"},
         {"type": "PickUpObject", "fields": {
            "toolSelectable": {"ref": "Brush", "component": "SelectableObject"},
            "offsetItemPick": [0, 1, 0], "pointCheckInside": {"ref": "Brush"},
            "objectCheckAreas": [{"areaToCheck": {"ref": "Work", "component": "BoxArea"},
                                  "objectToPick": {"ref": "Saw"}}],
            "toolValidate": {"ref": "Manager", "component": "ToolsOptionLevelManager"}}}]},
      {"name": "Manager", "components": [{"type": "ToolsOptionLevelManager", "fields": {
         "starters": [{"ref": "Open", "component": "StartStep"}],
         "interactArea": {"ref": "Work", "component": "BoxArea"},
         "wrongSound": "buzz", "isReturnToolWhenWrong": true,
         "selectablesTools": [{"items": [{"ref": "Saw", "component": "SelectableObject"}]}]}}]},
      {"name": "Open", "components": [{"type": "StartStep"}]},
      {"name": "Close", "components": [{"type": "EndStep", "fields": {
         "toolOptionLevelManager": {"ref": "Manager", "component": "ToolsOptionLevelManager"}}}]}]})"));
  ASSERT_NE(tree, nullptr);
  auto* m = At<level_objects::ToolsOptionLevelManager>(tree, "Manager");
  EXPECT_EQ(m->wrongSound, "buzz");
  EXPECT_TRUE(m->isReturnToolWhenWrong);
  // Nothing in the test starts this step by hand: it is listed in the manager's starters, and
  // loading the tree is enough to set it off.
  EXPECT_TRUE(At<level_objects::StartStep>(tree, "Open")->stepStarted);
  // One step with one tool, the saw, makes a single entry.
  EXPECT_EQ(m->mapToolToSteps.size(), 1u);
  auto* pick = At<PickUpObject>(tree, "Brush");
  ASSERT_EQ(pick->objectCheckAreas.size(), 1u);
  EXPECT_EQ(pick->toolValidate.get(), m);
  EXPECT_EQ(At<level_objects::EndStep>(tree, "Close")->toolOptionLevelManager.get(), m);
}

}  // namespace
}  // namespace level_objects_test
