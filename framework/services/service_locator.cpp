/*
 * Holds the locator's single table and has it emptied at the Services stage of a runtime reset.
 */
#include "framework/services/service_locator.h"

#include "engine/runtime/runtime.h"

namespace framework {

std::unordered_map<std::type_index, ServiceLocator::Entry>& ServiceLocator::Table() {
  // Built at first use, so static initialisers in other files can register services before this
  // file's own have run.
  static std::unordered_map<std::type_index, Entry> table;
  return table;
}

namespace {
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { ServiceLocator::Reset(); });
  return true;
}();
}  // namespace

}  // namespace framework
