/*
 * Holds the parts of the messenger that need no argument types: finding listener lists by name,
 * emptying the tables, diagnostics, and the guards behind Subscribe. The templates in the header
 * pass a type_index in and cast the untyped lists back. Tables, caches and delivery depth are
 * shared static state without locking, so calls must not overlap across threads.
 */
#include "framework/messaging/messenger.h"

#include <unordered_map>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace framework {

void Messenger::LogInfo(const std::string& text) { engine::Log::Info(text); }

void Messenger::ThrowMismatch(std::string_view eventType) {
  throw BroadcastException("Broadcasting message \"" + std::string(eventType) +
                           "\" but listeners have a different signature than the broadcaster.");
}

void Messenger::Lookup(std::string_view name, std::type_index type, const void* lists[2], bool mismatch[2]) {
  // A lookup refills a cache slot that an outer broadcast may be reading; the new epoch makes that
  // broadcast fetch its slot again before the permanent listeners.
  ++epoch_;
  Table* tables[2] = {&Scene(), &Permanent()};
  for (int i = 0; i < 2; ++i) {
    auto it = tables[i]->find(name);
    bool found = it != tables[i]->end();
    // Judged per table: if the scene's listeners take int and the permanent ones bool, an int
    // broadcast runs the scene's and is refused on reaching the permanent table.
    mismatch[i] = found && it->second.type != type;
    lists[i] = found && !mismatch[i] ? it->second.listeners.get() : nullptr;
  }
}

void Messenger::Cleanup(bool includePermanent) {
  // A running broadcast walks its list by raw pointers. Replace parks the lists in retired_ until
  // the outermost broadcast ends, where clear alone would free them.
  if (delivering_ > 0) {
    for (auto& [name, entry] : Scene()) Replace(entry, nullptr);
    if (includePermanent)
      for (auto& [name, entry] : Permanent()) Replace(entry, nullptr);
  }
  Scene().clear();
  if (includePermanent) Permanent().clear();
  // Needed even when nothing was replaced above: cached list bounds would otherwise still count as
  // current.
  TablesChanged();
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
  // The count is stored beside the list because the list's element type is erased here.
  return static_cast<int>(it->second.count);
}

bool Messenger::HasEventType(const std::string& eventType, bool permanent) {
  Table& table = permanent ? Permanent() : Scene();
  return table.count(eventType) != 0;
}

namespace {

// The removals of Subscribe's guards by their tokens. A guard that outlives the process-wide
// table (static destruction) holds it weakly and does nothing.
class MessengerGuards final : public engine::SubscriptionSource {
 public:
  static const std::shared_ptr<MessengerGuards>& Instance() {
    static const std::shared_ptr<MessengerGuards> instance = std::make_shared<MessengerGuards>();
    return instance;
  }
  engine::ListenerToken Add(std::function<void()> remove) {
    const engine::ListenerToken token = engine::ListenerToken::Next();
    removals_.emplace(token.Id(), std::move(remove));
    return token;
  }
  void Unhook(engine::ListenerToken token) noexcept override {
    auto it = removals_.find(token.Id());
    if (it == removals_.end()) return;
    // Moved out and erased before it runs, so a second Unhook of the token finds nothing and the
    // removal may itself add or drop guards.
    std::function<void()> remove = std::move(it->second);
    removals_.erase(it);
    // Unhook is noexcept, so an exception leaving it would end the program.
    try {
      remove();
    } catch (const std::exception& e) {
      engine::Log::ErrorF("Messenger: removing a listener failed: {}", e.what());
    }
  }

 private:
  std::unordered_map<std::uint64_t, std::function<void()>> removals_;
};

}  // namespace

engine::Subscription Messenger::Hold(std::function<void()> remove) {
  const std::shared_ptr<MessengerGuards>& guards = MessengerGuards::Instance();
  const engine::ListenerToken token = guards->Add(std::move(remove));
  return engine::Subscription(guards, token);
}

namespace {
// Initialising this constant registers the reset, which empties the permanent table too. Guards
// still held afterwards find no entry and return quietly.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Messenger::Cleanup(true); });
  return true;
}();
}  // namespace

}  // namespace framework
