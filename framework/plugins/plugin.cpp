/*
 * Collects plugins from an object's active subtree and runs one of four asynchronous steps over
 * them. The public steps differ only in the member pointer they give to Walk, which works on the
 * list that CollectModules filled in Awake. PluginAutoInstaller ties install and uninstall to its
 * own creation and destruction and awaits neither.
 */
#include "framework/plugins/plugin.h"

#include "engine/core/type_registry.h"

namespace framework {

ENGINE_REGISTER(MonoPlugin).Base<engine::Behaviour>();
ENGINE_REGISTER(MonoPluginInstaller).Base<engine::Behaviour>();
ENGINE_REGISTER(PluginAutoInstaller).Base<MonoPluginInstaller>().Fields(ENGINE_FIELDS(persistent));

void MonoPluginInstaller::Awake() { CollectModules(); }

void MonoPluginInstaller::CollectModules() {
  modules_.clear();
  for (IPlugin* plugin : GetComponentsInChildren<IPlugin>(false)) {
    // Finds the shared owner behind the interface pointer; without one the entry counts as expired
    // and is skipped.
    auto* object = dynamic_cast<engine::Object*>(plugin);
    modules_.push_back({object ? object->WeakFromThis() : std::weak_ptr<engine::Object>{}, plugin});
  }
}

std::vector<IPlugin*> MonoPluginInstaller::modules() const {
  std::vector<IPlugin*> out;
  for (auto& m : modules_)
    if (!m.owner.expired()) out.push_back(m.plugin);
  return out;
}

engine::Task<> MonoPluginInstaller::Walk(engine::Task<> (IPlugin::*step)()) {
  // The holds are taken before the first wait, so a later change to modules_ cannot disturb a walk
  // under way.
  std::vector<std::shared_ptr<IPlugin>> plugins;
  for (auto& m : modules_)
    // The component's full hold: it keeps the plugin's game object too, which the plugin's own
    // coroutines need while the walk runs on after the object was destroyed.
    if (auto owner = m.owner.lock()) plugins.emplace_back(owner->SharedFromThis(), m.plugin);
  for (auto& plugin : plugins) co_await ((*plugin).*step)();
}

engine::Task<> MonoPluginInstaller::Install() { return Walk(&IPlugin::Install); }
engine::Task<> MonoPluginInstaller::Uninstall() { return Walk(&IPlugin::Uninstall); }
engine::Task<> MonoPluginInstaller::Begin() { return Walk(&IPlugin::Begin); }
engine::Task<> MonoPluginInstaller::End() { return Walk(&IPlugin::End); }

void PluginAutoInstaller::Awake() {
  MonoPluginInstaller::Awake();
  if (persistent) engine::Object::DontDestroyOnLoad(gameObject());
  Install().Forget();
}

void PluginAutoInstaller::OnDestroy() {
  if (!persistent) Uninstall().Forget();
}

}  // namespace framework
