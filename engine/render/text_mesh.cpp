/*
 * Registers the text's content fields and gives it a flat box of the set size, whatever the text
 * or font size.
 */
#include "engine/render/text_mesh.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace engine {

ENGINE_REGISTER(TextMesh)
    .Base<Renderer>()
    .Field("text", &TextMesh::textField)
    .Field("color", &TextMesh::colorField)
    .Fields(ENGINE_FIELDS(fontSize, size));

Bounds TextMesh::localBounds() const { return Bounds(Vector3::zero(), Vector3(size.x, size.y, 0.f)); }

}  // namespace engine
