/*
 * Checks the helpers that act on a transform, a layer mask or a whole object tree: destroying,
 * finding and listing children, 2D aiming, canvas mapping, UI parenting, layers and bounds. Each
 * test builds a small hierarchy in the world supplied by the base fixture, calls a static helper
 * and reads the objects back. Destruction shows only after a Step, so those checks step the world
 * first. Error paths are read from the fixture's log.
 */
#include "framework/extensions/transform_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using framework::TransformExtension;

class TransformExtensionTest : public engine::testing::WorldTest {
 protected:
  // Returns the new child and not the parent, so calls can be nested to build a deeper branch:
  // Child(Child(root, "Box"), "Dot") gives root/Box/Dot.
  static GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go;
  }
};

TEST_F(TransformExtensionTest, DestroyChildrenDespawnsTheDirectChildrenLastFirst) {
  // The recorder lists the names it is asked to despawn. The grandchildren do not appear in that
  // list, which shows that only direct children are handed to the pool.
  auto pool = std::make_shared<framework::testing::RecordingPool>(false);
  // DestroyChildren takes no pool argument, so the recorder has to be registered before the call.
  framework::ServiceLocator::Register<framework::IPoolService>(pool);
  GameObject* root = GameObject::Create("Root");
  for (const char* n : {"A", "B", "C"}) Child(Child(root, n), "Grandchild");
  TransformExtension::DestroyChildren(root->transform());
  EXPECT_EQ(pool->despawned, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(TransformExtensionTest, DestroyChildrenByNameSearchesTheWholeTreeButNeverItself) {
  GameObject* root = GameObject::Create("Dot");
  GameObject* a = Child(root, "Dot1");
  GameObject* hidden = Child(a, "BigDot");
  hidden->SetActive(false);
  GameObject* lower = Child(root, "dot");
  GameObject* exact = Child(Child(root, "Box"), "Dot");
  // Ref tests false once its object is destroyed. The raw pointers above must not be read after
  // the Step that removes their objects.
  std::vector<engine::Ref<GameObject>> refs{a, hidden, lower, exact};

  TransformExtension::DestroyChildren(root->transform(), "Dot", true);
  Step();
  EXPECT_FALSE(refs[3]) << "exact match at depth 2";
  EXPECT_TRUE(refs[0]);
  EXPECT_TRUE(refs[1]);

  // With the last argument false a name only has to contain the text: "Dot1" and "BigDot" match,
  // "dot" does not. The root is itself called "Dot" and has to survive both calls.
  TransformExtension::DestroyChildren(root->transform(), "Dot", false);
  Step();
  EXPECT_FALSE(refs[0]);
  EXPECT_FALSE(refs[1]) << "inactive descendants are searched too";
  EXPECT_TRUE(refs[2]) << "the comparison is case-sensitive";
  EXPECT_FALSE(root->IsDestroyPending());
}

TEST_F(TransformExtensionTest, GetChildByNameFindsPathsAndCreatesAMissingChildOnce) {
  GameObject* root = GameObject::Create("Root");
  // Moved off the origin so that local and world zero differ. A child left at the world origin
  // would have the local position (-5, -5, 0) and fail the check below.
  root->transform()->SetPosition(Vector3(5, 5, 0));
  GameObject* deep = Child(Child(root, "Panel"), "Label");
  EXPECT_EQ(TransformExtension::GetChildByName(root->transform(), "Panel/Label", false), deep->transform());
  EXPECT_EQ(TransformExtension::GetChildByName(root->transform(), "Missing", false), nullptr);

  Transform* made = TransformExtension::GetChildByName(root->transform(), "Slot", true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), root->transform());
  EXPECT_EQ(made->localPosition(), Vector3::zero());
  // The second request finds the child made by the first. The count of 2 is "Panel" and "Slot"; a
  // duplicate would make it 3.
  EXPECT_EQ(TransformExtension::GetChildByName(root->transform(), "Slot", true), made);
  EXPECT_EQ(root->transform()->childCount(), 2);
}

TEST_F(TransformExtensionTest, GetChildrenPositionsListsDirectChildrenInOrder) {
  GameObject* root = GameObject::Create("Pattern");
  Child(root, "P0")->transform()->SetPosition(Vector3(1, 0, 0));
  // parent() steps back from "Deep" to "P1", so it is "P1" that moves. "Deep" is there to show
  // that grandchildren are left out.
  Child(Child(root, "P1"), "Deep")->transform()->parent()->SetPosition(Vector3(0, 2, 0));
  EXPECT_EQ(TransformExtension::GetChildrenPositions(root->transform()),
            (std::vector<Vector3>{Vector3(1, 0, 0), Vector3(0, 2, 0)}));
}

TEST_F(TransformExtensionTest, LookAtTurnsTheChosenAxisTowardsTheTarget) {
  struct Case {
    const char* name;
    bool xAxis;
    Vector3 target;
    float angle;
  } cases[] = {
      {"x: above", true, Vector3(0, 5, 0), 90.f},    {"x: below", true, Vector3(0, -5, 0), -90.f},
      {"x: on itself", true, Vector3(0, 0, 0), 0.f}, {"y: right", false, Vector3(5, 0, 0), -90.f},
      {"y: left", false, Vector3(-5, 0, 0), 90.f},
  };
  GameObject* go = GameObject::Create("Arrow");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from 33 degrees, so the helper must set an absolute angle. "On itself" must
    // therefore turn back to 0 and not merely leave the rotation alone.
    go->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 33));
    if (c.xAxis)
      TransformExtension::LookAtAxisX2D(go->transform(), c.target);
    else
      TransformExtension::LookAtAxisY2D(go->transform(), c.target);
    const engine::Quaternion expected = engine::Quaternion::Euler(0, 0, c.angle);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped; a magnitude of 1 means the two rotations agree.
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(go->transform()->localRotation(), expected)), 1.f, 1e-5f);
  }
}

TEST_F(TransformExtensionTest, WorldToCanvasPositionIsTheOffsetFromTheCanvasPivot) {
  GameObject* canvas = GameObject::CreateUI("Canvas");
  auto* rect = static_cast<engine::RectTransform*>(canvas->transform());
  rect->SetSizeDelta(engine::Vector2(1080, 1920));
  rect->SetPivot(engine::Vector2(0.5f, 0.5f));
  // 0.75 of the viewport width is 0.25 right of the centre pivot, and 0.25 * 1080 = 270. The
  // height of 0.5 is level with the pivot, hence 0.
  const Vector3 world = mainCamera->ViewportToWorldPoint(Vector3(0.75f, 0.5f, 10.f));
  const engine::Vector2 p = TransformExtension::WorldToCanvasPosition(rect, mainCamera, world);
  EXPECT_NEAR(p.x, 270.f, 1e-2f);
  EXPECT_NEAR(p.y, 0.f, 1e-2f);
}

TEST_F(TransformExtensionTest, SetParentUIKeepsRotationAndResetsScaleAndPosition) {
  GameObject* panel = GameObject::CreateUI("Panel");
  GameObject* view = GameObject::Create("View");
  view->transform()->SetPosition(Vector3(4, 4, 4));
  view->transform()->SetLocalScale(Vector3(2, 2, 2));
  framework::TransformExtensions::SetParentUI(view->transform(), panel->transform());
  EXPECT_EQ(view->transform()->parent(), panel->transform());
  EXPECT_EQ(view->transform()->localScale(), Vector3::one());
  EXPECT_EQ(view->transform()->localPosition(), Vector3::zero());
  // The view was made by Create and has no RectTransform, even under a UI parent; the panel came
  // from CreateUI and has one.
  EXPECT_EQ(framework::TransformExtensions::rectTransform(view->transform()), nullptr);
  ASSERT_NE(framework::TransformExtensions::rectTransform(panel->transform()), nullptr);
}

TEST_F(TransformExtensionTest, LayerMaskBitsAndLayerAssignment) {
  using framework::LayerMaskExtension;
  // Layer 3 is bit 1 << 3 = 8. Layer 35 lands on the same bit, since 35 % 32 = 3.
  EXPECT_EQ(LayerMaskExtension::AddLayer(0, 3).value, 8);
  EXPECT_EQ(LayerMaskExtension::RemoveLayer(8, 3).value, 0);
  EXPECT_EQ(LayerMaskExtension::AddLayer(0, 35).value, 8) << "taken modulo 32";

  GameObject* root = GameObject::Create("Root");
  GameObject* hidden = Child(root, "Hidden");
  hidden->SetActive(false);
  framework::GameObjectExtension::SetLayerRecursively(root, "UI");
  EXPECT_EQ(hidden->layer(), 5);
  EXPECT_TRUE(framework::GameObjectExtension::CompareLayer(hidden, "UI"));
  EXPECT_TRUE(LayerMaskExtension::Contains(1 << 5, hidden));
  // An unknown layer name is logged as an error and leaves the layer as it was, here the 5 that
  // "UI" gave.
  framework::GameObjectExtension::SetLayerRecursively(root, "NoSuchLayer");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "NoSuchLayer"));
}

TEST_F(TransformExtensionTest, CombineBoundsWithoutRenderersIsAnErrorNotACrash) {
  GameObject* go = GameObject::Create("Bare");
  go->transform()->SetPosition(Vector3(1, 2, 3));
  // With no renderer to measure, the bounds are centred on the object's own position and the error
  // names the object.
  engine::Bounds b = TransformExtension::CombineBounds(go->transform());
  EXPECT_EQ(b.center, Vector3(1, 2, 3));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Bare"));
}

}  // namespace
