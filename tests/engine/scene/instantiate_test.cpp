/*
 * Pins down how object trees are copied, searched and parented. Templates are built detached from
 * play and held by shared_ptr, then Instantiate turns them into live objects whose registered
 * fields, active flags and poses are compared with the source. Linker is the probe component: its
 * references show whether links inside the tree are redirected to the copy, and its labels show
 * the order in which lookups visit objects. The last test builds the same template child by two
 * routes and requires equal results, both in the templates and in copies of them. Refused
 * operations are recognised by the errors counted in the log.
 */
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
  // Registered below like the three fields above, so each element of the list is redirected on its
  // own.
  std::vector<Ref<Behaviour>> steps;
  int runtimeOnly = 0;  // not serialised
  // Left out of the registration, so a true value on a copy can only come from that copy's own
  // Awake.
  bool awakeSawTarget = false;
  void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};
// This list decides what a copy receives. A field missing here, such as runtimeOnly, starts at its
// default in the clone, so a new field that must survive copying has to be added.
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
  // One step points down to the child and one back to the component's own object, so redirecting
  // must work for objects anywhere in the tree, the root included.
  lk->steps = {childStep, lk};
  // Must not reach the copy, which is expected to hold the default 0.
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
  // Copying leaves the template itself inactive.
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

  // Without a given position the template's pose is kept as local to the new parent: (10, 0, 0) +
  // (1, 2, 3) = (11, 2, 3).
  GameObject* local = Object::Instantiate(tmpl.get(), parent->transform());
  EXPECT_EQ(local->transform()->position(), engine::Vector3(11, 2, 3));
  EXPECT_FALSE(local->transform()->Find("off")->gameObject()->activeSelf());

  // A given position is in world space even with a parent, so the parent's x of 10 is not added to
  // it.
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
  // Components are added in the reverse of hierarchy order, so a lookup that returned them in
  // order of creation would fail the checks below.
  for (GameObject* g : {b, a1, a, root}) g->AddComponent<Linker>()->label = g->name();
  b->SetActive(false);

  auto names = [](const std::vector<Linker*>& v) {
    std::vector<std::string> out;
    for (auto* l : v) out.push_back(l->label);
    return out;
  };
  // The walk is depth first with parents before children: a1 comes before b although b is nearer
  // the root. The inactive b appears only when true is passed.
  EXPECT_EQ(names(root->GetComponentsInChildren<Linker>()), (std::vector<std::string>{"root", "a", "a1"}));
  EXPECT_EQ(names(root->GetComponentsInChildren<Linker>(true)),
            (std::vector<std::string>{"root", "a", "a1", "b"}));
  // The search starts at the object itself, so a1 finds its own component; starting from its
  // parent gives a.
  EXPECT_EQ(a1->GetComponentInParent<Linker>()->label, "a1");
  EXPECT_EQ(a1->transform()->parent()->GetComponentInParent<Linker>()->label, "a");
  // Paths are relative to the transform searched and leave out its own name; a path that matches
  // nothing gives null.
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
  // Would make a the child of its own child. The call leaves a without a parent and logs one
  // error.
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
}

// A loader's template child ends as a template parented with SetParent(parent, false) ends.
TEST_F(InstantiateTest, TemplateChildEndsAsSetParentLeavesIt) {
  struct Case {
    const char* what;
    bool rectParent, rectChild, inactiveParent, nested, sibling;
  };
  const Case cases[] = {
      {"under a root", false, false, false, false, false},
      {"after a sibling", false, false, false, false, true},
      {"a rect child under a rect parent", true, true, false, false, false},
      {"under an inactive parent", false, false, true, false, false},
      {"two levels down", false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The shared root keeps the tree alive while child is a plain pointer into it, so a Built must
    // be kept for as long as its child is used.
    struct Built {
      std::shared_ptr<GameObject> root;
      GameObject* child;
      uint64_t poseChanges;
    };
    // Builds the same tree by either route; only the creation of "child" differs, so any
    // difference found later comes from that step.
    auto build = [&c](bool direct) {
      Built b;
      b.root = GameObject::CreateTemplate("root", c.rectParent);
      // A moved and scaled root makes inheritance visible: directly under it, a child at local (0,
      // 1, 0) ends at world (1, 2 + 2 x 1, 3) = (1, 4, 3).
      b.root->transform()->SetLocalPosition({1, 2, 3});
      b.root->transform()->SetLocalScale({2, 2, 2});
      if (c.inactiveParent) b.root->SetActive(false);
      engine::Transform* parent = b.root->transform();
      if (c.nested) parent = GameObject::CreateTemplateChild(parent, "mid", c.rectParent)->transform();
      if (c.sibling) GameObject::CreateTemplateChild(parent, "sibling", false);
      // The counter is shared by all transforms, so it is read right before the child is made and
      // only the difference is kept.
      const uint64_t before = engine::Transform::poseChanges();
      if (direct) {
        b.child = GameObject::CreateTemplateChild(parent, "child", c.rectChild, 4);
      } else {
        auto child = GameObject::CreateTemplate("child", c.rectChild);
        // The local shared_ptr ends with this block while b.child is used afterwards, so from here
        // the child's life depends on the tree it joined.
        child->transform()->SetParent(parent, false);
        b.child = child.get();
      }
      // Taken before the child is moved, so that only creating and parenting are counted.
      b.poseChanges = engine::Transform::poseChanges() - before;
      b.child->transform()->SetLocalPosition({0, 1, 0});
      return b;
    };
    const Built general = build(false), direct = build(true);
    ASSERT_NE(direct.child, nullptr);
    for (const Built* b : {&general, &direct}) {
      engine::Transform* t = b->child->transform();
      EXPECT_EQ(b->root->transform()->Find(c.nested ? "mid/child" : "child"), t);
      EXPECT_EQ(t->root(), b->root->transform());
      // A sibling is created first and holds index 0, which puts the child at 1 of 2; otherwise it
      // is alone at 0.
      EXPECT_EQ(t->GetSiblingIndex(), c.sibling ? 1 : 0);
      EXPECT_EQ(t->parent()->childCount(), c.sibling ? 2 : 1);
      EXPECT_EQ(t->childCount(), 0);
    }
    EXPECT_EQ(direct.poseChanges, general.poseChanges);
    EXPECT_EQ(direct.child->scene(), general.child->scene());
    EXPECT_EQ(direct.child->activeInHierarchy(), general.child->activeInHierarchy());
    EXPECT_EQ(direct.child->activeSelf(), general.child->activeSelf());
    EXPECT_EQ(direct.child->transform()->position(), general.child->transform()->position());
    EXPECT_EQ(direct.child->transform()->lossyScale(), general.child->transform()->lossyScale());
    // On a polymorphic object typeid gives the dynamic type, so a child made with another kind of
    // transform fails here even when every pose agrees.
    EXPECT_EQ(typeid(*direct.child->transform()), typeid(*general.child->transform()));
    // Their copies wake alike.
    GameObject* copyGeneral = Object::Instantiate(general.root.get());
    GameObject* copyDirect = Object::Instantiate(direct.root.get());
    engine::Transform* g = copyGeneral->transform()->Find(c.nested ? "mid/child" : "child");
    engine::Transform* d = copyDirect->transform()->Find(c.nested ? "mid/child" : "child");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gameObject()->activeInHierarchy(), g->gameObject()->activeInHierarchy());
    EXPECT_EQ(d->position(), g->position());
  }
  // Neither route may log an error in any case; this also means the count of 2 below comes from
  // the two refused calls alone.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);

  // Only a template takes a template child.
  GameObject* live = GameObject::Create("live");
  // A live parent and a null parent are both refused with a null result and one error each, and
  // the live object gains no child.
  EXPECT_EQ(GameObject::CreateTemplateChild(live->transform(), "x", false), nullptr);
  EXPECT_EQ(GameObject::CreateTemplateChild(nullptr, "x", false), nullptr);
  EXPECT_EQ(live->transform()->childCount(), 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
}

}  // namespace
