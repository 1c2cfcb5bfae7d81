/*
 * Holds the less trivial parts of the interface's drawable components: registration of their
 * content fields and methods, the search for the canvas above, the screen-point hit test and
 * sprite sizing. The hit test and the sizing both start from rectTransform() and give up when it
 * is null. Sizing also asks canvas() for the scale to use.
 */
#include "engine/ui/graphic.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_REGISTER(Graphic)
    .Base<Behaviour>()
    .Field("color", &Graphic::colorField)
    .Field("raycastTarget", &Graphic::raycastTargetField)
    .Field("material", &Graphic::materialField)
    .Method("SetRaycastTarget", &Graphic::SetRaycastTarget);
ENGINE_REGISTER(Image)
    .Base<Graphic>()
    .Field("sprite", &Image::spriteField)
    .Field("type", &Image::typeField)
    .Field("fillMethod", &Image::fillMethodField)
    .Field("fillAmount", &Image::fillAmountField)
    .Fields(ENGINE_FIELDS(fillOrigin, fillClockwise))
    .Field("preserveAspect", &Image::preserveAspectField)
    .Fields(ENGINE_FIELDS(pixelsPerUnitMultiplier))
    .Method("SetFillAmount", &Image::SetFillAmount)
    .Method("SetNativeSize", &Image::SetNativeSize);
ENGINE_REGISTER(RawImage).Base<Graphic>().Fields(ENGINE_FIELDS(texture, uvRect));
ENGINE_REGISTER(Text)
    .Base<Graphic>()
    .Field("text", &Text::textField)
    .Field("fontSize", &Text::fontSizeField)
    .Field("alignment", &Text::alignmentField)
    .Fields(ENGINE_FIELDS(font, richText, lineSpacing))
    .Method("SetText", &Text::SetText);
void Graphic::SetMaterial(std::shared_ptr<Material> m) {
  materialField = AssetRef<Material>(m ? m->address() : "", std::move(m));
}

// Null when the object carries a plain transform, so callers must check.
RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The walk begins at the graphic's own object. A disabled canvas is passed over, so an enabled one
// further up can still be found.
Canvas* Graphic::canvas() const {
  for (const GameObject* g = gameObject(); g; g = g->Parent())
    for (const auto& component : g->components())
      if (auto* c = dynamic_cast<Canvas*>(component.get()); c && c->enabled()) return c;
  return nullptr;
}

bool Graphic::ContainsScreenPoint(const Vector2& p) const {
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return false;
  // The point takes the rectangle's own z before going into local space, where position, rotation
  // and scale are already undone and a plain bounds check will do.
  Vector3 local = rt->InverseTransformPoint(Vector3(p.x, p.y, rt->position().z));
  Rect r = rt->rect();
  // Edges count as inside, so a point on a border between two rectangles hits both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  (void)duration;
  (void)ignoreTimeScale;
  colorField.a = alpha;
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  spriteField = AssetRef<Sprite>(s ? s->address() : "", std::move(s));
}

void Image::SetFillAmount(float f) { fillAmountField = Mathf::Clamp01(f); }

void Image::SetNativeSize() {
  if (!spriteField) return;
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  Canvas* c = canvas();
  float ref = c ? c->referencePixelsPerUnit() : 100.f;
  // Sprite pixels per canvas unit: 200 / 100 * 1 = 2, so a 300 x 100 pixel sprite becomes 150 x
  // 50.
  float ppu = spriteField->pixelsPerUnit() / ref * pixelsPerUnitMultiplier;
  // Written as a negated test so that NaN is caught along with zero and negative values.
  if (!(ppu > 0.f)) ppu = 1.f;
  Vector2 size = spriteField->rect().size() / ppu;
  // With both anchors at one point the size delta is the full size; with stretched anchors it
  // would be added to the parent's span.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(size);
}

}  // namespace engine
