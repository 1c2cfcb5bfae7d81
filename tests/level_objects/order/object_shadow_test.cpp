/*
 * Builds a small card hierarchy and checks the shadow copies made of its sprites.
 * GenerateObjectShadow collects the renderers and fills shadows with a copy of each enabled one,
 * ClearShadows removes them, and selecting or deselecting the card hides or shows the copies that
 * exist. Each copy hangs under its source, so child counts reveal copies that pile up. Both tests
 * call Wake before generating.
 */
#include "level_objects/order/object_shadow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "tests/level_objects/order/reactions_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::ObjectShadow;

// A card turned and scaled, with a face and a disabled mark under it, and a grandchild badge.
class ObjectShadowTest : public ReactionsTest {
 protected:
  void SetUp() override {
    ReactionsTest::SetUp();
    card = Pickable("Card", {1.f, 2.f, 0.f});
    // The turn and the scale make world and local offsets differ, so a copy shifted in the card's
    // own space would miss its expected position.
    card->transform()->SetRotation(engine::Quaternion::Euler(0.f, 0.f, 30.f));
    card->transform()->SetLocalScale({2.f, 2.f, 1.f});
    back = card->AddComponent<engine::SpriteRenderer>();
    // Orders 4, 6 and 8 leave gaps: the shadows land on 3, 5 and 7 and share no order with these
    // sprites.
    back->SetSortingOrder(4);
    shadow = card->AddComponent<ObjectShadow>();
    shadow->shadowOffset = {0.2f, -0.3f, 0.f};
    face = Look("Face", card);
    face->SetSortingOrder(6);
    face->transform()->SetLocalPosition({0.5f, 0.f, 0.f});
    mark = Look("Mark", card);
    mark->SetEnabled(false);
    badge = Look("Badge", face->gameObject());
    badge->SetSortingOrder(8);
  }

  GameObject* card = nullptr;
  ObjectShadow* shadow = nullptr;
  engine::SpriteRenderer* back = nullptr;
  engine::SpriteRenderer* face = nullptr;
  engine::SpriteRenderer* mark = nullptr;
  engine::SpriteRenderer* badge = nullptr;
};

TEST_F(ObjectShadowTest, GeneratesOneFlatCopyBehindEveryEnabledSprite) {
  EXPECT_EQ(shadow->shadowColor, engine::Color(0.f, 0.f, 0.f, 0.5f));
  Wake();
  shadow->GenerateObjectShadow();
  ASSERT_EQ(shadow->spriteRenderers.size(), 4u);
  ASSERT_EQ(shadow->shadows.size(), 3u);  // no copy of the disabled mark
  // Must follow the order of the shadows list, since the loop pairs the two by index.
  const std::vector<engine::SpriteRenderer*> sources = {back, face, badge};
  for (size_t i = 0; i < sources.size(); ++i) {
    engine::SpriteRenderer* source = sources[i];
    engine::SpriteRenderer* copy = shadow->shadows[i].get();
    ASSERT_NE(copy, nullptr);
    const std::string what = source->gameObject()->name();
    EXPECT_EQ(copy->gameObject()->name(), "Shadow") << what;
    EXPECT_EQ(copy->transform()->parent(), source->transform()) << what;
    EXPECT_EQ(copy->sortingOrder(), source->sortingOrder() - 1) << what;
    EXPECT_EQ(copy->color(), engine::Color(0.f, 0.f, 0.f, 0.5f)) << what;
    // The offset is added in world space, unbent by the card's 30 degrees: the card at (1, 2, 0)
    // has its copy at (1.2, 1.7, 0).
    ExpectNear(copy->transform()->position(), source->transform()->position() + shadow->shadowOffset,
               what.c_str());
    ExpectNear(copy->transform()->rotation().eulerAngles(), source->transform()->rotation().eulerAngles(),
               what.c_str());
    // A local scale of 1 under the source takes on the source's own size.
    EXPECT_EQ(copy->transform()->localScale(), Vector3(1.f, 1.f, 1.f)) << what;
    // A bare picture: its transform and its sprite, nothing under it.
    EXPECT_EQ(copy->gameObject()->components().size(), 2u) << what;
    EXPECT_EQ(copy->transform()->childCount(), 0) << what;
  }
  // Generating again replaces the copies; clearing removes them.
  shadow->GenerateObjectShadow();
  EXPECT_EQ(shadow->shadows.size(), 3u);
  // The earlier copy is gone at once, with no Step in between; otherwise a fourth child would be
  // counted.
  EXPECT_EQ(card->transform()->childCount(), 3);  // face, mark and one shadow
  shadow->ClearShadows();
  EXPECT_TRUE(shadow->shadows.empty());
  EXPECT_EQ(card->transform()->childCount(), 2);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(ObjectShadowTest, ShadowsHideWhileTheObjectIsHeld) {
  Wake();
  shadow->GenerateObjectShadow();
  auto shown = [&] {
    int n = 0;
    // Hidden copies stay in the list and are merely inactive, so a deselect can show the same ones
    // again.
    for (auto& s : shadow->shadows) n += s->gameObject()->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shown(), 3);
  Press({1.f, 2.f, 0.f}, {}, false);
  // SetUp leaves this field unset; the component found the selectable on the card.
  EXPECT_EQ(shadow->selectable.get(), card->GetComponent<engine::SelectableObject>());
  EXPECT_EQ(shown(), 0);
  card->GetComponent<engine::SelectableObject>()->Deselect();
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace level_objects_test
