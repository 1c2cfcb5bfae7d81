#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/render/renderer.h"

namespace engine {

// A text drawn in the world (not on a canvas), sorted with the sprites around it. Headless there
// are no glyphs: its box is `size` around the object, which content sets.
class TextMesh : public Renderer {
 public:
  const std::string& text() const { return textField; }
  void SetText(const std::string& t) { textField = t; }
  const Color& color() const { return colorField; }
  void SetColor(const Color& c) { colorField = c; }

  Bounds localBounds() const override;

  // Content fields.
  std::string textField;  // "text"
  Color colorField = Color::white();
  float fontSize = 36.f;
  Vector2 size{1.f, 1.f};
};

}  // namespace engine
