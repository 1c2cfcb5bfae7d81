#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/assets.h"
#include "engine/events/scene_event.h"
#include "engine/math/vector3.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace content_test {

using engine::AssetRef;
using engine::Behaviour;
using engine::GameObject;
using engine::Ref;

// A component with one field of each kind content sets.
class Probe : public Behaviour {
 public:
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  void Awake() override { ++awakes; }

  int count = 0;
  float speed = 0.f;
  std::string label;
  engine::Vector3 offset;
  std::vector<int> numbers;
  Ref<GameObject> target;
  Ref<Probe> other;
  std::vector<Ref<Behaviour>> steps;
  engine::SceneEvent onDone;
  engine::SceneEventOf<int> onScore;
  AssetRef<engine::TextAsset> note;
  AssetRef<engine::Sprite> icon;

  void SetLabel(std::string s) { label = std::move(s); }
  void Add(int n) { count += n; }

  static inline int alive = 0;
  static inline int awakes = 0;
};

// Writes its lifecycle calls to a shared log, for ordering checks.
class LifeProbe : public Behaviour {
 public:
  void Awake() override { Log().push_back("Awake " + name()); }
  void OnEnable() override { Log().push_back("OnEnable " + name()); }
  void Start() override { Log().push_back("Start " + name()); }
  void OnDestroy() override { Log().push_back("OnDestroy " + name()); }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
};

// A data asset and a plain record.
class LevelData : public engine::Asset {
 public:
  int level = 0;
  std::vector<std::string> names;
  AssetRef<engine::Sprite> icon;
};

struct Reward {
  int coins = 0;
  std::string item;
};

// A world with its own content folder in a fresh temporary directory.
class ContentTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Write(const std::string& relative, const std::string& text);
  // A PNG header of the given size (all stb needs to tell the size).
  void WritePng(const std::string& relative, int width, int height);

  std::filesystem::path dir;
};

}  // namespace content_test
