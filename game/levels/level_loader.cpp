#include "game/levels/level_loader.h"

#include <exception>
#include <utility>
#include <vector>

namespace game {

namespace {

using Result = std::shared_ptr<engine::GameObject>;

// Each caller gets a task of its own over the shared load, so one caller dropping its task can't
// make the failure look unobserved to the others.
engine::Task<Result> Join(engine::Task<Result> load) { co_return co_await load; }

}  // namespace

AddressableLevelLoader::AddressableLevelLoader(LevelAddressLookup levelRepository)
    : state_(std::make_shared<State>()) {
  state_->levelRepository = std::move(levelRepository);
  state_->levelLoaders.reserve(2);
  state_->processingRequests.reserve(2);
}

AddressableLevelLoader::~AddressableLevelLoader() { ReleaseAll(); }

std::string AddressableLevelLoader::State::AddressOf(const std::string& levelId) const {
  std::optional<std::string> address = levelRepository ? levelRepository(levelId) : std::nullopt;
  if (!address) throw UnknownLevelException(levelId);
  return *address;
}

void AddressableLevelLoader::State::ReleaseAddress(const std::string& address) {
  if (auto it = levelLoaders.find(address); it != levelLoaders.end()) {
    it->second.Release();
    levelLoaders.erase(it);
  }
  // A load in flight loses its handle with it: its callers fail, and the next load asks again
  // instead of waiting on a handle that is gone.
  loadsInFlight.erase(address);
  std::erase_if(processingRequests, [&](const std::string& id) {
    std::optional<std::string> a = levelRepository ? levelRepository(id) : std::nullopt;
    return a && *a == address;
  });
}

engine::Task<Result> AddressableLevelLoader::Load(const std::string& levelId) {
  State& s = *state_;
  std::string address;
  try {
    address = s.AddressOf(levelId);
  } catch (...) {
    return engine::Task<Result>::FromException(std::current_exception());
  }

  if (auto flight = s.loadsInFlight.find(address); flight != s.loadsInFlight.end())
    return Join(flight->second);

  if (auto held = s.levelLoaders.find(address); held != s.levelLoaders.end()) {
    if (held->second.Succeeded()) return engine::Task<Result>::FromResult(held->second.Result());
    // Not loaded and not in flight: nothing to share, so drop it and load afresh.
    s.ReleaseAddress(address);
  }

  Handle handle = engine::Assets::LoadAsync<engine::GameObject>(address);
  s.levelLoaders.insert_or_assign(address, handle);
  s.processingRequests.insert(levelId);
  engine::Task<Result> load = FirstLoad(state_, levelId, address);
  if (!load.IsCompleted()) s.loadsInFlight.insert_or_assign(address, load);
  return Join(load);
}

engine::Task<Result> AddressableLevelLoader::FirstLoad(std::shared_ptr<State> state, std::string levelId,
                                                       std::string address) {
  Handle handle = state->levelLoaders.at(address);
  std::exception_ptr failure;
  Result result;
  try {
    result = co_await handle;
    if (!result)
      throw engine::AssetLoadError(address, "the asset at \"" + address + "\" is not an object tree");
  } catch (...) {
    failure = std::current_exception();
  }

  // A release while this load was in flight has already forgotten it (and a later load may have
  // taken its place): then there is nothing of this load left to clear.
  auto held = state->levelLoaders.find(address);
  if (held != state->levelLoaders.end() && held->second == handle) {
    state->processingRequests.erase(levelId);
    state->loadsInFlight.erase(address);
    if (failure) {
      held->second.Release();
      state->levelLoaders.erase(held);
    }
  }
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

void AddressableLevelLoader::Release(const std::string& levelId) {
  state_->ReleaseAddress(state_->AddressOf(levelId));
}

void AddressableLevelLoader::ReleaseAllExcept(const std::string& levelId) {
  const std::string keep = state_->AddressOf(levelId);
  std::vector<std::string> addresses;
  addresses.reserve(state_->levelLoaders.size());
  for (const auto& [address, handle] : state_->levelLoaders) addresses.push_back(address);
  for (const std::string& address : addresses)
    if (address != keep) state_->ReleaseAddress(address);
}

void AddressableLevelLoader::ReleaseAll() {
  std::vector<std::string> addresses;
  for (const auto& [address, handle] : state_->levelLoaders) addresses.push_back(address);
  for (const std::string& address : addresses) state_->ReleaseAddress(address);
  state_->levelLoaders.clear();
}

bool AddressableLevelLoader::IsHeld(const std::string& address) const {
  return state_->levelLoaders.count(address) != 0;
}

int AddressableLevelLoader::HeldCount() const { return static_cast<int>(state_->levelLoaders.size()); }

bool AddressableLevelLoader::IsLoading(const std::string& levelId) const {
  return state_->processingRequests.count(levelId) != 0;
}

}  // namespace game
