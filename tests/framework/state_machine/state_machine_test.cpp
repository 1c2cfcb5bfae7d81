/*
 * Drives state machines frame by frame and compares the exact order of the calls their states
 * receive. Each Recording state appends its class name and the call to one shared list, which
 * Build and Frame clear so that a check sees only the calls of interest. A machine needs its
 * starting state set first, then InitializeStateMachine, then frames; a requested change waits
 * until the next frame. The remaining tests cover error texts, inheritance in class checks, and a
 * machine that is itself a state of another.
 */
#include "framework/state_machine/state_machine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using framework::EmptyState;
using framework::MachineBehaviour;

// One list for all states, so the order between different states is kept, such as an exit before
// the next enter.
std::vector<std::string> calls;

// Records every state call as "<class>.<call>".
class Recording : public framework::State {
 public:
  void InitializeStateMachine() override { Note("init"); }
  void Enter() override { Note("enter"); }
  void Execute() override { Note("execute"); }
  void Exit() override { Note("exit"); }
  void Reset() override { Note("reset"); }

 private:
  // GetType gives the class of the actual object, so Jog records "Jog.enter" although the code
  // sits in Recording.
  void Note(const char* what) { calls.push_back(GetType().name() + "." + what); }
};
class Idle : public Recording {};
class Walk : public Recording {};
class Jog : public Walk {};    // Walk is its direct base
class Sprint : public Jog {};  // Walk is two steps up

// Each class registers its direct base, so the registry holds the same chain as the C++ classes:
// Sprint, Jog, Walk, Recording.
ENGINE_REGISTER(Recording).Base<framework::State>();
ENGINE_REGISTER(Idle).Base<Recording>();
ENGINE_REGISTER(Walk).Base<Recording>();
ENGINE_REGISTER(Jog).Base<Walk>();
ENGINE_REGISTER(Sprint).Base<Jog>();

class Machine : public MachineBehaviour {};
// It is a state and a machine at once, so it can be added to another machine and still run states
// of its own.
class InnerMachine : public framework::MachineState {};
// No object ever carries this one; it serves as a wrong type to ask GetMachine for.
class OtherMachine : public MachineBehaviour {};

class StateMachineTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    calls.clear();
  }
  // A machine named "Hero" with Idle, Walk, Jog and Sprint states, starting in `starting`.
  Machine* Build(const std::string& starting = "Idle", bool initialize = true) {
    GameObject* go = GameObject::Create("Hero");
    go->AddComponent<Idle>();
    go->AddComponent<Walk>();
    go->AddComponent<Jog>();
    go->AddComponent<Sprint>();
    auto* m = go->AddComponent<Machine>();
    // The name must be in place before initialisation, which picks the first state from it. The
    // clear further down drops the init calls, so callers start with an empty list.
    m->_startingState = starting;
    if (initialize) m->InitializeStateMachine();
    calls.clear();
    return m;
  }
  std::vector<std::string> Frame() {
    calls.clear();
    Step();
    return calls;
  }
};

using Calls = std::vector<std::string>;

TEST_F(StateMachineTest, EachFrameEntersOnceThenExecutesAndAChangeExitsEntersAndExecutesInOneFrame) {
  // Built by hand because Build would clear the init calls that are checked below.
  GameObject* go = GameObject::Create("Hero");
  go->AddComponent<Idle>();
  go->AddComponent<Walk>();
  auto* m = go->AddComponent<Machine>();
  m->_startingState = "Idle";
  m->InitializeStateMachine();
  EXPECT_EQ(calls, (Calls{"Idle.init", "Walk.init"}));
  EXPECT_TRUE(m->HasState<EmptyState>()) << "the empty state is always registered";
  EXPECT_TRUE(m->IsInDefaultState());

  // Initialisation selects Idle but does not enter it; the enter comes with the first frame, and
  // later frames only execute.
  EXPECT_EQ(Frame(), (Calls{"Idle.enter", "Idle.execute"}));
  EXPECT_EQ(Frame(), (Calls{"Idle.execute"}));
  m->ChangeState<Walk>();
  m->ChangeState<Idle>();
  m->ChangeState<Walk>();  // the last request before the frame wins
  EXPECT_TRUE(m->IsCurrentState<Idle>()) << "the switch waits for the next frame";
  EXPECT_EQ(Frame(), (Calls{"Idle.exit", "Walk.enter", "Walk.execute"}));
  EXPECT_TRUE(m->IsPreviousState<Idle>());
  EXPECT_TRUE(m->GetState<Walk>()->IsActive());
  EXPECT_FALSE(m->GetState<Idle>()->IsActive());
}

TEST_F(StateMachineTest, MissingStatesAreLoggedAndChangeNothing) {
  Machine* m = Build();
  // This frame uses up Idle's enter, so the later frame shows a lone execute if the failed change
  // really left nothing pending.
  Step();
  m->ChangeState<InnerMachine>();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing state InnerMachine on machine Hero"));
  EXPECT_EQ(Frame(), (Calls{"Idle.execute"}));
  EXPECT_EQ(m->GetState<InnerMachine>(), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing State: " + engine::TypeOf<InnerMachine>().fullName()));
  // Unlike ChangeState and GetState, which log the missing state and carry on, SetInitialState
  // throws.
  EXPECT_THROW(m->SetInitialState<InnerMachine>(), std::out_of_range);

  // Before initialisation nothing is registered, and a pending empty-state change is dropped by it.
  Machine* early = Build("Walk", false);
  early->ChangeState<Walk>();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing state Walk on machine Hero"));
  early->ChangeToEmptyState();
  early->InitializeStateMachine();
  EXPECT_FALSE(early->OnExit);
  EXPECT_TRUE(early->IsCurrentState<Walk>());
}

TEST_F(StateMachineTest, WithoutAStartingClassTheMachineRunsTheEmptyState) {
  Machine* m = Build("");
  Step(3);
  EXPECT_TRUE(m->IsInEmptyState());
  // EmptyState is not a Recording, so three frames in it leave the list empty.
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(EmptyState::NullState()->IsActive());
  EXPECT_EQ(EmptyState::NullState()->GetMachine<Machine>(), m);

  // A starting class that names nothing is reported and the machine still starts.
  Machine* typo = Build("Idel");
  EXPECT_TRUE(typo->IsInEmptyState());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Idel"));
}

TEST_F(StateMachineTest, BackToPreviousAndResetReturnToTheInitialState) {
  Machine* m = Build();
  Step();
  m->BackToPreviousState();  // right after initialisation the previous state is the initial one
  // Going back to the same state is still a full change: Idle is exited and entered again.
  EXPECT_EQ(Frame(), (Calls{"Idle.exit", "Idle.enter", "Idle.execute"}));

  m->ChangeState<Jog>();
  Step();
  calls.clear();
  // Reset reaches every recording state at once, in the order they were added, whether or not it
  // is current. The next frame enters Idle with no "Jog.exit" before it.
  m->Reset();
  EXPECT_EQ(calls, (Calls{"Idle.reset", "Walk.reset", "Jog.reset", "Sprint.reset"}));
  EXPECT_EQ(Frame(), (Calls{"Idle.enter", "Idle.execute"})) << "a reset enters without exiting";

  m->ChangeState<Jog>();
  Step();
  // In contrast to Reset, this is an ordinary change, so Jog gets its exit in the next frame.
  m->BackToDefaultState();
  EXPECT_EQ(Frame(), (Calls{"Jog.exit", "Idle.enter", "Idle.execute"}));
}

TEST_F(StateMachineTest, ClassTestsAllowOnlyTheDirectBaseForThePreviousState) {
  struct Case {
    const char* name;
    void (*change)(Machine*);
    // The expected answers when asking for Walk: exact match only, previous state with bases
    // allowed, and current state with bases allowed. The last two differ for Sprint, because the
    // current-state check accepts a base two steps up and the previous-state check does not.
    bool exact, viaDirectBase, currentIsWalk;
  };
  const Case cases[] = {
      {"previous Walk", [](Machine* m) { m->ChangeState<Walk>(); }, true, true, true},
      {"previous Jog (Walk is its direct base)", [](Machine* m) { m->ChangeState<Jog>(); }, false, true,
       true},
      {"previous Sprint (Walk two steps up)", [](Machine* m) { m->ChangeState<Sprint>(); }, false, false,
       true},
      {"previous Idle", [](Machine* m) { m->ChangeState<Idle>(); }, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine* m = Build("Walk");
    Step();
    c.change(m);
    Step();
    EXPECT_EQ(m->IsCurrentState<Walk>(true), c.currentIsWalk);
    EXPECT_EQ(m->IsCurrentState<Walk>(false), c.exact);
    // Moving on to the empty state turns the state under test into the previous one.
    m->ChangeToEmptyState();
    Step();
    EXPECT_EQ(m->IsPreviousState<Walk>(false), c.exact);
    EXPECT_EQ(m->IsPreviousState<Walk>(true), c.viaDirectBase);
  }
}

TEST_F(StateMachineTest, ExecuteErrorsNameTheMachineAndGetMachineNamesTheWrongBase) {
  Machine* m = Build();
  Step();
  auto* idle = m->GetState<Idle>();
  // Removal has to be immediate, since Update is called directly below with no frame in between.
  // That direct call also lets the exception reach the catch here.
  engine::Object::DestroyImmediate(idle);
  try {
    m->Update();
    FAIL() << "a destroyed current state must be reported";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "\nHero.currentState Idle is null when calling Execute()!\tDid you change state to a valid state?\n");
  }

  Machine* other = Build();
  auto* walk = other->GetState<Walk>();
  EXPECT_EQ(walk->GetMachine<Machine>(), other);
  try {
    walk->GetMachine<InnerMachine>();
    FAIL();
  } catch (const framework::InvalidCastException& e) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and the rest of the message is left open.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Hero.GetMachine() cannot return the type you requested!\tYour machine is "
                  "derived from MachineBehaviour not MachineState!",
                  0),
              0u);
  }
  try {
    // The machine is the same as in the first attempt; only the requested type differs, and the
    // wording changes with it.
    walk->GetMachine<OtherMachine>();
    FAIL();
  } catch (const framework::InvalidCastException& e) {
    EXPECT_NE(std::string(e.what()).find("Your machine is derived from MachineState not MachineBehaviour!"),
              std::string::npos);
  }
}

TEST_F(StateMachineTest, AMachineStateRunsItsOwnStatesAndIsNotAStateOfItself) {
  GameObject* outerGo = GameObject::Create("Outer");
  GameObject* innerGo = GameObject::Create("Inner");
  innerGo->AddComponent<Walk>();
  auto* inner = innerGo->AddComponent<InnerMachine>();
  inner->_startingState = "Walk";
  auto* outer = outerGo->AddComponent<Machine>();
  // The inner machine sits on another object, so it is handed over explicitly before the outer
  // machine initialises.
  EXPECT_TRUE(outer->AddState(inner));
  outer->InitializeStateMachine();
  inner->InitializeStateMachine();
  // On its own object it is a State component too, and registering it would make it a state of
  // itself.
  EXPECT_FALSE(inner->HasState<InnerMachine>());
  EXPECT_EQ(inner->machine(), outer);
  EXPECT_FALSE(inner->IsActive());
  outer->ChangeState<InnerMachine>();
  // Drops "Walk.init" from the inner initialisation, leaving only what the coming frame records.
  calls.clear();
  Step();
  EXPECT_TRUE(inner->IsActive());
  EXPECT_EQ(calls, (Calls{"Walk.enter", "Walk.execute"}));

  // Adding by class takes the component present, or adds one.
  Machine* m = Build();
  // False means Walk was already registered. Removing the state leaves the component on the
  // object, so the next AddState succeeds and GetState returns that same component.
  EXPECT_FALSE(m->AddState(&engine::TypeOf<Walk>()));
  m->RemoveState<Walk>();
  EXPECT_TRUE(m->AddState(&engine::TypeOf<Walk>()));
  EXPECT_EQ(m->GetState<Walk>(), m->gameObject()->GetComponent<Walk>());
}

}  // namespace
