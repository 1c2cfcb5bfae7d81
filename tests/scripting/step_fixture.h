#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/testing/world_test.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting_test {

using engine::CancellationToken;
using engine::GameObject;
using engine::Task;

enum class End { Normal, Fail, Cancel };

// Waits `frames` frames (on the token unless told to ignore it), then ends as `end` says.
class FrameStep : public scripting::VisualAction {
 public:
  int frames = 1;
  bool useToken = true;
  End end = End::Normal;

  int starts = 0;
  int ends = 0;       // normal ends of the work
  int cancelled = 0;  // waits ended by the token
  std::vector<bool> startedCancelled;

  // Exposed for the step-model tests.
  using VisualAction::GetAllChildActions;
  Task<> Reset(CancellationToken token) { return OnReset(token); }

 protected:
  Task<> OnExecuting(CancellationToken token) override {
    ++starts;
    startedCancelled.push_back(token.IsCancellationRequested());
    // Chosen outside the co_await: g++ 12 mis-destroys a conditional's temporary inside one.
    CancellationToken wait;
    if (useToken) wait = token;
    try {
      for (int i = 0; i < frames; ++i) co_await engine::Tasks::NextFrame(wait);
    } catch (const engine::OperationCanceledException&) {
      ++cancelled;
      throw;
    }
    if (end == End::Fail) throw std::runtime_error("boom");
    if (end == End::Cancel) throw engine::OperationCanceledException();
    ++ends;
  }
};

// Stands for a step that waits for the player: ends once `done` is set, tested once per frame.
class PlayerStep : public scripting::VisualAction {
 public:
  bool done = false;
  int starts = 0;
  int ends = 0;

 protected:
  Task<> OnExecuting(CancellationToken token) override {
    ++starts;
    co_await engine::Tasks::WaitUntil([this] { return done; }, token);
    ++ends;
  }
};

class MultiFrameStep : public scripting::VisualAction, public scripting::IMultiFrameAction {
 public:
  bool trigger = false;
  bool CompleteTrigger() const override { return trigger; }
  void SetCompleteTrigger(bool complete) override { trigger = complete; }

 protected:
  Task<> OnExecuting(CancellationToken) override { return Task<>::CompletedTask(); }
};

// Builds step trees under an inactive root, so that every step initialises at once, with the
// whole tree in place, when Wake() activates it (as a level instance does when it is created).
class StepTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    root = GameObject::Create("Level");
    root->SetActive(false);
  }

  GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent((parent ? parent : root)->transform());
    return go;
  }
  template <typename T>
  T* Add(const std::string& name, GameObject* parent = nullptr) {
    return Node(name, parent)->AddComponent<T>();
  }
  void Wake() { root->SetActive(true); }

  // Error and exception lines of the log.
  int Problems() const {
    return log->Count(engine::LogLevel::Error) + log->Count(engine::LogLevel::Exception);
  }

  GameObject* root = nullptr;
};

}  // namespace scripting_test
