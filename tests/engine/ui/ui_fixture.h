#pragma once

#include <string>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"

namespace engine {

// A 1080 x 1920 screen with one screen-space canvas that catches the pointer.
class UiTest : public testing::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetResolution(1080, 1920);
    canvasGo = GameObject::CreateUI("Canvas");
    canvas = canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<GraphicRaycaster>();
  }

  // A child rectangle of `size` centred at `center` (screen pixels; the canvas spans the screen).
  template <typename T>
  T* Add(const std::string& name, Vector2 center, Vector2 size, GameObject* parent = nullptr) {
    auto* go = GameObject::CreateUI(name);
    go->transform()->SetParent((parent ? parent : canvasGo)->transform(), false);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(center - Vector2(540, 960));
    return go->AddComponent<T>();
  }

  GameObject* canvasGo = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace engine
