/*
 * Checks boxes, rectangles and layer masks, with most cases sitting right on an edge. The two
 * shapes differ there: touching faces count as contact for a box, while a rectangle leaves out its
 * maximum edges. Layer names are state shared by the whole program, so their tests run in a
 * fixture that restores them.
 */
#include <gtest/gtest.h>

#include "engine/math/bounds.h"
#include "engine/math/layer_mask.h"
#include "engine/math/rect.h"

namespace engine {
namespace {

TEST(Bounds, ContainsEncapsulateExpandIntersect) {
  // The second argument is the full size, so each side lies half of it from the centre: 1 - 1 = 0
  // to 1 + 1 = 2 on x.
  Bounds b({1, 2, 3}, {2, 4, 6});
  EXPECT_EQ(Vector3(1, 2, 3), b.extents);
  EXPECT_EQ(Vector3(0, 0, 0), b.min());
  EXPECT_EQ(Vector3(2, 4, 6), b.max());
  EXPECT_TRUE(b.Contains({2, 4, 6}));  // faces belong to the box
  EXPECT_FALSE(b.Contains({2.01f, 4, 6}));
  // Each axis is clamped by itself: 5 becomes 2, 1 is already inside, and 9 becomes 6.
  EXPECT_EQ(Vector3(2, 1, 6), b.ClosestPoint({5, 1, 9}));
  EXPECT_EQ(Vector3(1, 1, 1), b.ClosestPoint({1, 1, 1}));

  b.Encapsulate(Vector3(-2, 1, 1));
  EXPECT_EQ(Vector3(-2, 0, 0), b.min());
  b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
  EXPECT_EQ(Vector3(2, 10.5f, 6), b.max());
  b.Expand(2);
  // Expanding by 2 adds to the full size, so each side moves out by 1. On z the merged box had
  // already reached -0.5, which gives -1.5.
  EXPECT_EQ(Vector3(-3, -1, -1.5f), b.min());

  Bounds c;
  c.SetMinMax({3, 0, 0}, {4, 1, 1});
  // A width of 6 ends at x = 3, just where c begins; a width of 5.9 ends at 2.95 and misses.
  EXPECT_TRUE(Bounds({0, 0, 0}, {6, 2, 2}).Intersects(c));  // touching faces
  EXPECT_FALSE(Bounds({0, 0, 0}, {5.9f, 2, 2}).Intersects(c));
}

TEST(Rect, EdgesContainsAndOverlaps) {
  Rect r(1, 2, 4, 6);
  EXPECT_EQ(5.0f, r.xMax());
  EXPECT_EQ(8.0f, r.yMax());
  EXPECT_EQ(Vector2(3, 5), r.center());
  EXPECT_EQ(r, Rect::MinMaxRect(1, 2, 5, 8));
  EXPECT_TRUE(r.Contains({1, 2}));
  EXPECT_FALSE(r.Contains({5, 3}));  // max edges excluded
  EXPECT_FALSE(r.Contains({3, 8}));
  EXPECT_TRUE(r.Overlaps(Rect(4, 7, 3, 3)));
  EXPECT_FALSE(r.Overlaps(Rect(5, 2, 3, 3)));  // edges touching
  // With its negative sizes turned round this covers 4 to 7 by 7 to 10, which overlaps r only when
  // inverses are allowed.
  Rect inverted(7, 10, -3, -3);
  EXPECT_FALSE(r.Overlaps(inverted));
  EXPECT_TRUE(r.Overlaps(inverted, true));
  // Moving the left edge keeps the right one in place, so the width grows from 4 to 5.
  r.SetXMin(0);
  EXPECT_EQ(5.0f, r.xMax());
  EXPECT_EQ(Vector2(0.5f, 0.5f), Rect::PointToNormalized(Rect(0, 0, 4, 2), {2, 1}));
}

class LayerMaskTest : public ::testing::Test {
 protected:
  // Names set by one test would otherwise still be there for the next.
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, NamesMasksAndBadIndices) {
  EXPECT_EQ(0, LayerMask::NameToLayer("Default"));
  EXPECT_EQ(2, LayerMask::NameToLayer("Ignore Raycast"));
  EXPECT_EQ(5, LayerMask::NameToLayer("UI"));
  EXPECT_EQ(-1, LayerMask::NameToLayer("Nope"));
  EXPECT_EQ(-1, LayerMask::NameToLayer(""));  // unnamed slots do not match an empty name
  EXPECT_EQ("Water", LayerMask::LayerToName(4));
  EXPECT_EQ("", LayerMask::LayerToName(3));
  EXPECT_EQ("", LayerMask::LayerToName(32));

  EXPECT_TRUE(LayerMask::SetLayerName(31, "Cards"));
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Bad"));
  EXPECT_FALSE(LayerMask::SetLayerName(-1, "Bad"));
  int mask = LayerMask::GetMask({"UI", "Cards", "Unknown"});
  // The unknown name adds no bit. The shift is unsigned because layer 31 lands on the sign bit of
  // an int.
  EXPECT_EQ(static_cast<int>((1u << 5) | (1u << 31)), mask);
  LayerMask m = mask;
  EXPECT_TRUE(m.Contains(31));
  EXPECT_TRUE(m.Contains(5));
  EXPECT_FALSE(m.Contains(0));
  // Shifting by 32 or by a negative count is undefined in C++, so such indices have to be answered
  // without a shift.
  EXPECT_FALSE(m.Contains(32));
  EXPECT_FALSE(m.Contains(-1));

  LayerMask::ResetLayerNames();
  EXPECT_EQ(-1, LayerMask::NameToLayer("Cards"));
}

}  // namespace
}  // namespace engine
