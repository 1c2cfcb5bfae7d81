/*
 * Works out what renderers share: visibility, the sorting layer, which material they own, and
 * their boxes. A layer set by name waits as text until the id is first asked for, then is replaced
 * by the id. The material is copied when first asked for through material(), unless it was handed
 * over by SetMaterial. For boxes, a renderer supplies its local one and the base class carries it
 * to world space.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/sorting_layer.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(Renderer)
    .Base<Component>()
    .Field("enabled", &Renderer::enabledField)
    .Field("sortingLayerName", &Renderer::sortingLayerNameField)
    .Field("sortingLayerID", &Renderer::sortingLayerIDField)
    .Field("sortingOrder", &Renderer::sortingOrderField)
    .Field("material", &Renderer::materialField)
    .Method("SetEnabled", &Renderer::SetEnabled)
    .Method("SetSortingOrder", &Renderer::SetSortingOrder);
ENGINE_REGISTER(SpriteRenderer)
    .Base<Renderer>()
    .Field("sprite", &SpriteRenderer::spriteField)
    .Field("color", &SpriteRenderer::colorField)
    .Field("flipX", &SpriteRenderer::flipXField)
    .Field("flipY", &SpriteRenderer::flipYField)
    .Fields(ENGINE_FIELDS(drawMode))
    .Field("size", &SpriteRenderer::sizeField)
    .Method("SetFlipX", &SpriteRenderer::SetFlipX)
    .Method("SetFlipY", &SpriteRenderer::SetFlipY);
ENGINE_REGISTER(MeshRenderer).Base<Renderer>();
bool Renderer::isVisible() const { return enabledField && gameObject() && gameObject()->activeInHierarchy(); }

// The name is taken out and cleared before the lookup, so it is resolved once and an unknown one
// warns once, not at each read. The const_cast lets the const getters store the result. A waiting
// name wins over whatever id was stored beside it.
void Renderer::ResolveLayerName() const {
  if (sortingLayerNameField.empty()) return;
  auto* self = const_cast<Renderer*>(this);
  std::string name = std::move(self->sortingLayerNameField);
  self->sortingLayerNameField.clear();
  int id = SortingLayer::NameToID(name);
  if (id < 0) {
    Log::Warning("Renderer on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                 "\": no sorting layer named \"" + name + "\"; using \"Default\"");
    id = 0;
  }
  self->sortingLayerIDField = id;
}

int Renderer::sortingLayerID() const {
  ResolveLayerName();
  return sortingLayerIDField;
}

void Renderer::SetSortingLayerID(int id) {
  // A name still waiting would overwrite the new id at the next read.
  sortingLayerNameField.clear();
  sortingLayerIDField = id;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID()); }

void Renderer::SetSortingLayerName(const std::string& name) {
  sortingLayerNameField = name;
  ResolveLayerName();
}

Material* Renderer::material() {
  // The flag, not the pointer, tells whether a copy is due. SetMaterial sets it, so its material
  // is returned uncopied; SetSharedMaterial clears it, so the next call here copies again. Without
  // a material a default one is made.
  if (!ownsInstance_) {
    auto copy = materialField ? Material::CreateCopy(*materialField) : Material::Create();
    materialField = AssetRef<Material>("", std::move(copy));
    ownsInstance_ = true;
  }
  return materialField.get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  materialField = AssetRef<Material>(m ? m->address() : "", std::move(m));
  ownsInstance_ = true;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  materialField = AssetRef<Material>(m ? m->address() : "", std::move(m));
  ownsInstance_ = false;
}

Bounds Renderer::bounds() const { return ToWorld(localBounds()); }

Bounds Renderer::ToWorld(const Bounds& local) const {
  if (!gameObject()) return local;
  Matrix4x4 m = transform()->localToWorldMatrix();
  Vector3 lo = local.min(), hi = local.max();
  // Starts as a point at corner 0, so the world origin is not drawn into the box; the loop adds
  // the other seven corners.
  Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero());
  for (int i = 1; i < 8; ++i) {
    // The bits of i choose low or high on each axis: i = 5 is binary 101, giving hi.x, lo.y, hi.z.
    // Under rotation any corner may be the outermost, so two would not do.
    Vector3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    out.Encapsulate(m.MultiplyPoint3x4(c));
  }
  return out;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s) {
  spriteField = AssetRef<Sprite>(s ? s->address() : "", std::move(s));
}

Vector2 SpriteRenderer::size() const {
  if (drawMode != SpriteDrawMode::Simple) return sizeField;
  if (!spriteField) return Vector2::zero();
  Vector3 s = spriteField->bounds().size();
  return Vector2(s.x, s.y);
}

Bounds SpriteRenderer::localBounds() const {
  if (!spriteField) return Bounds();
  Bounds b = spriteField->bounds();
  if (drawMode != SpriteDrawMode::Simple) {
    // Sliced and tiled sprites are drawn at sizeField around the same pivot.
    Vector2 pivot = spriteField->normalizedPivot();
    // The pivot lies at the local origin. With pivot (0.5, 0) and size (4, 2) the box runs from
    // (-2, 0) to (2, 2).
    Vector3 lo(-pivot.x * sizeField.x, -pivot.y * sizeField.y, 0.f);
    b.SetMinMax(lo, lo + Vector3(sizeField.x, sizeField.y, 0.f));
  }
  // Mirroring about the origin moves only the centre: a box from -1 to 3 has centre 1, and with
  // centre -1 it runs from -3 to 1.
  if (flipXField) b.center.x = -b.center.x;
  if (flipYField) b.center.y = -b.center.y;
  return b;
}

}  // namespace engine
