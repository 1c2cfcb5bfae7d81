#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/dialogs/modal_dialog_data.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/services/service.h"

namespace framework {

// The modal dialog service. A caller names a dialog by its class and a DialogId; the manager
// creates it from the matching template of its table through the pool service, keeps it among
// the shown dialogs until it starts to hide, and hands it back to be filled in. Registered in
// the ServiceLocator under DialogManager itself.
class DialogManager : public engine::Behaviour, public IService {
 public:
  // Builds the class lookup from modalDialogData and an empty list of shown dialogs. Must run
  // before any other operation.
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // Creates and shows a dialog, even when one of the same class and id is already shown.
  template <typename T>
  bool TryShowModalDialog(framework::DialogId dialogId, T*& modalDialog) {
    if (!TryShowModalDialogDelayShow(dialogId, modalDialog)) return false;
    modalDialog->Show();
    return true;
  }

  // As TryShowModalDialog, unless a shown dialog has this id and is exactly of class T (a
  // subclass does not count): then false with nothing done.
  template <typename T>
  bool TryShowModalDialogOnce(framework::DialogId dialogId, T*& modalDialog) {
    modalDialog = nullptr;
    if (IsShown(engine::TypeOf<T>(), dialogId)) return false;
    return TryShowModalDialog(dialogId, modalDialog);
  }

  // Creates and registers the dialog without showing it; the caller calls Show.
  template <typename T>
  bool TryShowModalDialogDelayShow(framework::DialogId dialogId, T*& modalDialog) {
    static_assert(std::is_base_of_v<BaseModalDialog, T>, "dialogs derive from BaseModalDialog");
    modalDialog = nullptr;
    engine::GameObject* go = SpawnDialogObject(engine::TypeOf<T>(), dialogId);
    if (go == nullptr) return false;
    T* dialog = go->GetComponent<T>();
    if (!Adopt(dialog, go, engine::TypeOf<T>(), dialogId)) return false;
    modalDialog = dialog;
    return true;
  }

  // Asks the pool service to preload `amount` copies of the dialog's template.
  template <typename T>
  void PoolDialog(framework::DialogId dialogId, int amount) {
    PreloadDialog(engine::TypeOf<T>(), dialogId, amount);
  }

  // The shown dialogs that have not started to hide, in the order they were created.
  std::vector<BaseModalDialog*> CurrentShowDialogs() const;

  // Content: the dialog table.
  std::vector<engine::AssetRef<ModalDialogData>> modalDialogData;

 private:
  const ModalDialogData* FindEntry(const engine::TypeInfo& type, framework::DialogId dialogId) const;
  bool IsShown(const engine::TypeInfo& exactType, framework::DialogId dialogId);
  engine::GameObject* SpawnDialogObject(const engine::TypeInfo& type, framework::DialogId dialogId);
  bool Adopt(BaseModalDialog* dialog, engine::GameObject* go, const engine::TypeInfo& type,
             framework::DialogId dialogId);
  void PreloadDialog(const engine::TypeInfo& type, framework::DialogId dialogId, int amount);
  bool CheckInitialized() const;
  void OnDialogHiding(BaseModalDialog* dialog);

  // Class to its entries, in table order.
  std::unordered_map<const engine::TypeInfo*, std::vector<std::shared_ptr<ModalDialogData>>> modalLookup;
  std::vector<engine::Ref<BaseModalDialog>> currentShowDialogs;
  bool initialized_ = false;
};

}  // namespace framework
