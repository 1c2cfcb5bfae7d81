#include "framework/messaging/messenger.h"

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace framework {

Messenger::Table& Messenger::Scene() {
  static Table table;
  return table;
}

Messenger::Table& Messenger::Permanent() {
  static Table table;
  return table;
}

void Messenger::LogInfo(const std::string& text) { engine::Log::Info(text); }

void Messenger::Cleanup(bool includePermanent) {
  Scene().clear();
  if (includePermanent) Permanent().clear();
}

void Messenger::PrintEventTable() {
  engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  for (auto& [name, entry] : Scene()) engine::Log::Info("\t\t\t" + name + "\t\t" + entry.typeName);
  engine::Log::Info("\n");
}

int Messenger::ListenerCount(const std::string& eventType, bool permanent) {
  Table& table = permanent ? Permanent() : Scene();
  auto it = table.find(eventType);
  if (it == table.end()) return 0;
  return static_cast<int>(it->second.count);
}

bool Messenger::HasEventType(const std::string& eventType, bool permanent) {
  Table& table = permanent ? Permanent() : Scene();
  return table.count(eventType) != 0;
}

namespace {
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Messenger::Cleanup(true); });
  return true;
}();
}  // namespace

}  // namespace framework
