#pragma once

#include <string>

#include "engine/content/asset.h"
#include "engine/core/type_info.h"
#include "engine/scene/game_object.h"
#include "framework/dialogs/dialog_id.h"

namespace framework {

// One entry of the dialog table, made in the content editor: which dialog class a template
// holds, under which id.
class ModalDialogData : public engine::Asset {
 public:
  // The registered class named by modelType; null when it names none.
  const engine::TypeInfo* ModelType() const;
  DialogId Id() const { return id; }
  // The dialog's object template; its root carries the component of the named class.
  engine::GameObject* ModalPrefab() const { return modalPrefab.get(); }

  // Content fields.
  std::string modelType;  // a class name, simple ("YesNoDialog") or full ("framework::YesNoDialog")
  DialogId id = DialogId::GenericOk;
  engine::AssetRef<engine::GameObject> modalPrefab;
};

}  // namespace framework
