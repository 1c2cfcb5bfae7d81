#include "find_sort_match/drags/lock_axis_drags.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "tests/mechanics/drag/drag_fixture.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using find_sort_match::DragLockAxisNoTarget;
using find_sort_match::DragLockAxisWithRepeatMaterial;
using mechanics::Orientation;

// ---- DragLockAxisNoTarget

class DragLockAxisNoTargetTest : public mechanics_test::DragTest {};

TEST_F(DragLockAxisNoTargetTest, TheOrientationLocksOneAxisAndTheSoundsSwapAtEachEndOfTheDrag) {
  struct Case {
    int orientation;
    bool lockX, lockY;
  };
  const std::vector<Case> cases = {{0, true, false}, {1, false, true}, {7, false, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    root->SetActive(false);  // each case's steps initialise with their fields set
    GameObject* item = Item("Item" + std::to_string(n), {3.f * n - 3.f, -2.f, 0.f});
    auto* step = DragStep<DragLockAxisNoTarget>("Slide" + std::to_string(n++), item);
    step->orientation = static_cast<Orientation>(c.orientation);
    step->startDragSound = "slide";
    step->endDragSound = "stop";
    Wake();
    Step();
    auto* d = item->GetComponent<mechanics::Draggable>();
    EXPECT_EQ(d->LockX, c.lockX);
    EXPECT_EQ(d->LockY, c.lockY);
    engine::CancellationTokenSource source;
    engine::Task<> run = step->Execute(source.Token());
    audio.calls.clear();
    const Vector3 at = item->transform()->position();
    Drag({at.x, at.y}, {at.x + 0.5f, at.y + 0.5f});
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop stop", "play slide", "stop slide", "play stop"}));
    // Never done by itself: only the token ends it.
    Step(10);
    EXPECT_FALSE(run.IsCompleted());
    source.Cancel();
    Step();
    EXPECT_TRUE(run.IsCompleted());
  }
}

// ---- DragLockAxisWithRepeatMaterial

// A blind over the whole view: its renderer's shared material holds a texture of `pixels` width.
// The screen is made square (1000 x 1000) with the camera's size 5, so the view is 10 units wide
// and k = 10 / (pixels / 100): 1000 pixels give k = 1, 2500 pixels k = 0.4.
class RepeatMaterialTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    engine::Screen::SetResolution(1000, 1000);
  }
  DragLockAxisWithRepeatMaterial* Build(int pixels, bool horizontal = true, bool lerp = false,
                                        const std::string& name = "Blind") {
    GameObject* blind = Pickable(name, {0.f, 0.f, 0.f});
    blind->GetComponent<engine::BoxCollider2D>()->SetSize({20.f, 20.f});
    auto* look = blind->AddComponent<engine::SpriteRenderer>();
    material = engine::Material::Create();
    if (pixels >= 0) material->SetMainTexture(engine::Texture::Describe("textures/stripes", pixels, 100));
    material->SetMainTextureOffset({0.25f, 0.f});
    look->SetSharedMaterial(material);
    auto* step = Add<DragLockAxisWithRepeatMaterial>("Scroll " + name);
    step->selectable = blind->GetComponent<engine::SelectableObject>();
    step->rendererMaterial = look;
    step->isHorizontal = horizontal;
    step->isLerp = lerp;
    return step;
  }
  Vector2 Offset() const { return material->mainTextureOffset(); }
  // Down at `from`, moved to `to`, held there (no release).
  void Hold(const Vector3& from, const Vector3& to) {
    fingers->Down(0, ScreenOf(from));
    Step();
    fingers->Move(0, ScreenOf(to));
    Step();
  }
  void Lift() {
    fingers->Up(0);
    Step();
  }
  // Ends a case: a run still waiting is cancelled, and the step and its blind go.
  void EndCase(DragLockAxisWithRepeatMaterial* step, engine::Task<>& run) {
    if (!run.IsCompleted()) {
      cancel.Cancel();
      Step();
      EXPECT_TRUE(run.IsCanceled());
      cancel = engine::CancellationTokenSource();
    }
    engine::Object::Destroy(step->gameObject());
    engine::Object::Destroy(step->selectable->gameObject());
    Step();
  }

  std::shared_ptr<engine::Material> material;
};

TEST_F(RepeatMaterialTest, TheMetricsFollowTheCameraTheScreenAndTheTexture) {
  DragLockAxisWithRepeatMaterial* step = Build(2500);
  Wake();
  engine::Task<> run = Run(step);
  EXPECT_TRUE(step->MetricsReady());
  EXPECT_FLOAT_EQ(step->cameraSize, 5.f);
  EXPECT_FLOAT_EQ(step->screenRatio, 1.f);
  EXPECT_FLOAT_EQ(step->screenUnitWidth, 10.f);
  EXPECT_FLOAT_EQ(step->textureUnitWidth, 25.f);
  EXPECT_FLOAT_EQ(step->k, 0.4f);
  EXPECT_FLOAT_EQ(step->halfScreenUnitWidth, 5.f);
  // Any press takes the press values, held or not.
  fingers->Down(0, ScreenOf({1.f, 2.f, 0.f}));
  Step();
  EXPECT_NEAR(step->startPos.x, 1.f, 1e-4f);
  EXPECT_NEAR(step->startPos.y, 2.f, 1e-4f);
  EXPECT_EQ(step->currentOffset, Vector2(0.25f, 0.f));
  EXPECT_NEAR(step->tempStartPos, 6.f, 1e-4f);
  EXPECT_NEAR(step->tempStartTexturePos, 0.6f, 1e-4f);
  Lift();
}

TEST_F(RepeatMaterialTest, TheOffsetFollowsTheFingerAlongItsAxis) {
  struct Case {
    const char* name;
    int pixels;
    bool horizontal, lerp;
    Vector3 from, to;
    Vector2 offset;
  };
  // From the press offset (0.25, 0): one view width right moves x by -k; half a view height up
  // moves y by -k / 2; with lerp, t = k clamped to [0, 1].
  const std::vector<Case> cases = {
      {"one width right, k 1", 1000, true, false, {-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, {-0.75f, 0.f}},
      {"one width right, k 0.4", 2500, true, false, {-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, {-0.15f, 0.f}},
      {"lerp, k 0.4: 40 % of the way", 2500, true, true, {-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, {0.09f, 0.f}},
      {"lerp, k 2: all the way", 500, true, true, {-2.f, 0.f, 0.f}, {0.5f, 0.f, 0.f}, {-0.25f, 0.f}},
      {"half a height up, vertical", 1000, false, false, {0.f, -2.f, 0.f}, {3.f, 3.f, 0.f}, {0.25f, -0.5f}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->SetActive(false);  // each case's step initialises with its fields set
    DragLockAxisWithRepeatMaterial* step =
        Build(c.pixels, c.horizontal, c.lerp, "Blind" + std::to_string(n++));
    Wake();
    engine::Task<> run = Run(step);
    Hold(c.from, c.to);
    EXPECT_NEAR(Offset().x, c.offset.x, 1e-4f);
    EXPECT_NEAR(Offset().y, c.offset.y, 1e-4f);
    Lift();
    EXPECT_FALSE(step->selectable->isSelected());
    EndCase(step, run);
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(RepeatMaterialTest, OnlyAReleaseAtOrJustAboveAWholeRepeatCompletesAndResetsTheOffset) {
  struct Case {
    float offset;
    bool completes;
  };
  const std::vector<Case> cases = {
      {2.06f, true}, {-0.93f, true}, {1.07f, true}, {2.08f, false}, {1.96f, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    root->SetActive(false);
    DragLockAxisWithRepeatMaterial* step = Build(1000, true, false, "Blind" + std::to_string(n++));
    Wake();
    engine::Task<> run = Run(step);
    // A drag of 0.1 units (k 1: 0.01 repeats) from where the test put the offset.
    material->SetMainTextureOffset({c.offset + 0.01f, 0.5f});
    Hold({0.f, 0.f, 0.f}, {0.1f, 0.f, 0.f});
    EXPECT_NEAR(Offset().x, c.offset, 1e-4f);
    Lift();
    Step();
    EXPECT_EQ(step->complete, c.completes);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes);
    if (c.completes) {
      EXPECT_EQ(Offset(), Vector2(0.f, 0.f));
      EXPECT_FALSE(step->selectable->enabled());
      // Done: no longer listening, even with the selectable back on.
      step->selectable->SetEnabled(true);
      Hold({0.f, 0.f, 0.f}, {3.f, 0.f, 0.f});
      EXPECT_EQ(Offset(), Vector2(0.f, 0.f));
      Lift();
      // A second run ends at once: the flag is kept.
      engine::Task<> again = Run(step);
      Step();
      EXPECT_TRUE(again.IsCompletedSuccessfully());
    } else {
      EXPECT_NEAR(Offset().x, c.offset, 1e-4f);  // left where it was
    }
    EndCase(step, run);
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(RepeatMaterialTest, FingersBeforeTheFirstRunAreIgnored) {
  DragLockAxisWithRepeatMaterial* step = Build(1000);
  Wake();
  Step();
  EXPECT_FALSE(step->MetricsReady());
  // Dragged and let go at a whole repeat before the run: nothing written, nothing completed.
  material->SetMainTextureOffset({1.f, 0.f});
  Hold({-1.f, 0.f, 0.f}, {2.f, 0.f, 0.f});
  EXPECT_EQ(Offset(), Vector2(1.f, 0.f));
  EXPECT_TRUE(std::isfinite(step->tempStartTexturePos));
  Lift();
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_FALSE(step->complete);
  // The run then scrolls as usual.
  engine::Task<> run = Run(step);
  Hold({-1.f, 0.f, 0.f}, {1.5f, 0.f, 0.f});
  EXPECT_NEAR(Offset().x, 0.75f, 1e-4f);
  Lift();
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(RepeatMaterialTest, AMaterialWithoutATextureWidthIsOneErrorAndNoOffset) {
  for (int pixels : {-1, 0}) {
    SCOPED_TRACE(pixels);
    log->Clear();
    root->SetActive(false);
    DragLockAxisWithRepeatMaterial* step = Build(pixels, true, false, "Blind" + std::to_string(pixels + 2));
    Wake();
    engine::Task<> run = Run(step);
    EXPECT_FALSE(step->MetricsReady());
    Hold({-1.f, 0.f, 0.f}, {2.f, 0.f, 0.f});
    Lift();
    Hold({-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f});
    Lift();
    EXPECT_EQ(Offset(), Vector2(0.25f, 0.f));
    EXPECT_TRUE(std::isfinite(step->k));
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains("DragLockAxisWithRepeatMaterial on \"Scroll Blind"));
    EndCase(step, run);
  }
}

TEST_F(RepeatMaterialTest, DestroyedMidScrollItPutsTheSharedOffsetBack) {
  DragLockAxisWithRepeatMaterial* step = Build(1000);
  Wake();
  engine::Task<> run = Run(step);
  Hold({-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f});
  EXPECT_NEAR(Offset().x, 0.05f, 1e-4f);
  // The level goes away with the blind half scrolled; the material outlives it.
  engine::Object::Destroy(step->gameObject());
  engine::Object::Destroy(step->selectable->gameObject());
  Step();
  EXPECT_EQ(Offset(), Vector2(0.25f, 0.f));
  Lift();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(Offset(), Vector2(0.25f, 0.f));
}

TEST_F(RepeatMaterialTest, DestroyedAfterCompletingItAlsoPutsTheAuthoredOffsetBack) {
  DragLockAxisWithRepeatMaterial* step = Build(1000);
  Wake();
  engine::Task<> run = Run(step);
  Hold({-1.f, 0.f, 0.f}, {1.4f, 0.f, 0.f});  // 0.01
  Lift();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Offset(), Vector2(0.f, 0.f));
  engine::Object::Destroy(step->gameObject());
  Step();
  EXPECT_EQ(Offset(), Vector2(0.25f, 0.f));
}

}  // namespace
}  // namespace find_sort_match_test
