/*
 * Plays finger gestures against two drag steps and checks the same-label condition. DragToSetLabel
 * selects an object on finger-down and writes the group of the slot under it on finger-up; its run
 * ends once the step is completed, and then spends the carried group. DragWithMutilTarget books
 * slots while the object is held and glides it into the booked one on release, serving drops until
 * cancelled. Tests build slots and items first, then call Wake, start the run and step once before
 * the first gesture.
 */
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "mechanics/slots/label_drags.h"
#include "mechanics/slots/multi_target_drag.h"
#include "tests/mechanics/slots/slots_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragTarget;
using mechanics::DragToSetLabel;
using mechanics::DragWithMutilTarget;
using mechanics::IsAllObjectSameLabel;
using mechanics::TargetArea;

// Objects here are also picked by a 3D box on layer 0.
class LabelDragTest : public SlotsTest {
 protected:
  GameObject* Item(const std::string& name, const Vector3& at, const std::string& label) {
    GameObject* go = Labelled(name, at, label);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  // The areas are the slots whose group the end of the run can spend, so a test must list each
  // slot whose areaGroup it checks afterwards.
  DragToSetLabel* Labeller(GameObject* item, std::vector<engine::Ref<TargetArea>> areas) {
    auto* step = Add<DragToSetLabel>("Label " + item->name());
    step->selectable = item->GetComponent<engine::SelectableObject>();
    // Mask 1 is layer 0, where Item puts its 3D box; slots are looked up through their own mask.
    step->dragTargetLayerMask = 1;
    step->targetLayerMask = kSlotMask;
    step->targetTransform = item->transform();
    step->objectLabel = item->GetComponent<DragTarget>();
    step->areas = std::move(areas);
    step->pickSound = "pick";
    step->dropSound = "drop";
    return step;
  }
  DragWithMutilTarget* Multi(GameObject* item) {
    auto* step = Add<DragWithMutilTarget>("Multi " + item->name());
    step->targetTransform = item->transform();
    step->selectable = item->GetComponent<engine::SelectableObject>();
    step->snapDuration = 0.25f;
    step->nameMusic = "snap";
    step->playSound = true;
    step->layerMask = kSlotMask;
    return step;
  }
  Vector3 At(GameObject* go) const { return go->transform()->position(); }
  std::string Label(GameObject* go) const { return go->GetComponent<DragTarget>()->label; }
};

TEST_F(LabelDragTest, EachDropTakesTheGroupOfTheSlotUnderItOrNone) {
  TargetArea* red = Slot("Red", {2.f, 2.f, 0.f}, "red");
  TargetArea* blue = Slot("Blue", {-2.f, 2.f, 0.f}, "blue");
  GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "start");
  DragToSetLabel* step = Labeller(item, {red, blue});
  Wake();
  engine::Task<> run = Run(step);
  Step();

  Tap({4.f, -4.f, 0.f});  // away from the object: nothing picked, no sound
  EXPECT_EQ(audio.Count("play pick"), 0);
  EXPECT_EQ(audio.Count("play drop"), 0);
  EXPECT_EQ(Label(item), "start");

  Carry(At(item), {{0.f, 0.f, 0.f}});
  EXPECT_EQ(audio.Count("play pick"), 1);
  EXPECT_EQ(audio.Count("play drop"), 1);
  EXPECT_FALSE(step->selectable->isSelected());
  // A drop over no slot overwrites the old label with "none" instead of keeping "start".
  EXPECT_EQ(Label(item), "none");

  // The slot spans 1.5 to 2.5 on both axes, so a drop at (2.2, 1.8) is off centre but still
  // inside.
  Carry(At(item), {{2.2f, 1.8f, 0.f}});
  EXPECT_EQ(Label(item), "red");
  Carry(At(item), {{-2.f, 2.f, 0.f}});
  EXPECT_EQ(Label(item), "blue");

  // Once completed, a finger-down picks nothing, but a drop of the still-held object relabels it.
  engine::Finger finger;
  // The handlers are called directly so that they act between SetCompleted and the next Step,
  // before the run has ended and disabled the selectable.
  finger.screenPosition = ScreenOf(At(item));
  step->SetCompleted();
  step->FingerDownHandler(&finger);
  EXPECT_FALSE(step->selectable->isSelected());
  // The three picks come from the three carries above; the finger-down after completion adds none.
  EXPECT_EQ(audio.Count("play pick"), 3);
  // Selecting by hand stands for an object still held at completion, since finger-up acts only on
  // a selected object.
  step->selectable->Select();
  item->transform()->SetPosition({2.f, 2.f, 0.f});
  step->FingerUpHandler(&finger);
  EXPECT_EQ(Label(item), "red");
  // A finger-up with the object not selected changes nothing.
  item->transform()->SetPosition({0.f, 0.f, 0.f});
  step->FingerUpHandler(&finger);
  EXPECT_EQ(Label(item), "red");

  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The run's end spends the group the object carries; the other keeps its own.
  EXPECT_EQ(red->areaGroup, "none");
  EXPECT_EQ(blue->areaGroup, "blue");
  EXPECT_FALSE(step->selectable->enabled());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(LabelDragTest, ACancelledLabelRunLeavesTheStepButStillSpendsItsGroup) {
  TargetArea* red = Slot("Red", {2.f, 2.f, 0.f}, "red");
  // The item starts out labelled "red", so the cancelled run has a group to spend without any
  // drop.
  GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "red");
  DragToSetLabel* step = Labeller(item, {red});
  Wake();
  engine::Task<> run = Run(step);
  Step();
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_FALSE(step->selectable->enabled());
  EXPECT_EQ(red->areaGroup, "none");
}

TEST_F(LabelDragTest, AllSameLabelTruthTable) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    bool same;
  };
  // Equal labels are not enough: "none" means unsorted, so two of them fail, while an empty list
  // passes because nothing in it disagrees.
  const std::vector<Case> cases = {
      {"empty list", {}, true},
      {"two unsorted", {"none", "none"}, false},
      {"three of one group", {"red", "red", "red"}, true},
      {"one of another group", {"red", "blue", "red"}, false},
      {"one unsorted last", {"red", "red", "none"}, false},
      {"a single sorted one", {"blue"}, true},
  };
  auto* condition = Add<IsAllObjectSameLabel>("All same");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One condition serves all cases, so the objects of the previous case must go first.
    condition->labeledObjects.clear();
    for (const std::string& label : c.labels) {
      auto* target = Add<DragTarget>("Object");
      target->label = label;
      condition->labeledObjects.emplace_back(target);
    }
    EXPECT_EQ(condition->Check(), c.same);
  }
}

TEST_F(LabelDragTest, MultiTargetBooksSlotsWhileHeldAndGlidesIntoTheOneUnderTheObject) {
  TargetArea* a = Slot("A", {2.f, 2.f, 0.f}, "a");
  TargetArea* b = Slot("B", {-2.f, 2.f, 0.f}, "b");
  GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "x");
  // Starting at scale 2 shows that the step sets fixed scales: 1.05 while held and 1 on release,
  // never a multiple of the old scale or a return to it.
  item->transform()->SetLocalScale({2.f, 2.f, 2.f});
  DragWithMutilTarget* step = Multi(item);
  Wake();
  engine::Task<> run = Run(step);
  Step();

  // The last argument keeps the finger down, so the booking can be checked before release.
  Carry(At(item), {{2.f, 2.f, 0.f}}, false);
  EXPECT_EQ(item->transform()->localScale(), Vector3(1.05f, 1.05f, 1.05f));
  EXPECT_EQ(step->objectLabel, "x");
  EXPECT_FALSE(a->isEmpty);
  EXPECT_EQ(a->objectLabel, "x");
  EXPECT_EQ(a->containedObject.get(), item->transform());
  EXPECT_EQ(step->dropPos, Vector2(2.f, 2.f));
  // The point (-2.3, 2.2) lies inside B, which spans -2.5 to -1.5 in x and 1.5 to 2.5 in y.
  // dropPos then holds B's centre rather than the finger's place, and the glide ends there.
  fingers->Move(0, ScreenOf({-2.3f, 2.2f, 0.f}));
  Step(3);
  EXPECT_TRUE(a->isEmpty);  // left: freed by itself
  EXPECT_FALSE(b->isEmpty);
  EXPECT_EQ(step->dropPos, Vector2(-2.f, 2.f));
  fingers->Up(0);
  Step();
  EXPECT_EQ(item->transform()->localScale(), Vector3::one());
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_TRUE(step->isSnap);
  // The box is off for the length of the glide, so a 3D pick cannot catch the object on its way;
  // it is back on once isSnap clears.
  EXPECT_FALSE(item->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(audio.Count("play snap"), 1);
  step->OnDragEnd(nullptr);  // a second release during the glide starts nothing
  EXPECT_EQ(audio.Count("play snap"), 1);
  // At 60 frames a second, 20 steps last about 0.33 s, longer than the 0.25 s glide.
  Step(20);
  EXPECT_FALSE(step->isSnap);
  EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_NEAR(At(item).x, -2.f, 1e-4f);
  EXPECT_NEAR(At(item).y, 2.f, 1e-4f);
  EXPECT_FALSE(run.IsCompleted());  // serves drops until cancelled

  // Over no slot: no glide, the object stays where the drag left it.
  Carry(At(item), {{0.f, -1.f, 0.f}});
  EXPECT_FALSE(step->isSnap);
  // Waiting as long as a full glide would take shows that none started late.
  Step(20);
  EXPECT_NEAR(At(item).y, -1.f, 1e-3f);

  // A slot centred on the world origin is taken for no slot at all.
  TargetArea* origin = Slot("Origin", {0.f, 0.f, 0.f}, "o");
  Carry(At(item), {{0.2f, 0.2f, 0.f}});
  EXPECT_FALSE(origin->isEmpty);
  EXPECT_FALSE(step->isSnap);
  EXPECT_EQ(audio.Count("play snap"), 1);

  // Cancelled, the step ends normally.
  cancel.Cancel();
  Step();
  // Unlike the label step, whose cancelled run reports IsCanceled and stays uncompleted, this one
  // reports success, so a caller cannot tell a cancel from the task's state.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(LabelDragTest, MultiTargetWithAFlagSetInContentEndsAtOnceWithoutServingDrops) {
  // Either flag alone must end the run, so each gets its own pass with a fresh slot, item and
  // step.
  for (const bool useComplete : {true, false}) {
    SCOPED_TRACE(useComplete ? "complete" : "completedTrigger");
    TargetArea* slot = Slot("Slot", {2.f, 2.f, 0.f}, "a");
    GameObject* item = Item("Item", {0.f, -3.f, 0.f}, "x");
    DragWithMutilTarget* step = Multi(item);
    step->playSound = false;
    (useComplete ? step->complete : step->completedTrigger) = true;
    Wake();
    engine::Task<> run = Run(step);
    Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // The run is already over, so this full drag must leave no trace: the slot is not booked and
    // the scale is untouched.
    Carry(At(item), {{2.f, 2.f, 0.f}});
    EXPECT_TRUE(slot->isEmpty);
    EXPECT_EQ(item->transform()->localScale(), Vector3::one());
    // Both passes use the same positions, so the first slot and item must be gone before the
    // second carry.
    engine::Object::Destroy(slot->gameObject());
    engine::Object::Destroy(item);
    Step();
  }
}

}  // namespace
}  // namespace mechanics_test
