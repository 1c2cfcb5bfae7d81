#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Object;
using engine::Ref;

class Linker : public Behaviour {
 public:
  int count = 0;           // serialised
  std::string label;       // serialised
  Ref<GameObject> target;  // serialised
  std::vector<Ref<Behaviour>> steps;
  int runtimeOnly = 0;  // not serialised
  bool awakeSawTarget = false;
  void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};
ENGINE_REGISTER(Linker).Base<Behaviour>().Fields(ENGINE_FIELDS(count, label, target, steps));

class InstantiateTest : public engine::testing::WorldTest {};

TEST_F(InstantiateTest, CopiesSerialisedFieldsAndRemapsInsideReferences) {
  GameObject* outside = GameObject::Create("outside");
  auto tmpl = GameObject::CreateTemplate("root");
  auto child = GameObject::CreateTemplate("child");
  child->transform()->SetParent(tmpl->transform());
  auto* lk = tmpl->AddComponent<Linker>();
  auto* childStep = child->AddComponent<Linker>();
  lk->count = 3;
  lk->label = "x";
  lk->target = child.get();
  lk->steps = {childStep, lk};
  lk->runtimeOnly = 9;
  childStep->target = outside;

  GameObject* copy = Object::Instantiate(tmpl.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "root(Clone)");
  auto* c = copy->GetComponent<Linker>();
  GameObject* copiedChild = copy->transform()->Find("child")->gameObject();
  EXPECT_EQ(c->count, 3);
  EXPECT_EQ(c->label, "x");
  EXPECT_EQ(c->runtimeOnly, 0);
  EXPECT_EQ(c->target.get(), copiedChild);
  ASSERT_EQ(c->steps.size(), 2u);
  EXPECT_EQ(c->steps[0].get(), copiedChild->GetComponent<Linker>());
  EXPECT_EQ(c->steps[1].get(), c);
  EXPECT_EQ(copiedChild->GetComponent<Linker>()->target.get(), outside);  // outside refs stay
  EXPECT_TRUE(c->awakeSawTarget);  // Awake runs after the whole copy exists
  EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST_F(InstantiateTest, KeepsActiveFlagsAndPose) {
  auto tmpl = GameObject::CreateTemplate("t");
  auto off = GameObject::CreateTemplate("off");
  off->transform()->SetParent(tmpl->transform());
  off->SetActive(false);
  tmpl->transform()->SetLocalPosition({1, 2, 3});
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});

  GameObject* local = Object::Instantiate(tmpl.get(), parent->transform());
  EXPECT_EQ(local->transform()->position(), engine::Vector3(11, 2, 3));
  EXPECT_FALSE(local->transform()->Find("off")->gameObject()->activeSelf());

  GameObject* placed = Object::Instantiate(tmpl.get(), engine::Vector3(5, 5, 0),
                                           engine::Quaternion::identity(), parent->transform());
  EXPECT_EQ(placed->transform()->position(), engine::Vector3(5, 5, 0));
  EXPECT_EQ(placed->transform()->parent(), parent->transform());
}

TEST_F(InstantiateTest, LookupsFollowHierarchyOrder) {
  // root(L) -> a(L) -> a1(L) ; root -> b(inactive, L)
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a");
  GameObject* a1 = GameObject::Create("a1");
  GameObject* b = GameObject::Create("b");
  a->transform()->SetParent(root->transform());
  a1->transform()->SetParent(a->transform());
  b->transform()->SetParent(root->transform());
  for (GameObject* g : {b, a1, a, root}) g->AddComponent<Linker>()->label = g->name();
  b->SetActive(false);

  auto names = [](const std::vector<Linker*>& v) {
    std::vector<std::string> out;
    for (auto* l : v) out.push_back(l->label);
    return out;
  };
  EXPECT_EQ(names(root->GetComponentsInChildren<Linker>()), (std::vector<std::string>{"root", "a", "a1"}));
  EXPECT_EQ(names(root->GetComponentsInChildren<Linker>(true)),
            (std::vector<std::string>{"root", "a", "a1", "b"}));
  EXPECT_EQ(a1->GetComponentInParent<Linker>()->label, "a1");
  EXPECT_EQ(a1->transform()->parent()->GetComponentInParent<Linker>()->label, "a");
  EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
  EXPECT_EQ(root->transform()->Find("a/zz"), nullptr);
  EXPECT_EQ(GameObject::FindObjectsOfType<Linker>().size(), 3u);
  EXPECT_EQ(GameObject::FindObjectsOfType<Linker>(true).size(), 4u);
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), b->transform());
}

TEST_F(InstantiateTest, ParentingCyclesAreRefused) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  b->transform()->SetParent(a->transform());
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
}

}  // namespace
