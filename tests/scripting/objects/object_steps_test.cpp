/*
 * Exercises the steps that move, turn, reparent, switch, spawn and destroy game objects, and
 * checks both what they do and in which frame they do it. The tests build objects and steps
 * through the fixture, call Wake, then call Execute and look at the returned task next to the
 * engine state. A task that is already complete when Execute returns means the step did its work
 * within the call; the others need Step to advance the frame first. Steps that read their object
 * from a variable get it through a GameObjectData component. Wake has to come before Execute,
 * since a step may record its starting state there.
 */
#include "scripting/objects/object_steps.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/core/step_errors.h"
#include "scripting/objects/game_object_data.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {
namespace {

using engine::Quaternion;
using engine::Vector3;
using namespace scripting;

// Runs a callback when executed: shows what the world looked like when a sequence reached it.
class ProbeStep : public VisualAction {
 public:
  // May stay empty, in which case the step only completes. Callbacks capture the test's locals by
  // reference, so the sequence must run while those locals are in scope.
  std::function<void()> probe;

 protected:
  // Calls the probe inside the call and returns a finished task, so the probe adds no frame of its
  // own to the sequence around it.
  Task<> OnExecuting(CancellationToken) override {
    if (probe) probe();
    return Task<>::CompletedTask();
  }
};

// Allows an absolute error of 1e-4 on each axis, because world positions and scales are worked out
// through parent transforms and pick up rounding. EXPECT lets one failure report all three axes.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ObjectStepsTest : public StepTest {
 protected:
  // Gives each variable a node of its own, so variables in one test never share a holder. Passing
  // null makes an empty variable.
  GameObjectData* Variable(GameObject* held) {
    auto* data = Node("Variable")->AddComponent<GameObjectData>();
    data->SetGameObject(held);
    return data;
  }
  // Returns the shared pointer so that a test can keep it and compare it with the sprite a
  // renderer shows.
  std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
    return engine::Sprite::Create(name, {16.f, 16.f}, engine::Rect(0.f, 0.f, 16.f, 16.f));
  }
};

// The steps hang under the sequence's own object, and the order of the Add calls is the order they
// must run in. The probe stands between Grow and Hide, so it has to see the new position and scale
// while the box is still active.
TEST_F(ObjectStepsTest, SequenceOfOneShotStepsTakesEffectInOrderWithinTheCall) {
  GameObject* box = Node("Box");
  auto* seq = Add<Sequence>("Seq");
  auto* place = Add<SetPosition>("Place", seq->gameObject());
  auto* grow = Add<SetScale>("Grow", seq->gameObject());
  auto* probe = Add<ProbeStep>("Probe", seq->gameObject());
  auto* hide = Add<SetActiveGameObject>("Hide", seq->gameObject());
  place->target = box->transform();
  place->position = {1.f, 2.f, 3.f};
  grow->target = box->transform();
  grow->targetScale = {2.f, 2.f, 2.f};
  hide->go = box;
  Vector3 seenPosition, seenScale;
  // Starts false, so a probe that never ran fails the check for an active box.
  bool seenActive = false;
  probe->probe = [&] {
    seenPosition = box->transform()->position();
    seenScale = box->transform()->localScale();
    seenActive = box->activeSelf();
  };
  Wake();
  // No Step follows the call, so the sequence can be complete here only if all four children
  // finish synchronously.
  EXPECT_TRUE(seq->Execute({}).IsCompletedSuccessfully());
  ExpectNear(seenPosition, {1.f, 2.f, 3.f});
  ExpectNear(seenScale, {2.f, 2.f, 2.f});
  EXPECT_TRUE(seenActive);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(Problems(), 0);
}

// The mover's parent is shifted by 10 along x, so world and local positions differ. To stand at
// world x 4 the mover needs local x -6; a step that wrote the mark's position as a local one would
// leave it at world x 14.
TEST_F(ObjectStepsTest, PlacingStepsPutTheObjectAtTheWorldPointAtOnce) {
  GameObject* mover = Node("Mover");
  GameObject* mark = Node("Mark");
  Node("Holder")->transform()->SetPosition({10.f, 0.f, 0.f});
  mover->transform()->SetParent(root->transform()->Find("Holder"));
  mark->transform()->SetPosition({4.f, -1.f, 2.f});
  auto* byTransform = Add<SetPositionByTransform>("ByTransform");
  auto* byData = Add<SetPositionByTransformFromGameObjectData>("ByData");
  auto* copy = Add<CopyPosition>("Copy");
  auto* jump = Add<MoveGameObject>("Jump");
  byTransform->targetToSet = mover->transform();
  byTransform->targetForSet = mark->transform();
  byData->data = Variable(mover);
  byData->targetForSet = mark->transform();
  copy->dest = mover->transform();
  copy->source = mark->transform();
  jump->moveObject = mover->transform();
  jump->targetPos = mark->transform();
  Wake();
  for (VisualAction* step : std::vector<VisualAction*>{byTransform, byData, copy, jump}) {
    // GetType gives the concrete class, so a failure in this shared loop names the step that
    // caused it.
    SCOPED_TRACE(step->GetType().name());
    // Back to the world origin each time, so no step can pass on the result of the one before.
    mover->transform()->SetPosition({0.f, 0.f, 0.f});
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    ExpectNear(mover->transform()->position(), {4.f, -1.f, 2.f});
  }
  EXPECT_EQ(byTransform->GetDestinationTransform(), mark->transform());
  EXPECT_EQ(Problems(), 0);
}

// Two objects get the same 90 degree turn from two steps with different timing. SetRotation holds
// its sequence until the frame has advanced, while the variable form writes within the call. Code
// that reads the rotation straight after starting SetRotation still gets the old value.
TEST_F(ObjectStepsTest, SetRotationLandsAtTheEndOfTheFrameBeforeTheNextStep) {
  GameObject* wheel = Node("Wheel");
  GameObject* other = Node("Other");
  const Quaternion turned = Quaternion::Euler(0.f, 0.f, 90.f);
  auto* seq = Add<Sequence>("Seq");
  auto* turn = Add<SetRotation>("Turn", seq->gameObject());
  auto* probe = Add<ProbeStep>("Probe", seq->gameObject());
  auto* atOnce = Add<SetRotationFromGameObjectData>("AtOnce");
  turn->target = wheel->transform();
  turn->SetRotate(turned);
  atOnce->data = Variable(other);
  atOnce->rotation = turned;
  // An angle is never negative, so -1 remains only if the probe did not run, and the last check
  // then fails.
  float seenAngle = -1.f;
  probe->probe = [&] { seenAngle = Quaternion::Angle(wheel->transform()->rotation(), turned); };
  Wake();
  Task<> run = seq->Execute({});
  // A step beside it in the same frame still sees the old rotation; the variable form is at once.
  EXPECT_TRUE(atOnce->Execute({}).IsCompletedSuccessfully());
  EXPECT_NEAR(Quaternion::Angle(other->transform()->rotation(), turned), 0.f, 0.01f);
  // The sequence is held at its first child, so the probe has not run yet either.
  EXPECT_FALSE(run.IsCompleted());
  // The wheel still has its initial rotation, a full 90 degrees from the target.
  EXPECT_NEAR(Quaternion::Angle(wheel->transform()->rotation(), turned), 90.f, 0.01f);
  // One frame is enough for both the turn and the rest of the sequence. The probe's angle of 0
  // shows that the rotation is written before the next step starts.
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(seenAngle, 0.f, 0.01f);
}

// The depth is 5 at the start and 5 again after the move, so the final 0 comes from neither the
// recorded nor the current position. Only x 2 and y 3 are taken from the start.
TEST_F(ObjectStepsTest, ReturnToStartPositionUsesTheStartingXYAndDepthZero) {
  GameObject* piece = Node("Piece");
  piece->transform()->SetPosition({2.f, 3.f, 5.f});
  auto* back = Add<ReturnToStartPosition>("Back");
  back->go = piece->transform();
  // The start position is taken here, so the piece must be in place before this call and may be
  // moved only after it.
  Wake();
  piece->transform()->SetPosition({7.f, 1.f, 5.f});
  EXPECT_TRUE(back->Execute({}).IsCompletedSuccessfully());
  ExpectNear(piece->transform()->position(), {2.f, 3.f, 0.f});
  // The start is recorded once, when the level is made.
  piece->transform()->SetPosition({9.f, 9.f, 9.f});
  // From (9, 9, 9) the piece goes back to (2, 3, 0) again: neither the later moves nor the first
  // return replaced the recorded start.
  EXPECT_TRUE(back->Execute({}).IsCompletedSuccessfully());
  ExpectNear(piece->transform()->position(), {2.f, 3.f, 0.f});
}

// The lowest order among the active renderers becomes targetOrder and the others keep their
// distance from it. Here the lowest is 5, so the shift is 20 - 5 = 15 and 7, 12, 5 become 22, 27,
// 20. If the hidden renderer's 1 were counted, the shift would be 19 and all three would come out
// wrong.
TEST_F(ObjectStepsTest, SetOrderLayerFromGameObjectDataRebasesActiveRenderers) {
  GameObject* held = Node("Held");
  auto* a = held->AddComponent<engine::SpriteRenderer>();
  auto* b = Node("B", held)->AddComponent<engine::SpriteRenderer>();
  // Lies two levels down, so a search of direct children alone would miss it. The held object's
  // own renderer counts too.
  auto* c = Node("C", Node("Mid", held))->AddComponent<engine::SpriteRenderer>();
  GameObject* hidden = Node("Hidden", held);
  auto* off = hidden->AddComponent<engine::SpriteRenderer>();
  hidden->SetActive(false);
  a->SetSortingOrder(7);
  b->SetSortingOrder(12);
  c->SetSortingOrder(5);
  off->SetSortingOrder(1);
  auto* step = Add<SetOrderLayerFromGameObjectData>("Order");
  step->_gameObjectData = Variable(held);
  step->targetOrder = 20;
  Wake();
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(a->sortingOrder(), 22);
  EXPECT_EQ(b->sortingOrder(), 27);
  EXPECT_EQ(c->sortingOrder(), 20);
  EXPECT_EQ(off->sortingOrder(), 1);
}

// One step writes the order within a layer and the other the layer id. The negative order must
// arrive unchanged, without being clamped to 0.
TEST_F(ObjectStepsTest, RendererOrderAndLayerSteps) {
  auto* sprite = Node("Sprite")->AddComponent<engine::SpriteRenderer>();
  auto* order = Add<SetOrderLayerRenderer>("Order");
  auto* layer = Add<SetLayerImage>("Layer");
  order->_renderer = sprite;
  order->orderLayer = -3;
  layer->image = sprite;
  layer->layer = 42;
  Wake();
  EXPECT_TRUE(order->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(layer->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(sprite->sortingOrder(), -3);
  EXPECT_EQ(sprite->sortingLayerID(), 42);
}

// The component type is looked up by name when the step runs. The short name, the qualified name
// and the name of a base class all reach the same BoxCollider. A known type that the object lacks
// is passed over quietly, while a name that matches no type logs one exception line, and in both
// cases the task completes.
TEST_F(ObjectStepsTest, SetEnableComponentFromGameObjectDataByTypeName) {
  struct Case {
    const char* nameType;
    bool colliderOn;  // afterwards
    bool rendererOn;  // afterwards
    int exceptions;
  };
  const Case cases[] = {
      {"BoxCollider", false, true, 0},
      {"engine::BoxCollider", false, true, 0},
      {"Collider", false, true, 0},
      // A renderer has no behaviour switch: left as it was.
      {"SpriteRenderer", true, true, 0},
      // Present nowhere on the object: nothing changes.
      {"Rigidbody2D", true, true, 0},
      {"NoSuchComponent", true, true, 1},
      {"", true, true, 1},
  };
  GameObject* held = Node("Held");
  auto* collider = held->AddComponent<engine::BoxCollider>();
  auto* renderer = held->AddComponent<engine::SpriteRenderer>();
  auto* step = Add<SetEnableComponentFromGameObjectData>("Switch");
  step->data = Variable(held);
  // The opposite of the state each case starts from, so a switched component shows up as off.
  step->enable = false;
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameType);
    // Both components are switched on again before each run, so an off flag can come only from the
    // case being tested.
    collider->SetEnabled(true);
    renderer->SetEnabled(true);
    // Cleared so that the counts below cover this execution alone.
    log->Clear();
    step->nameType = c.nameType;
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_EQ(collider->enabled(), c.colliderOn);
    EXPECT_EQ(renderer->enabled(), c.rendererOn);
    EXPECT_EQ(log->Count(engine::LogLevel::Exception), c.exceptions);
    // A failed lookup is reported at exception level only, not a second time as an error.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
  }
  log->Clear();
  step->nameType = "NoSuchComponent";
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Exception,
                            "std::invalid_argument: no component type is named \"NoSuchComponent\""));
  // An empty variable is one exception line too, and the step still completes.
  log->Clear();
  step->nameType = "BoxCollider";
  step->data->SetGameObject(nullptr);
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(log->Count(engine::LogLevel::Exception), 1);
  // Still on from the last case of the table: with no object in the variable, even a valid type
  // name changes nothing.
  EXPECT_TRUE(collider->enabled());
}

// The collider is switched twice, off by one step and on again by the next, so the order of these
// executions matters. No value is given to the collider and button steps, so it is their default,
// switching off, that is checked.
TEST_F(ObjectStepsTest, SwitchStepsSetTheEnabledFlag) {
  GameObject* holder = Node("Holder");
  auto* collider = holder->AddComponent<engine::BoxCollider>();
  auto* button = Node("Button")->AddComponent<engine::Button>();
  auto* colliderStep = Add<SetEnableCollider>("Collider");
  auto* buttonStep = Add<EnabledButton>("Btn");
  auto* componentStep = Add<SetEnableComponent>("Comp");
  auto* bareStep = Add<SetEnableCollider>("Bare");
  colliderStep->go = holder;
  buttonStep->btnChoice = button;
  componentStep->SetComponent(collider);
  componentStep->SetEnable(true);
  bareStep->go = Node("NoCollider");
  Wake();
  EXPECT_TRUE(colliderStep->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(collider->enabled());
  EXPECT_TRUE(componentStep->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(buttonStep->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(button->enabled());
  // The step turns the component off but leaves the separate interactable flag as it was.
  EXPECT_TRUE(button->interactable());
  // An object without a collider does not fault the run.
  EXPECT_TRUE(bareStep->Execute({}).IsCompletedSuccessfully());
}

// Follows one object through both steps: A is switched off through the array, stays off while the
// variable is empty, and comes back on once the variable holds it. The array step is given no
// value, so its default is to deactivate.
TEST_F(ObjectStepsTest, ActiveStepsFromArraysAndVariables) {
  GameObject* a = Node("A");
  GameObject* b = Node("B");
  auto* many = Add<SetActiveMultipleGameObjects>("Many");
  many->gos = {a, b};
  auto* fromData = Add<SetActiveGameObjectFromGameObjectData>("FromData");
  fromData->gameObjectData = Variable(nullptr);
  fromData->isActive = true;
  Wake();
  EXPECT_TRUE(many->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // Empty variable: completes, changes nothing.
  EXPECT_TRUE(fromData->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(a->activeSelf());
  // Filled only after the step was woken and has run once, so the variable must be read on each
  // execution, not remembered from Wake.
  fromData->gameObjectData->SetGameObject(a);
  EXPECT_TRUE(fromData->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(Problems(), 0);
}

// The sprites change within the call but the task ends a frame later, so a step that follows in a
// sequence would start one frame after the sprites appear.
TEST_F(ObjectStepsTest, SetSpriteManyShowsSpritesOnEntryAndCompletesAtTheNextFrame) {
  auto* first = Node("First")->AddComponent<engine::SpriteRenderer>();
  auto* second = Node("Second")->AddComponent<engine::SpriteRenderer>();
  auto* step = Add<SetSpriteManySpriteRenderer>("Many");
  auto* single = Add<SetSprite>("Single");
  step->renderers = {first, second};
  auto sprite = MakeSprite("leaf");
  step->spriteToSet = engine::AssetRef<engine::Sprite>("sprites/leaf", sprite);
  single->spriteRenderer = first;
  single->sprite = engine::AssetRef<engine::Sprite>("sprites/stone", MakeSprite("stone"));
  Wake();
  // The second pass starts from cleared renderers, which shows that the step can be executed again
  // after it has finished.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    first->SetSprite(nullptr);
    second->SetSprite(nullptr);
    Task<> task = step->Execute({});
    EXPECT_EQ(first->sprite(), sprite.get());
    EXPECT_EQ(second->sprite(), sprite.get());
    EXPECT_FALSE(task.IsCompleted());
    Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
  }
  // The single form needs no frame, unlike the form for many renderers.
  EXPECT_TRUE(single->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(first->sprite(), single->sprite.get());
}

// Each run adds fillAmount to the current fill. Four runs of 0.25 reach 1, and the fifth, which
// would give 1.25, stays at 1.
TEST_F(ObjectStepsTest, IncreaseFillAmountStaysWithinFull) {
  auto* image = Node("Bar")->AddComponent<engine::Image>();
  image->SetFillAmount(0.f);
  auto* step = Add<IncreaseFillAmount>("Fill");
  step->fillImage = image;
  step->fillAmount = 0.25f;
  Wake();
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.f, 1.f};
  for (float e : expected) {
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_FLOAT_EQ(image->fillAmount(), e);
  }
  // From a full bar, 1 - 2 gives -1, which has to end as 0.
  step->fillAmount = -2.f;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.f);
}

// Seen from the eye at (1, 1, 0), the targets lie at (4, 0), (0, 3), (-4, 0) and (0, 0) in the
// plane, which gives turns of 0, 90, 180 and 0 degrees.
TEST_F(ObjectStepsTest, LookAtGameObjectPointsTheLocalXAxisAtTheTarget) {
  struct Case {
    const char* name;
    Vector3 target;
    float zDegrees;  // expected rotation about z, from the identity
  };
  const Case cases[] = {
      {"right", {5.f, 1.f, 0.f}, 0.f},
      {"up", {1.f, 4.f, 0.f}, 90.f},
      {"left", {-3.f, 1.f, 0.f}, 180.f},
      // Same point: no turn.
      {"same", {1.f, 1.f, 0.f}, 0.f},
  };
  GameObject* eye = Node("Eye");
  GameObject* goal = Node("Goal");
  eye->transform()->SetPosition({1.f, 1.f, 0.f});
  auto* step = Add<LookAtGameObject>("Look");
  step->fromTf = eye->transform();
  step->targetLookAt = goal->transform();
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts tilted about all three axes, so the step must replace the rotation rather than add to
    // it. With the target at the same point the tilt is cleared as well, leaving the identity.
    eye->transform()->SetRotation(Quaternion::Euler(10.f, 20.f, 30.f));
    goal->transform()->SetPosition(c.target);
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    // Compares whole rotations, so a leftover tilt about x or y fails too, and 180 and -180
    // degrees count as equal.
    EXPECT_NEAR(Quaternion::Angle(eye->transform()->rotation(), Quaternion::Euler(0.f, 0.f, c.zDegrees)), 0.f,
                0.05f);
  }
}

// The parent is moved, turned by 45 degrees and scaled by 2, so the child's local values must
// change for its world pose to stay. The local turn becomes 10 - 45 = -35 degrees and the local
// scale 0.5. The parent's scale is uniform, so the child's world scale can be kept exactly despite
// the turn.
TEST_F(ObjectStepsTest, ReparentingStepsKeepTheWorldPose) {
  GameObject* parent = Node("Parent");
  parent->transform()->SetPosition({3.f, -2.f, 1.f});
  parent->transform()->SetRotation(Quaternion::Euler(0.f, 0.f, 45.f));
  parent->transform()->SetLocalScale({2.f, 2.f, 2.f});
  GameObject* child = Node("Child");
  GameObject* second = Node("Second");
  auto* setParent = Add<SetParent>("SetParent");
  setParent->parent = parent->transform();
  setParent->child = child;
  auto* root2 = Add<ChangeGameObjectParentRoot>("Root");
  root2->go = child->transform();
  root2->newParent = parent->transform();
  auto* many = Add<SetParentManyChild>("Many");
  many->parent = parent;
  many->children = {child, second};
  auto* fromData = Add<SetParentFromGameObjectData>("FromData");
  fromData->data = Variable(child);
  fromData->parentGameObject = parent;
  // Its data field is never set, which is a different case from a variable that holds no object.
  auto* unassigned = Add<SetParentFromGameObjectData>("Unassigned");
  unassigned->parentGameObject = parent;
  Wake();
  // The many-child step comes last because the check on the second child after the loop relies on
  // it. In an earlier place, the reset at the top of the loop would put that child back under the
  // root.
  for (VisualAction* step : std::vector<VisualAction*>{setParent, root2, fromData, many}) {
    SCOPED_TRACE(step->GetType().name());
    for (GameObject* go : {child, second}) {
      // The parent is set before the pose, so the values written last are the ones the step has to
      // keep.
      go->transform()->SetParent(root->transform(), false);
      go->transform()->SetPosition({1.f, 2.f, 3.f});
      go->transform()->SetRotation(Quaternion::Euler(0.f, 0.f, 10.f));
      go->transform()->SetLocalScale({1.f, 1.f, 1.f});
    }
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    ExpectNear(child->transform()->position(), {1.f, 2.f, 3.f});
    EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::Euler(0.f, 0.f, 10.f)), 0.f,
                0.05f);
    ExpectNear(child->transform()->lossyScale(), {1.f, 1.f, 1.f});
  }
  EXPECT_EQ(second->transform()->parent(), parent->transform());
  // An unassigned variable: nothing happens.
  child->transform()->SetParent(root->transform());
  EXPECT_TRUE(unassigned->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(child->transform()->parent(), root->transform());
  EXPECT_EQ(Problems(), 0);
}

// Two runs must give exactly two root objects named like the template, so the template itself is
// not counted among the scene's objects. Each copy takes position and rotation from the template
// and not from the step's own node.
TEST_F(ObjectStepsTest, SpawnPrefabCopiesTheTemplateAtItsOwnPoseWithoutParent) {
  std::shared_ptr<GameObject> prefab = GameObject::CreateTemplate("Coin");
  prefab->transform()->SetPosition({4.f, 5.f, 0.f});
  prefab->transform()->SetRotation(Quaternion::Euler(0.f, 0.f, 30.f));
  auto* spawn = Add<SpawnPrefab>("Spawn");
  spawn->prefab = engine::AssetRef<GameObject>("prefabs/coin", prefab);
  Wake();
  EXPECT_TRUE(spawn->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(spawn->Execute({}).IsCompletedSuccessfully());
  std::vector<GameObject*> coins;
  // Compares only the start of the name, which leaves room for a suffix on the copies.
  for (GameObject* go : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
    if (go->name().rfind("Coin", 0) == 0) coins.push_back(go);
  // Stops here on a wrong count, since the loop below would pass without checking anything on an
  // empty list.
  ASSERT_EQ(coins.size(), 2u);
  for (GameObject* coin : coins) {
    EXPECT_EQ(coin->transform()->parent(), nullptr);
    ExpectNear(coin->transform()->position(), {4.f, 5.f, 0.f});
    EXPECT_NEAR(Quaternion::Angle(coin->transform()->rotation(), Quaternion::Euler(0.f, 0.f, 30.f)), 0.f,
                0.05f);
  }
}

TEST_F(ObjectStepsTest, DestroyAndRigidbodySteps) {
  GameObject* doomed = Node("Doomed");
  GameObject* body = Node("Body");
  auto* destroy = Add<DestroyGameObject>("Destroy");
  destroy->target = doomed;
  auto* add2d = Add<AddRigidbody>("Add2D");
  add2d->target = body;
  add2d->is2DGameObject = true;
  auto* add3d = Add<AddRigidbody>("Add3D");
  Wake();
  // A Ref reads as null once its object is destroyed, so it can still be asked afterwards, when
  // the raw pointer must not be used.
  engine::Ref<GameObject> watch = doomed;
  EXPECT_TRUE(destroy->Execute({}).IsCompletedSuccessfully());
  // The object is looked at only after a frame has passed, so the test does not require it to
  // vanish within the call.
  Step();
  EXPECT_EQ(watch.get(), nullptr);
  EXPECT_TRUE(add2d->Execute({}).IsCompletedSuccessfully());
  EXPECT_NE(body->GetComponent<engine::Rigidbody2D>(), nullptr);
  // The target is assigned after Wake and the 2D flag is left at its default, which selects the 3D
  // body.
  GameObject* body3d = Node("Body3D");
  add3d->target = body3d;
  EXPECT_TRUE(add3d->Execute({}).IsCompletedSuccessfully());
  auto* rb = body3d->GetComponent<engine::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->constraints, engine::RigidbodyConstraints::FreezePositionZ);
  // It falls along y and stays at its depth.
  body3d->transform()->SetPosition({0, 0, 3});
  // Pushes along z on purpose. Thirty frames of 1/60 s at speed 5 would carry a free body 2.5
  // units, to depth 5.5, so an exact 3 shows that the constraint holds. Motion along x stays free.
  rb->velocity = {1, 0, 5};
  Step(30);
  EXPECT_LT(body3d->transform()->position().y, 0.f);
  EXPECT_GT(body3d->transform()->position().x, 0.f);
  EXPECT_FLOAT_EQ(body3d->transform()->position().z, 3.f);
}

// A missing reference comes back as a faulted task and is not thrown out of Execute. The message
// gives the step type, the name of its object and the field, so the faulty node can be found in a
// level.
TEST_F(ObjectStepsTest, UnassignedReferencesFailTheRunNamingTheField) {
  auto* place = Add<SetPosition>("Place");
  auto* fromData = Add<SetRotationFromGameObjectData>("Turn");
  // The variable is assigned but empty, so the message says that it holds no object instead of
  // that it is not set.
  fromData->data = Variable(nullptr);
  Wake();
  Task<> run = place->Execute({});
  ASSERT_TRUE(run.IsFaulted());
  EXPECT_EQ(ExceptionText(run.Exception()),
            "scripting::UnassignedReferenceException: SetPosition on \"Place\": target is not set");
  Task<> turn = fromData->Execute({});
  ASSERT_TRUE(turn.IsFaulted());
  EXPECT_EQ(
      ExceptionText(turn.Exception()),
      "scripting::UnassignedReferenceException: SetRotationFromGameObjectData on \"Turn\": data holds no "
      "object");
}

}  // namespace
}  // namespace scripting_test
