#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

// Base of everything drawn in the world: an enabled switch of its own (a renderer is not a
// behaviour), a sorting layer and order, a material, and a world-space box.
class Renderer : public Component {
 public:
  bool enabled() const { return enabledField; }
  void SetEnabled(bool e) { enabledField = e; }
  // Enabled on an object active in the hierarchy.
  bool isVisible() const;

  int sortingLayerID() const;
  // An unknown id is stored as given and reads back, its name being "".
  void SetSortingLayerID(int id);
  std::string sortingLayerName() const;
  // An unknown name logs a warning and puts the renderer on "Default".
  void SetSortingLayerName(const std::string& name);
  int sortingOrder() const { return sortingOrderField; }
  void SetSortingOrder(int order) { sortingOrderField = order; }

  // The renderer's own copy of its material, made on first use (so changes touch this renderer
  // only); it becomes the renderer's material.
  Material* material();
  void SetMaterial(std::shared_ptr<Material> m);
  // The material as assigned, shared with other renderers (the copy once material() made one).
  Material* sharedMaterial() const { return materialField.get(); }
  void SetSharedMaterial(std::shared_ptr<Material> m);

  // The world-space box around what is drawn.
  virtual Bounds bounds() const;
  // The box in the object's local space.
  virtual Bounds localBounds() const { return Bounds(); }

  // Content fields ("enabled", "sortingLayerName", "sortingLayerID", "sortingOrder", "material").
  bool enabledField = true;
  std::string sortingLayerNameField;  // resolved to an id on first use
  int sortingLayerIDField = 0;
  int sortingOrderField = 0;
  AssetRef<Material> materialField;

 protected:
  // The local box carried to world space (the box around its eight transformed corners).
  Bounds ToWorld(const Bounds& local) const;

 private:
  void ResolveLayerName() const;
  bool ownsInstance_ = false;
};

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

// Draws a sprite: flipping mirrors it about its pivot.
class SpriteRenderer : public Renderer {
 public:
  Sprite* sprite() const { return spriteField.get(); }
  void SetSprite(std::shared_ptr<Sprite> s);
  const Color& color() const { return colorField; }
  void SetColor(const Color& c) { colorField = c; }
  bool flipX() const { return flipXField; }
  void SetFlipX(bool f) { flipXField = f; }
  bool flipY() const { return flipYField; }
  void SetFlipY(bool f) { flipYField = f; }
  // The drawn size in local units: the sprite's, or sizeField in the sliced and tiled modes.
  Vector2 size() const;
  void SetSize(const Vector2& s) { sizeField = s; }

  Bounds localBounds() const override;

  // Content fields.
  AssetRef<Sprite> spriteField;  // "sprite"
  Color colorField = Color::white();
  bool flipXField = false;
  bool flipYField = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 sizeField{1.f, 1.f};
};

// Draws a mesh; headless there is no mesh, only its local box, which the mesh's owner sets.
class MeshRenderer : public Renderer {
 public:
  Bounds localBounds() const override { return meshBounds; }
  void SetLocalBounds(const Bounds& b) { meshBounds = b; }

  Bounds meshBounds{Vector3::zero(), Vector3::one()};
};

}  // namespace engine
