/*
 * Finds the template for a dialog by class and id, spawns it through the pool service and keeps
 * track of the dialogs on show. Initialize sorts the content entries into modalLookup by class,
 * and must run before a spawn or preload. SpawnDialogObject yields the object, then Adopt records
 * its dialog and listens for its hiding, which takes it off the list again. Failures are logged
 * and reported as null or false, not thrown.
 */
#include "framework/dialogs/dialog_manager.h"

#include <algorithm>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "engine/core/type_registry.h"

namespace framework {

ENGINE_REGISTER(DialogManager).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(modalDialogData));
namespace {
const char kNoDataWithId[] = "No Modal Dialog Data with Id";
}  // namespace

void DialogManager::Initialize() {
  // Both collections are emptied so that a second run does not double the entries. Dialogs on show
  // are only forgotten here, not hidden.
  modalLookup.clear();
  currentShowDialogs.clear();
  const engine::TypeInfo& dialogBase = engine::TypeOf<BaseModalDialog>();
  for (size_t i = 0; i < modalDialogData.size(); ++i) {
    const std::shared_ptr<ModalDialogData>& entry = modalDialogData[i].shared();
    // Built for each entry so that every error below names the object and the index to mend in the
    // content.
    const std::string where =
        "DialogManager '" + gameObject()->name() + "': modalDialogData[" + std::to_string(i) + "]";
    if (!entry) {
      engine::Log::Error(where + " is empty");
      continue;
    }
    const engine::TypeInfo* type = entry->ModelType();
    if (type == nullptr) {
      engine::Log::Error(where + " (" + entry->address() + ") names no registered class: modelType \"" +
                         entry->modelType + "\"");
      continue;
    }
    if (!type->IsA(dialogBase)) {
      engine::Log::Error(where + " (" + entry->address() + "): " + type->fullName() +
                         " is not a modal dialog");
      continue;
    }
    // Entries with the same class and id are all kept; the earliest one wins a lookup.
    modalLookup[type].push_back(entry);
  }
  // Set even when entries were skipped; a skipped one shows up later as a failed lookup.
  initialized_ = true;
}

bool DialogManager::CheckInitialized() const {
  if (initialized_) return true;
  engine::Log::Error("DialogManager: Initialize must run before a dialog is shown");
  return false;
}

// An unknown class is logged here, while a known class without the id returns null silently.
// Callers log the id in both cases, so an unknown class gives two error lines.
const ModalDialogData* DialogManager::FindEntry(const engine::TypeInfo& type,
                                                framework::DialogId dialogId) const {
  auto it = modalLookup.find(&type);
  if (it == modalLookup.end()) {
    engine::Log::Error("Modal Dialog Type does not exist " + type.fullName());
    return nullptr;
  }
  for (const auto& entry : it->second)
    if (entry->Id() == dialogId) return entry.get();
  return nullptr;
}

// Only the exact class counts: a shown dialog of a derived class with the same id does not match.
// Pruning first is what lets the loop use each pointer without a null check.
bool DialogManager::IsShown(const engine::TypeInfo& exactType, framework::DialogId dialogId) {
  // Dialogs destroyed without hiding (their scene went away) drop out here.
  std::erase_if(currentShowDialogs, [](const engine::Ref<BaseModalDialog>& d) { return !d; });
  for (const auto& ref : currentShowDialogs) {
    BaseModalDialog* d = ref.get();
    if (d->DialogId == dialogId && exactType.IsExactly(d)) return true;
  }
  return false;
}

engine::GameObject* DialogManager::SpawnDialogObject(const engine::TypeInfo& type,
                                                     framework::DialogId dialogId) {
  if (!CheckInitialized()) return nullptr;
  const ModalDialogData* entry = FindEntry(type, dialogId);
  if (entry == nullptr) {
    engine::Log::Error(kNoDataWithId + ToString(dialogId));
    return nullptr;
  }
  engine::GameObject* prefab = entry->ModalPrefab();
  if (prefab == nullptr) {
    engine::Log::Error("DialogManager: the entry " + entry->address() + " for " + type.fullName() +
                       " with Id " + ToString(dialogId) + " has no modalPrefab");
    return nullptr;
  }
  // Looked up on each spawn, not kept, so the service registered at that moment is used.
  auto* pool = ServiceLocator::GetService<IPoolService>();
  if (pool == nullptr) {
    engine::Log::Error("DialogManager: no IPoolService is registered, so " + type.fullName() + " with Id " +
                       ToString(dialogId) + " cannot be created");
    return nullptr;
  }
  return pool->Spawn(prefab, engine::Vector3::zero(), engine::Quaternion::identity());
}

// Takes over a freshly spawned object. When its root lacks the expected dialog, the object goes
// back to the pool, so the caller must not use it after false.
bool DialogManager::Adopt(BaseModalDialog* dialog, engine::GameObject* go, const engine::TypeInfo& type,
                          framework::DialogId dialogId) {
  if (dialog == nullptr) {
    engine::Log::Error("DialogManager: the template '" + go->name() + "' for Id " + ToString(dialogId) +
                       " has no " + type.fullName() + " on its root");
    if (auto* pool = ServiceLocator::GetService<IPoolService>()) pool->Despawn(go);
    return false;
  }
  dialog->DialogId = dialogId;
  currentShowDialogs.emplace_back(dialog);
  // The handler holds a Ref instead of this, because a dialog may outlive the manager; hiding then
  // does nothing here.
  engine::Ref<DialogManager> self = this;
  dialog->OnHiding.Add([self](BaseModalDialog* hiding) {
    if (DialogManager* m = self.get()) m->OnDialogHiding(hiding);
  });
  return true;
}

void DialogManager::OnDialogHiding(BaseModalDialog* dialog) {
  // Dead references are dropped along with the hiding dialog, and a dialog not on the list is
  // harmless.
  std::erase_if(currentShowDialogs,
                [dialog](const engine::Ref<BaseModalDialog>& d) { return !d || d.get() == dialog; });
}

void DialogManager::PreloadDialog(const engine::TypeInfo& type, framework::DialogId dialogId, int amount) {
  if (!CheckInitialized()) return;
  const ModalDialogData* entry = FindEntry(type, dialogId);
  // A missing entry and an entry without a prefab give the same error line.
  if (entry == nullptr || entry->ModalPrefab() == nullptr) {
    engine::Log::Error(kNoDataWithId + ToString(dialogId));
    return;
  }
  if (auto* pool = ServiceLocator::GetService<IPoolService>()) pool->Preload(entry->ModalPrefab(), amount);
}

// Being const, it skips destroyed dialogs without pruning them. The pointers are not owning, so
// use them at once.
std::vector<BaseModalDialog*> DialogManager::CurrentShowDialogs() const {
  std::vector<BaseModalDialog*> out;
  for (const auto& d : currentShowDialogs)
    if (d) out.push_back(d.get());
  return out;
}

}  // namespace framework
