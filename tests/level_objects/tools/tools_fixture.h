#pragma once

#include <string>
#include <vector>

#include "framework/messaging/messenger.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "level_objects/tools/tool_option_level_manager.h"
#include "mechanics/drag/draggable.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {

using engine::GameObject;
using engine::Vector3;

// Everything the feedback touches, in the order it happened: "strong", "play <sound>",
// "broadcast <name>".
struct Journal {
  std::vector<std::string> lines;
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  }
};

class JournalVibration : public framework::testing::RecordingVibration {
 public:
  explicit JournalVibration(Journal& journal) : journal_(journal) {}
  void PlayLoopStrong() override {
    RecordingVibration::PlayLoopStrong();
    journal_.lines.push_back("strong");
  }

 private:
  Journal& journal_;
};

class JournalAudio : public framework::testing::RecordingAudio {
 public:
  explicit JournalAudio(Journal& journal) : journal_(journal) {}
  void PlaySound(const std::string& soundName) override {
    RecordingAudio::PlaySound(soundName);
    journal_.lines.push_back("play " + soundName);
  }

 private:
  Journal& journal_;
};

// A point of the work area, and one below it.
inline constexpr Vector3 kInside{0.f, 3.f, 0.f};
inline constexpr Vector3 kOutside{0.f, 0.f, 0.f};

// A work area at (0, 3) and three tools that follow the finger at once (a Draggable each) below
// it: the saw (step 0's tool), the brush (step 1's) and the hammer (never right). Vibration,
// sounds and the result-icon broadcasts go to one journal.
class ToolsTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    framework::Messenger::Cleanup(true);
    framework::ServiceLocator::Register<framework::IAudioService>(&journalAudio);
    framework::ServiceLocator::Register<framework::IVibrationService>(&vibration);
    for (const char* name : {"showwrongicon", "showcorrecticon"})
      framework::Messenger::AddListener<>(
          std::string(name), [this, name] { journal.lines.push_back(std::string("broadcast ") + name); });
    area = Area("Work", {0.f, 3.f, 0.f}, {2.f, 2.f});
    saw = Tool("Saw", {-3.f, -3.f, 0.f});
    brush = Tool("Brush", {3.f, -3.f, 0.f});
    hammer = Tool("Hammer", {0.f, -3.f, 0.f});
  }
  void TearDown() override {
    framework::Messenger::Cleanup(true);
    ObjectsTest::TearDown();
  }

  GameObject* Tool(const std::string& name, const Vector3& at) {
    GameObject* go = Pickable(name, at);
    go->AddComponent<mechanics::Draggable>();
    return go;
  }
  static engine::SelectableObject* Sel(GameObject* go) {
    return go->GetComponent<engine::SelectableObject>();
  }

  // A manager of `T` with one starter per step (under "Steps").
  template <typename T = level_objects::ToolOptionLevelManager>
  T* Manager(int steps) {
    auto* m = Add<T>("Manager");
    m->interactArea = area;
    m->correctSound = "right";
    m->wrongSound = "wrong";
    GameObject* list = Node("Steps");
    for (int i = 0; i < steps; ++i)
      m->starters.emplace_back(Add<level_objects::StartStep>("Open" + std::to_string(i), list));
    return m;
  }
  level_objects::ToolOptionLevelManager* Tools(int steps = 2) {
    auto* m = Manager(steps);
    m->tools = {Sel(saw), Sel(brush), Sel(hammer)};
    return m;
  }

  // One press: down at the first point, a move (and two frames: the tool moves in the update after
  // the finger's) to each further point, then the finger lifts.
  void Drag(const std::vector<Vector3>& points, bool lift = true) {
    fingers->Down(0, ScreenOf(points.front()));
    Step();
    for (size_t i = 1; i < points.size(); ++i) {
      fingers->Move(0, ScreenOf(points[i]));
      Step(2);
    }
    if (!lift) return;
    fingers->Up(0);
    Step();
  }
  Vector3 At(GameObject* go) const { return go->transform()->position(); }

  Journal journal;
  JournalAudio journalAudio{journal};
  JournalVibration vibration{journal};
  scripting::BoxArea* area = nullptr;
  GameObject* saw = nullptr;
  GameObject* brush = nullptr;
  GameObject* hammer = nullptr;
};

}  // namespace level_objects_test
