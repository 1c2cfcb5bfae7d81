#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/selectable_object.h"
#include "engine/math/vector3.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {

// Level objects that react to presses and selection: pickable objects, scripted fingers, and a
// near-equality of points that names the case.
class ReactionsTest : public mechanics_test::ObjectsTest {
 protected:
  static engine::SelectableObject* Sel(engine::GameObject* go) {
    return go->GetComponent<engine::SelectableObject>();
  }
  static void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, const std::string& what = "",
                         float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
  }
};

}  // namespace level_objects_test
