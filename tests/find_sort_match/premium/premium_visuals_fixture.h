#pragma once

#include <string>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace find_sort_match_test {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Task;
using engine::Vector2;
using engine::Vector3;

// The premium pieces under test: the tap fixture's fingers, audio and areas (the main camera looks
// at the origin, size 5), with sprites and 3D boxes at world points.
class PremiumTest : public mechanics_test::TapTest {
 public:
  // Public, for tables of cases whose builders take the fixture.
  using mechanics_test::TapTest::Node;
  using mechanics_test::TapTest::Run;

  SpriteRenderer* SpriteAt(const std::string& name, const Vector3& at = {}, GameObject* parent = nullptr) {
    GameObject* go = Node(name, parent);
    go->transform()->SetPosition(at);
    return go->AddComponent<SpriteRenderer>();
  }

  // A sprite with a 3D box collider of the given size (depth 1), as the selection ray meets it.
  SpriteRenderer* BoxSprite(const std::string& name, const Vector3& at, const Vector2& size) {
    SpriteRenderer* r = SpriteAt(name, at);
    r->gameObject()->AddComponent<engine::BoxCollider>()->size = {size.x, size.y, 1.f};
    return r;
  }

  // The frames a tween of `seconds` takes, rounded up, plus one to be sure it has written its end.
  static int FramesFor(float seconds) { return static_cast<int>(seconds * 60.f + 0.999f) + 1; }
};

}  // namespace find_sort_match_test
