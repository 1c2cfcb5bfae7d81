/*
 * Builds shadow sprites as stripped clones of an object's own sprites, and at run time only
 * switches them on and off. GenerateObjectShadow fills `shadows`, which is a content field, so a
 * loaded level needs no generation. From then on the selectable's events drive ShowShadows:
 * selecting hides the copies, deselecting shows them.
 */
#include "level_objects/order/object_shadow.h"

#include <memory>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace level_objects {

ENGINE_REGISTER(ObjectShadow)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(shadowOffset, shadowColor, shadows, spriteRenderers))
    .Method("GenerateObjectShadow", &ObjectShadow::GenerateObjectShadow)
    .Method("ClearShadows", &ObjectShadow::ClearShadows);

void ObjectShadow::OnEnable() {
  selectable = GetComponent<engine::SelectableObject>();
  engine::SelectableObject* s = selectable.get();
  // Without a selectable no event is hooked, and the shadows keep the visibility they were saved
  // with.
  if (s == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no SelectableObject on the object");
    return;
  }
  whileEnabled().Listen(s->OnSelected, this, &ObjectShadow::OnSelected);
  whileEnabled().Listen(s->OnDeselected, this, &ObjectShadow::OnDeselected);
}

void ObjectShadow::OnSelected(engine::SelectableObject*) { ShowShadows(false); }
void ObjectShadow::OnDeselected(engine::SelectableObject*) { ShowShadows(true); }

void ObjectShadow::ShowShadows(bool show) {
  for (const engine::Ref<engine::SpriteRenderer>& shadow : shadows)
    if (engine::SpriteRenderer* r = shadow.get()) r->gameObject()->SetActive(show);
}

// Destroys the shadow objects at once, not at the end of the frame, because GenerateObjectShadow
// searches the children straight afterwards and would otherwise take old shadows as sources.
void ObjectShadow::ClearShadows() {
  for (const engine::Ref<engine::SpriteRenderer>& shadow : shadows)
    if (engine::SpriteRenderer* r = shadow.get()) engine::Object::DestroyImmediate(r->gameObject());
  shadows.clear();
}

void ObjectShadow::GenerateObjectShadow() {
  ClearShadows();
  spriteRenderers.clear();
  // The sources are listed before any clone is made, so a new shadow never becomes a source
  // itself.
  for (engine::SpriteRenderer* r : GetComponentsInChildren<engine::SpriteRenderer>())
    spriteRenderers.emplace_back(r);
  for (const engine::Ref<engine::SpriteRenderer>& sourceRef : spriteRenderers) {
    engine::SpriteRenderer* source = sourceRef.get();
    // A disabled renderer stays in spriteRenderers but gets no shadow, so the two lists need not
    // match by index.
    if (source == nullptr || !source->enabled()) continue;
    engine::Transform* at = source->transform();
    engine::GameObject* clone = engine::Object::Instantiate(source->gameObject(), at);
    engine::Transform* t = clone->transform();
    t->SetPosition(at->position() + shadowOffset);
    t->SetRotation(at->rotation());
    // The clone is a child of its source and inherits its scale; a local scale of one therefore
    // gives the source's size. Keeping the source's own scale would apply it twice: 2 would become
    // 4.
    t->SetLocalScale(engine::Vector3::one());
    clone->SetName(kShadowName);
    // A bare picture: whatever else the source carries (steps, colliders, this component) and
    // every child would act or draw twice.
    engine::SpriteRenderer* copy = clone->GetComponent<engine::SpriteRenderer>();
    // A copy of the list, since the loop removes components from the clone while it walks. The
    // sprite and the transform are spared.
    const engine::ComponentList parts = clone->components();
    for (const std::shared_ptr<engine::Component>& part : parts)
      if (part.get() != copy && part.get() != t) engine::Object::DestroyImmediate(part.get());
    // Ends only because each immediate destruction lowers childCount.
    while (t->childCount() > 0)
      engine::Object::DestroyImmediate(t->GetChild(t->childCount() - 1)->gameObject());
    // A source at order 3 gets its shadow at 2.
    copy->SetSortingOrder(source->sortingOrder() - 1);
    copy->SetColor(shadowColor);
    shadows.emplace_back(copy);
  }
}

}  // namespace level_objects
