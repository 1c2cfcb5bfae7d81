#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/math/vector2.h"

namespace engine {
class Camera;
}

namespace engine::testing {

// Scripted fingers for tests: Down, Move and Up at screen points on chosen frames (frame numbers as
// Time::frameCount() counts them; 0 means the next frame). Install() makes it the input source.
class Fingers : public IInputSource {
 public:
  static std::shared_ptr<Fingers> Install();

  // Without an over-interface flag (nullopt) the interface hit test decides, as for a device finger.
  Fingers& Down(int finger, const Vector2& position, int frame = 0,
                std::optional<bool> overInterface = false);
  Fingers& Move(int finger, const Vector2& position, int frame = 0);
  Fingers& Up(int finger, int frame = 0);
  Fingers& UpAt(int finger, const Vector2& position, int frame = 0);

  void Poll(double time, std::vector<InputEvent>& out) override;
  bool finished() const override { return events_.empty(); }

 private:
  struct Timed {
    int frame;
    InputEvent event;
  };
  Fingers& Add(int frame, InputEvent e);
  std::vector<Timed> events_;
};

// An orthographic camera tagged "MainCamera" at (0, 0, -10), size 5, looking along +z.
Camera* CreateMainCamera();

}  // namespace engine::testing
