#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/testing/temp_data_dir.h"

namespace engine {
class Camera;
}

namespace engine::testing {

// A fresh world for each test: every process-wide facility reset, a fixed 1/60 s frame,
// a seeded random generator, a capture of every log line and a temporary data folder.
class WorldTest : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.f / 60.f;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs n frames of 1/60 s.
  void Step(int frames = 1);
  // Steps until the predicate holds (checked before each frame); false if it never did.
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 600);

  std::shared_ptr<CaptureLogSink> log;
  // Every test writes its preferences and saves below a fresh temporary folder.
  std::unique_ptr<TempDataDir> dataDir;
  // The orthographic main camera at z = -10 that every test scene starts with.
  Camera* mainCamera = nullptr;
};

// Resets every facility; the fixture calls it, other harnesses may too.
void ResetWorld();

}  // namespace engine::testing
