/*
 * Gathers the modules on and below the installer's object and walks them to install or uninstall.
 * Awake fills modules_, so it must run before either walk, or the walk finds nothing to do. Both
 * walks start from Hold, which turns the weak entries into strong ones.
 */
#include "framework/modules/module_installer.h"

#include "engine/core/type_registry.h"

namespace framework {

ENGINE_REGISTER(MonoModuleInstaller).Base<engine::Behaviour>();
ENGINE_REGISTER(AutoModuleInstaller).Base<MonoModuleInstaller>();
ENGINE_REGISTER(MonoModule).Base<engine::Behaviour>();

void MonoModuleInstaller::Awake() {
  modules_.clear();
  for (IModule* module : GetComponentsInChildren<IModule>(false)) {
    auto* object = dynamic_cast<engine::Object*>(module);
    // A module that is no engine object gets an empty owner, which counts as expired, so modules()
    // and Hold() pass over it.
    modules_.push_back({object ? object->WeakFromThis() : std::weak_ptr<engine::Object>{}, module});
  }
}

std::vector<IModule*> MonoModuleInstaller::modules() const {
  std::vector<IModule*> out;
  for (auto& m : modules_)
    if (!m.owner.expired()) out.push_back(m.module);
  return out;
}

std::vector<std::shared_ptr<IModule>> MonoModuleInstaller::Hold() const {
  std::vector<std::shared_ptr<IModule>> held;
  for (auto& m : modules_)
    if (auto owner = m.owner.lock()) held.emplace_back(owner, m.module);
  return held;
}

// Member coroutines of a component keep its object alive while they run.
engine::Task<> MonoModuleInstaller::Install() {
  std::vector<std::shared_ptr<IModule>> held = Hold();
  for (auto& module : held) co_await module->Install();
  // Reached only after the last install has finished; an empty list gets here at once.
  isInstallingCompleted_ = true;
}

engine::Task<> MonoModuleInstaller::Uninstall() {
  std::vector<std::shared_ptr<IModule>> held = Hold();
  for (auto& module : held) co_await module->Uninstall();
}

void AutoModuleInstaller::Awake() {
  MonoModuleInstaller::Awake();
  Install().Forget();
}

}  // namespace framework
