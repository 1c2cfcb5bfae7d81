#include "find_sort_match/row/object_shift.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "mechanics/drag/draggable.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using find_sort_match::ObjectShift;
using mechanics::DropArea;

// A row of draggable objects (sprites of given widths, 1 unit high) in slots at y = 0, laid out
// and placed before the first finger.
class ObjectShiftTest : public mechanics_test::ObjectsTest {
 protected:
  GameObject* Jar(const std::string& name, float width) {
    GameObject* go = Pickable(name, {});
    go->AddComponent<mechanics::Draggable>();
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(
        engine::Sprite::Create(name, {100.f * width, 100.f}, engine::Rect(0.f, 0.f, 100.f * width, 100.f)));
    return go;
  }

  ObjectShift* Row(const std::vector<float>& widths) {
    shift = Add<ObjectShift>("Row");
    for (std::size_t i = 0; i < widths.size(); ++i) {
      GameObject* jar = Jar("Jar" + std::to_string(i), widths[i]);
      jars.push_back(jar->transform());
      auto* slot = Add<DropArea>("Slot" + std::to_string(i));
      slot->containedObject = jar->transform();
      slots.push_back(slot);
      shift->dropAreas.emplace_back(slot);
      shift->selectables.emplace_back(jar->GetComponent<engine::SelectableObject>());
    }
    Wake();
    shift->SetSlotsPosition();
    shift->SetObjectPos();
    return shift;
  }

  // Which jar (its index) each slot holds; -1 for none or a stranger.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (const DropArea* slot : slots) {
      int found = -1;
      for (std::size_t j = 0; j < jars.size(); ++j)
        if (slot->containedObject.get() == jars[j]) found = static_cast<int>(j);
      order.push_back(found);
    }
    return order;
  }

  // Presses at `from`, moves to `to` in one update (the frame is stepped), and holds.
  void Drag(const Vector3& from, const Vector3& to) {
    fingers->Down(0, ScreenOf(from));
    Step();
    fingers->Move(0, ScreenOf(to));
    Step();
  }
  void Release() {
    fingers->Up(0);
    Step();
  }

  ObjectShift* shift = nullptr;
  std::vector<Transform*> jars;
  std::vector<DropArea*> slots;
};

TEST_F(ObjectShiftTest, TheLayoutCentresTheRowByTheObjectsWidths) {
  ObjectShift* row = Row({1.f, 2.f, 1.f});
  slots[1]->transform()->SetPosition({5.f, 3.f, 4.f});
  row->SetSlotsPosition();
  const float xs[] = {-1.7f, 0.f, 1.7f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(slots[i]->transform()->position().x, xs[i], 1e-5f) << i;
  EXPECT_EQ(slots[1]->transform()->position().y, 3.f);
  EXPECT_EQ(slots[1]->transform()->position().z, 0.f);
  EXPECT_NEAR(row->dragZoneWidth, 4.4f, 1e-5f);
  ASSERT_EQ(row->spriteWidths.size(), 3u);
  EXPECT_NEAR(row->spriteWidths[1], 2.f, 1e-5f);
  jars[2]->SetPosition({9.f, 2.f, 5.f});
  row->SetObjectPos();
  EXPECT_EQ(jars[2]->position(), Vector3(1.7f, 2.f, 0.f));
}

TEST_F(ObjectShiftTest, PassingSlotCentresReassignsTheRow) {
  struct Case {
    const char* what;
    int dragged;
    Vector3 to;  // from the dragged jar's centre
    std::vector<int> order;
    bool dirty;
  };
  // Unit jars with a 0.2 gap: slots at -1.2, 0 and 1.2.
  const Case cases[] = {
      {"0.9 units: nothing", 0, {0.9f, 0.f, 0.f}, {0, 1, 2}, false},
      {"1.1 units, no centre passed", 1, {1.1f, 0.f, 0.f}, {0, 1, 2}, true},
      {"first past the second", 0, {1.3f, 0.f, 0.f}, {1, 0, 2}, true},
      {"second past the third", 1, {1.5f, 0.f, 0.f}, {0, 2, 1}, true},
      {"first past both at once", 0, {2.7f, 0.f, 0.f}, {1, 2, 0}, true},
      {"third left past both", 2, {-2.7f, 0.f, 0.f}, {2, 0, 1}, true},
      {"straight up: still", 1, {0.f, 1.5f, 0.f}, {0, 1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jars.clear();
    slots.clear();
    ObjectShift* row = Row({1.f, 1.f, 1.f});
    const Vector3 from = jars[c.dragged]->position();
    Drag(from, from + c.to);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(row->isDirty, c.dirty);
    EXPECT_TRUE(row->isDragging);
    EXPECT_EQ(row->currentDragObj.get(), jars[c.dragged]);
    Release();
    EXPECT_FALSE(row->isDragging);
    EXPECT_FALSE(row->isDirty);
    if (c.dirty) {
      EXPECT_EQ(row->startPos, engine::Vector2(0.f, 0.f));
    }
    row->gameObject()->SetActive(false);  // the next row's component alone hears the fingers
    for (Transform* jar : jars) jar->gameObject()->SetActive(false);
    Step();
  }
}

TEST_F(ObjectShiftTest, PassedObjectsGlideAtTheRowSpeedAndTheDraggedOneAfterTheRelease) {
  ObjectShift* row = Row({1.f, 1.f, 1.f});
  Drag({0.f, 0.f, 0.f}, {1.5f, 0.f, 0.f});
  ASSERT_EQ(Order(), (std::vector<int>{0, 2, 1}));
  // The third jar heads for the middle slot at 15 units a second, from this frame on.
  EXPECT_NEAR(jars[2]->position().x, 1.2f - 15.f / 60.f, 1e-4f);
  Step();
  EXPECT_NEAR(jars[2]->position().x, 1.2f - 2.f * 15.f / 60.f, 1e-4f);
  Step(10);
  EXPECT_EQ(jars[2]->position().x, 0.f);
  // Held, the dragged jar stays with the finger; let go, it glides to its new slot.
  EXPECT_NEAR(jars[1]->position().x, 1.5f, 1e-4f);
  Release();
  Step(10);
  EXPECT_EQ(jars[1]->position().x, 1.2f);
  EXPECT_EQ(row->currentDragObj.get(), jars[1]);  // kept when nothing is selected
}

TEST_F(ObjectShiftTest, BrokenRowsAreSkippedNotReadOutOfRange) {
  ObjectShift* row = Row({1.f, 1.f, 1.f});
  // A stranger outside the row dragged right across the first slot: no slot to its left.
  GameObject* stranger = Jar("Stranger", 1.f);
  stranger->transform()->SetPosition({-4.f, 0.f, 0.f});
  row->selectables.emplace_back(stranger->GetComponent<engine::SelectableObject>());
  Drag({-4.f, 0.f, 0.f}, {-0.6f, 0.f, 0.f});
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  Release();
  // An empty slot and an object without a sprite: left out, the rest still shift and lay out.
  slots[2]->containedObject = nullptr;
  row->dropAreas.emplace_back(nullptr);
  Drag(jars[0]->position(), {2.7f, 0.f, 0.f});
  EXPECT_EQ(Order(), (std::vector<int>{1, 0, -1}));
  EXPECT_EQ(row->sprites.size(), 2u);
  Release();
  engine::Object::Destroy(jars[1]->gameObject()->GetComponent<engine::SpriteRenderer>());
  Step();
  row->SetSlotsPosition();
  EXPECT_EQ(row->sprites.size(), 1u);
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace find_sort_match_test
