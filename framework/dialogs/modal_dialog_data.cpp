/*
 * Registers the three content fields of a dialog table entry and looks its class name up in the
 * type registry on each ModelType call.
 */
#include "framework/dialogs/modal_dialog_data.h"

#include <vector>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace framework {

ENGINE_REGISTER(ModalDialogData).Base<engine::Asset>().Fields(ENGINE_FIELDS(modelType, id, modalPrefab));
const engine::TypeInfo* ModalDialogData::ModelType() const {
  if (modelType.empty()) return nullptr;
  return engine::TypeRegistry::Find(modelType);
}

}  // namespace framework
