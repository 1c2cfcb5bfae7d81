#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;
class RectTransform;

// Something an interface draws in its rectangle: a colour, and whether the pointer can hit it.
class Graphic : public Behaviour {
 public:
  const Color& color() const { return colorField; }
  void SetColor(const Color& c) { colorField = c; }
  bool raycastTarget() const { return raycastTargetField; }
  void SetRaycastTarget(bool r) { raycastTargetField = r; }
  Material* material() const { return materialField.get(); }
  void SetMaterial(std::shared_ptr<Material> m);

  RectTransform* rectTransform() const;
  // The nearest enabled canvas on the object or above it.
  Canvas* canvas() const;
  // Does the screen point fall in the rectangle (screen-space canvases)?
  bool ContainsScreenPoint(const Vector2& screenPoint) const;
  // Fades the alpha at once (headless: no animation); duration is ignored.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // Content fields.
  Color colorField = Color::white();  // "color"
  bool raycastTargetField = true;     // "raycastTarget"
  AssetRef<Material> materialField;   // "material"
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A sprite in a rectangle, optionally filled part-way.
class Image : public Graphic {
 public:
  Sprite* sprite() const { return spriteField.get(); }
  void SetSprite(std::shared_ptr<Sprite> s);
  // Always within 0..1: writes outside are clamped.
  float fillAmount() const { return Mathf::Clamp01(fillAmountField); }
  void SetFillAmount(float f);
  ImageType type() const { return typeField; }
  void SetType(ImageType t) { typeField = t; }
  FillMethod fillMethod() const { return fillMethodField; }
  void SetFillMethod(FillMethod m) { fillMethodField = m; }
  bool preserveAspect() const { return preserveAspectField; }
  void SetPreserveAspect(bool p) { preserveAspectField = p; }
  // Sizes the rectangle to the sprite's pixels at the canvas's reference pixels per unit.
  void SetNativeSize();

  // Content fields.
  AssetRef<Sprite> spriteField;  // "sprite"
  ImageType typeField = ImageType::Simple;
  FillMethod fillMethodField = FillMethod::Radial360;
  float fillAmountField = 1.f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspectField = false;
  float pixelsPerUnitMultiplier = 1.f;
};

// A texture in a rectangle.
class RawImage : public Graphic {
 public:
  AssetRef<Texture> texture;
  Rect uvRect{0.f, 0.f, 1.f, 1.f};
};

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text. Rich-text and inline sprite tags ("<sprite=0>") are kept in the string as written.
class Text : public Graphic {
 public:
  const std::string& text() const { return textField; }
  void SetText(const std::string& t) { textField = t; }
  int fontSize() const { return fontSizeField; }
  void SetFontSize(int s) { fontSizeField = s; }
  TextAnchor alignment() const { return alignmentField; }
  void SetAlignment(TextAnchor a) { alignmentField = a; }

  // Content fields.
  std::string textField;  // "text"
  int fontSizeField = 14;
  TextAnchor alignmentField = TextAnchor::UpperLeft;
  std::string font;
  bool richText = true;
  float lineSpacing = 1.f;
};

}  // namespace engine
