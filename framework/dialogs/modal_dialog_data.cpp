#include "framework/dialogs/modal_dialog_data.h"

#include <vector>

#include "engine/content/content_fields.h"
#include "engine/content/field_json.h"

namespace framework {

ENGINE_REGISTER(ModalDialogData, "ModalDialogData", "framework::ModalDialogData")
    .Base<engine::Asset>()
    .Field("modelType", &ModalDialogData::modelType)
    .Field("id", &ModalDialogData::id)
    .Field("modalPrefab", &ModalDialogData::modalPrefab);
ENGINE_FIELD_JSON(engine::AssetRef<ModalDialogData>);
ENGINE_FIELD_JSON(std::vector<engine::AssetRef<ModalDialogData>>);

const engine::TypeInfo* ModalDialogData::ModelType() const {
  if (modelType.empty()) return nullptr;
  return engine::TypeRegistry::Find(modelType);
}

}  // namespace framework
