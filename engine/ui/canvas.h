#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of an interface tree. A root canvas in a screen-space mode spans the screen: its
// rectangle is kept at the screen size divided by the scale factor, scaled by it and centred, so
// that world coordinates under it are screen pixels.
class Canvas : public Behaviour {
 public:
  RenderMode renderMode() const { return renderModeField; }
  void SetRenderMode(RenderMode m) { renderModeField = m; }
  // Own order when this is a root canvas or overrides sorting, else the parent canvas's.
  int sortingOrder() const;
  void SetSortingOrder(int order) { sortingOrderField = order; }
  bool overrideSorting() const { return overrideSortingField; }
  void SetOverrideSorting(bool o) { overrideSortingField = o; }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // From the root canvas's CanvasScaler; 1 without one.
  float scaleFactor() const;
  float referencePixelsPerUnit() const;
  RectTransform* rectTransform() const;

  // Lays out every root screen-space canvas over the current screen.
  static void ForceUpdateCanvases();
  void UpdateRootRect();

  // Content fields.
  RenderMode renderModeField = RenderMode::ScreenSpaceOverlay;  // "renderMode"
  int sortingOrderField = 0;                                    // "sortingOrder"
  bool overrideSortingField = false;                            // "overrideSorting"
  float planeDistance = 100.f;
  bool pixelPerfect = false;

  void OnEnable() override;
};

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// How big interface units are on the screen.
class CanvasScaler : public Behaviour {
 public:
  // ScaleWithScreenSize: 2 ^ lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight) in the
  // match mode; Expand and Shrink take the smaller and larger ratio. ConstantPixelSize: the field.
  float scaleFactor() const;
  void SetScaleFactor(float f) { scaleFactorField = f; }
  const Vector2& referenceResolutionValue() const { return referenceResolution; }
  void SetReferenceResolution(const Vector2& r) { referenceResolution = r; }
  float matchWidthOrHeightValue() const { return matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m) { matchWidthOrHeight = m; }

  // Content fields.
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  Vector2 referenceResolution{800.f, 600.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.f;
  float scaleFactorField = 1.f;  // "scaleFactor", for ConstantPixelSize
  float referencePixelsPerUnit = 100.f;
};

// Opacity and interaction switches over a subtree. Groups multiply down the hierarchy until one
// that ignores its parents.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined values of the enabled groups on the object and its parents.
  static float EffectiveAlpha(const GameObject* go);
  static bool AllowsInteraction(const GameObject* go);
  static bool AllowsRaycasts(const GameObject* go);
};

// Lets the pointer reach the graphics of the canvas on its object.
class GraphicRaycaster : public Behaviour {
 public:
  bool ignoreReversedGraphics = true;
  Canvas* canvas() const;

  // The raycasters enabled and active now, in the order they became so; the hit test walks these
  // instead of the scene.
  static const std::vector<Ref<GraphicRaycaster>>& Enabled();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
