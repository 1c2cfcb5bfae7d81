// Content names the premium presentation, touch and gesture pieces and the skin-care steps by their
// type and field names; the shipped levels load some of them, this keeps the rest of the names in
// step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace find_sort_match_test {
namespace {

// Looks up each type by its short name, as content does, then checks the full name, the base, and
// the listed fields and methods. It catches a rename or a lost registration; a field that is
// registered but not listed here goes unnoticed.
TEST(PremiumVisualsRegistration, TypesCarryTheirContentFieldsAndBindableSetters) {
  struct Expect {
    const char* type;
    // Any ancestor will do, not just the direct base: the swipe steps derive from BaseSwipeStep
    // and are still listed as VisualAction.
    const char* base;
    std::vector<const char*> fields;
    // Setters that must be found by name. Empty for the types where none is asked for.
    std::vector<const char*> methods;
  };
  const Expect expected[] = {
      {"MoveGameObjectByTween",
       "VisualAction",
       {"moveObject", "targetPos", "duration", "ease", "vibrateOnMove", "completeAfterMove", "moveSFX"},
       {"SetMoveObject", "SetDuration"}},
      {"PlayParticle", "VisualAction", {"particle"}, {}},
      {"RippingEffect", "VisualAction", {"go", "target", "duration", "spriteRenderer"}, {}},
      {"ScaleByTween", "VisualAction", {"go", "targetScale", "duration"}, {}},
      {"SetOrderLayer", "VisualAction", {"spriteRenderers", "targetOrder"}, {"SetTargetOrder"}},
      {"ChangeSpriteAfterComplete", "Behaviour", {"action", "spriteRenderer", "sprite"}, {}},
      {"FadeAfterComplete", "Behaviour", {"action", "spriteRenderer", "duration", "endValue"}, {}},
      {"SetVisibleAfterFinish", "Behaviour", {"action", "spriteRenderer"}, {}},
      {"TurnOffSpriteRenderer", "Behaviour", {"spriteRenderer", "gos"}, {}},
      {"IsChangeVisibilityByActiveSprite", "VisualCondition", {"spriteRenderers", "targetActive"}, {}},
      {"ChangeOrderLayer", "Behaviour", {"targetOrder"}, {}},
      {"ChangeStateAfterSelect", "Behaviour", {"selectable", "go"}, {}},
      {"FingerDownToChangeState", "VisualAction", {"targetArea"}, {}},
      {"TapToEnableSpriteRenderer", "Behaviour", {"spriteRenderer", "enable"}, {}},
      {"HoldToFade",
       "VisualAction",
       {"interactor", "interactTarget", "spriteRenderer", "fadeSpeed", "fadeTarget", "soundFX"},
       {}},
      {"TweenRotate", "VisualAction", {"target", "duration", "rotationAxis", "ease"}, {}},
      {"BackToStartPos", "Behaviour", {"startPos", "selectable"}, {}},
      {"SwipeDetect", "VisualAction", {"selectable"}, {}},
      {"SwipeForVerticalRotate",
       "VisualAction",
       {"rotateObject", "moveObject", "selectable", "minRotationClamp", "maxRotationClamp", "minPosYClamp",
        "maxPosYClamp", "swipeSound"},
       {}},
      {"SwipeToMove", "VisualAction", {"targetPos", "gos", "selectable"}, {}},
      {"SwipeToRotate",
       "VisualAction",
       {"rotatePanel", "frontPanels", "selectable", "minRotationClamp", "maxRotationClamp"},
       {}},
      {"SwipeToScale",
       "VisualAction",
       {"scaleObject", "scaleTarget", "selectable", "minClamp", "maxClamp", "magnitude", "isReverse",
        "verticalSwipe", "dropSound", "swipeSound"},
       {}},
      {"PanToScale", "VisualAction", {"scaleObject", "scaleTarget", "selectable", "completeAction"}, {}},
  };
  for (const Expect& e : expected) {
    // Puts the row's type name into each failure message below, which would otherwise look alike
    // for all rows.
    SCOPED_TRACE(e.type);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(e.type);
    // The lines below read through the pointer, so a missing type ends the whole test and the
    // later rows are not tried.
    ASSERT_NE(type, nullptr);
    // Shows that the short name leads to the type in this namespace: "PlayParticle" must give
    // "find_sort_match::PlayParticle", not a namesake from elsewhere.
    EXPECT_EQ(type->fullName(), std::string("find_sort_match::") + e.type);
    // Being found is not enough, as loading content also has to make an instance.
    EXPECT_TRUE(type->CanCreate());
    const engine::TypeInfo* base = engine::TypeRegistry::Find(e.base);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(type->IsA(*base));
    // These are EXPECT checks, so one run lists all the missing names of a type.
    for (const char* field : e.fields) EXPECT_NE(type->FindField(field), nullptr) << field;
    for (const char* method : e.methods) EXPECT_NE(type->FindMethod(method), nullptr) << method;
  }
  // The skin-care levels' "correct" step is the script's own: one type serves under that name.
  const engine::TypeInfo* correct = engine::TypeRegistry::Find("ShowCorrectIcon");
  ASSERT_NE(correct, nullptr);
  // Here the expected namespace is scripting, unlike the rows above; a type of this name in
  // find_sort_match answering the lookup would fail the test.
  EXPECT_EQ(correct->fullName(), "scripting::ShowCorrectIcon");
}

}  // namespace
}  // namespace find_sort_match_test
