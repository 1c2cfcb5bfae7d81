#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"

namespace engine {

// A polyline of points with widths and colours from its start to its end.
class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions.size()); }
  // Growing adds points at the origin; shrinking drops the last ones.
  void SetPositionCount(int count);
  // An index outside 0..positionCount-1 logs an error and changes nothing (reads give zero).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }
  const std::vector<Vector3>& GetPositions() const { return positions; }

  float startWidth() const { return startWidthField; }
  void SetStartWidth(float w) { startWidthField = w; }
  float endWidth() const { return endWidthField; }
  void SetEndWidth(float w) { endWidthField = w; }
  const Color& startColor() const { return startColorField; }
  void SetStartColor(const Color& c) { startColorField = c; }
  const Color& endColor() const { return endColorField; }
  void SetEndColor(const Color& c) { endColorField = c; }
  bool loop() const { return loopField; }
  void SetLoop(bool l) { loopField = l; }
  bool useWorldSpace() const { return useWorldSpaceField; }
  void SetUseWorldSpace(bool w) { useWorldSpaceField = w; }

  // The box around the points (world points taken as they are when useWorldSpace), grown by half
  // the widest width.
  Bounds bounds() const override;
  Bounds localBounds() const override;

  // Content fields.
  std::vector<Vector3> positions;
  float startWidthField = 1.f;
  float endWidthField = 1.f;
  float widthMultiplier = 1.f;
  Color startColorField = Color::white();
  Color endColorField = Color::white();
  bool loopField = false;
  bool useWorldSpaceField = true;
  int numCapVertices = 0;
  int numCornerVertices = 0;

 private:
  Bounds PointBox() const;
};

// A line that follows its object: while emitting, the object's world position is added each frame
// (once it has moved at least minVertexDistance), and points older than `time` seconds fall off.
class TrailRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;
  std::vector<Vector3> GetPositions() const;
  // Drops every point.
  void Clear() { points_.clear(); }
  void AddPosition(const Vector3& p);

  bool emitting() const { return emittingField; }
  void SetEmitting(bool e) { emittingField = e; }
  float time() const { return timeField; }
  void SetTime(float t) { timeField = t; }

  Bounds bounds() const override;

  // The animation phase calls it each frame.
  void Advance(float deltaTime);

  // Content fields.
  float timeField = 5.f;
  bool emittingField = true;
  float minVertexDistance = 0.1f;
  float startWidth = 1.f;
  float endWidth = 1.f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool autodestruct = false;

  TrailRenderer();
  ~TrailRenderer() override;

 private:
  struct Point {
    Vector3 position;
    double age;
  };
  std::vector<Point> points_;
  Vector3 lastEmitted_;
  bool hasEmitted_ = false;
  int trailSlot_ = -1;  // index in the trails' walk
  friend struct TrailSlots;
};

}  // namespace engine
