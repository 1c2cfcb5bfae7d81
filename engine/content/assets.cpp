/*
 * Resolves content addresses to files under a root folder and loads them as object trees, data
 * records, texts or whatever a registered reader makes of them. LoadFresh does the reading, and
 * the other ways in differ in what they remember: LoadShared keeps weak references, Resources
 * keeps strong ones, and Begin makes an operation that a later Tick completes through LoadFresh.
 * The caches and running operations sit in one static State that Reset replaces, while the readers
 * sit apart and outlive it. A reader has to be registered before the first load that needs it.
 */
#include "engine/content/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/content_fields.h"
#include "engine/content/content_loader.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/core/type_registry.h"

namespace engine {

ENGINE_REGISTER(Asset).Base<Object>();
ENGINE_REGISTER(TextAsset).Base<Asset>().Fields(ENGINE_FIELDS(text));

// The answer for an asset without parts: it fails and names the asset's type and address. A type
// made of named parts overrides this.
std::shared_ptr<Asset> Asset::FindPart(const std::string&, std::string& error) const {
  error = "the " + GetType().name() + " \"" + address() + "\" has no named parts";
  return nullptr;
}

namespace {

namespace fs = std::filesystem;
using Key = std::pair<std::type_index, std::string>;

// Remembers a shared load without keeping it alive. The type pointer stays set after the asset is
// gone, so whether an entry still counts is told by locking the two weak pointers.
struct WeakAsset {
  std::weak_ptr<Object> object;
  std::weak_ptr<void> value;
  const TypeInfo* type = nullptr;
};

// A variable that is set but empty counts as unset, so the root never becomes an empty path.
std::string DefaultRoot() {
  const char* env = std::getenv("PUZZLE_CONTENT");
  return env != nullptr && *env != '\0' ? std::string(env) : std::string("content");
}

// Reset assigns a fresh State over this one, so a field added here returns to its initialiser
// without further code.
struct State {
  std::string root = DefaultRoot();
  int latency = 1;
  std::map<std::string, std::string> failures;
  // Keyed by type and address, so one address asked for as two types runs as two operations. An
  // entry leaves when its last claim is released or its load fails.
  std::map<Key, std::shared_ptr<detail::AssetOperation>> ops;
  // An operation stays here until it is done, even if its handles were all released and ops no
  // longer lists it.
  std::vector<std::shared_ptr<detail::AssetOperation>> inFlight;
  WorkFlag busy;  // inFlight is not empty: the frame hook runs
  std::map<std::string, int> requests;
  int requestTotal = 0;
  std::map<Key, WeakAsset> shared;
  // Strong references, unlike shared above: these assets live until UnloadUnusedAssets or Reset
  // drops them.
  std::map<Key, LoadedAsset> resources;
  std::vector<std::string> loading;  // addresses being loaded now, to catch an asset that needs itself
};

State& S() {
  static State state;
  return state;
}

// Runs at static initialisation and ties Tick and Reset to the runtime. The hook is given the
// address of the busy flag, so the State object has to stay in place; Reset therefore assigns into
// it.
const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::AssetLoads, [] { Assets::Tick(); }, &S().busy);
  Runtime::AddReset(ResetStage::Content, [] { Assets::Reset(); });
  return true;
}();

// Addresses are relative paths inside the content folder; nothing may climb out of it.
bool ValidAddress(const std::string& address, std::string& error) {
  if (address.empty()) {
    error = "the address is empty";
    return false;
  }
  fs::path p(address);
  // The leading slash is tested separately because is_absolute depends on the platform: on Windows
  // "/x" has no drive and is not absolute.
  bool climbs = p.is_absolute() || address.front() == '/' || address.front() == '\\';
  // Compares whole path components, so "a..b" passes while "a/../b" is refused even though it
  // would end up inside the folder.
  for (const auto& part : p) climbs = climbs || part == "..";
  if (climbs) {
    error = "address \"" + address + "\" must stay inside the content folder";
    return false;
  }
  return true;
}

// Kept outside State so that Reset leaves the readers registered. Being a function's static, the
// list exists whenever start-up code first registers into it.
std::vector<AssetReader>& Readers() {
  static std::vector<AssetReader> readers;
  return readers;
}

// The pointer leads into the vector, so it must not be kept across a RegisterReader call that adds
// a reader.
const AssetReader* ReaderOf(std::type_index type) {
  for (const AssetReader& r : Readers())
    if (r.type == type) return &r;
  return nullptr;
}

bool ReadsExtension(const AssetReader& r, const std::string& ext) {
  return std::find(r.extensions.begin(), r.extensions.end(), ext) != r.extensions.end();
}

// The reader that takes a file of this extension when a load names no type.
const AssetReader* FirstReaderOf(const std::string& ext) {
  for (const AssetReader& r : Readers())
    if (ReadsExtension(r, ext)) return &r;
  return nullptr;
}

bool TryFile(const fs::path& p, std::string& out) {
  // The overload taking an error code reports a missing or unreadable path as false instead of
  // throwing.
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  out = p.string();
  return true;
}

std::string FindFile(const std::string& root, const std::string& address) {
  fs::path base = fs::path(root) / address;
  std::string found;
  // An address that already names an existing file with its extension wins over the guessed
  // extensions.
  if (base.has_extension() && TryFile(base, found)) return found;
  auto tryExt = [&](const std::string& ext) {
    fs::path p = base;
    // Appends to the name and replaces nothing, so "map.1" is tried as "map.1.json".
    p += ext;
    return TryFile(p, found);
  };
  std::vector<std::string> tried{".json"};
  // Gathers the readers' extensions without repeats, in registration order. A reader's ".txt" is
  // skipped here because ".txt" is put last in any case, so a text file never hides a more
  // specific one of the same name.
  for (const AssetReader& r : Readers())
    for (const std::string& ext : r.extensions)
      if (std::find(tried.begin(), tried.end(), ext) == tried.end() && ext != ".txt") tried.push_back(ext);
  tried.push_back(".txt");
  for (const std::string& ext : tried)
    if (tryExt(ext)) return found;
  return {};
}

// "asset[name]": the part `name` of the asset at "asset". Brackets appear nowhere else in an address.
bool SplitPart(const std::string& address, std::string& whole, std::string& part, std::string& error) {
  const size_t open = address.find('[');
  const size_t close = address.find(']');
  whole = address;
  part.clear();
  if (open == std::string::npos && close == std::string::npos) return true;
  // For "sprites/fruit[apple]" open is 13 and close is 19, the last character, giving the whole
  // "sprites/fruit" and the part "apple". Refused are "[a]", "x[]", "x[a", "x]" and "x[a]b".
  const bool wellFormed = open != std::string::npos && open > 0 && close == address.size() - 1 &&
                          close > open + 1 && address.find('[', open + 1) == std::string::npos &&
                          address.find(']', close + 1) == std::string::npos;
  if (!wellFormed) {
    error = "address \"" + address + "\" is malformed: a part of an asset is addressed as ASSET[NAME]";
    return false;
  }
  whole = address.substr(0, open);
  part = address.substr(open + 1, close - open - 1);
  return true;
}

bool ReadText(const std::string& file, std::string& text, std::string& error) {
  // Binary mode keeps the bytes as they are, line endings included.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": can't open the file";
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::string BaseName(const std::string& address) { return fs::path(address).stem().string(); }

LoadedAsset FromObject(std::shared_ptr<Object> o) { return LoadedAsset::Of(std::move(o)); }

// Registered: a type with a reader of its own.
enum class Kind { Tree, Registered, Text, Data, Any };

// Sets reader for Registered and leaves it null for the other kinds. Object and Asset say nothing
// about the file's content, so they become Any and are settled later from the file.
Kind KindFor(std::type_index t, const AssetReader*& reader) {
  reader = nullptr;
  if (t == typeid(GameObject)) return Kind::Tree;
  if (t == typeid(TextAsset)) return Kind::Text;
  if (t == typeid(Object) || t == typeid(Asset)) return Kind::Any;
  reader = ReaderOf(t);
  return reader != nullptr ? Kind::Registered : Kind::Data;
}

// What a JSON file is when the caller did not say.
Kind Classify(const nlohmann::json& j, const AssetReader*& reader) {
  reader = nullptr;
  // Checked before the readers, so a file with a string "type" and no "components" is a data asset
  // whatever their recognises would say. With "components" present it goes on to the readers and,
  // failing those, is a tree.
  if (j.is_object() && j.contains("type") && j["type"].is_string() && !j.contains("components"))
    return Kind::Data;
  for (const AssetReader& r : Readers())
    if (r.readJson != nullptr && r.recognises != nullptr && r.recognises(j)) {
      reader = &r;
      return Kind::Registered;
    }
  return Kind::Tree;
}

// Marks an address as being loaded for the length of a scope, whichever way the scope is left. The
// destructor pops the last entry, so guards must end in the reverse order of their making.
struct LoadingGuard {
  explicit LoadingGuard(const std::string& a) { S().loading.push_back(a); }
  ~LoadingGuard() { S().loading.pop_back(); }
};

}  // namespace

namespace detail {

// Gives up one claim; a second call on the same claim does nothing, so copies of a handle may each
// release. Only the last claim affects the operation itself.
void ReleaseClaim(AssetClaim& claim) {
  if (claim.released) return;
  claim.released = true;
  auto& op = *claim.op;
  if (--op.claims > 0) return;
  auto& ops = S().ops;
  auto it = ops.find(Key(op.type.cpp, op.address));
  // Compared by identity: after a failed load the same key may already hold a newer operation,
  // which a late release of the old one must not remove.
  if (it != ops.end() && it->second.get() == &op) ops.erase(it);
  // A finished load drops its asset now. One still running is only flagged, and Tick ends it
  // without reading the file.
  if (op.done())
    op.asset = {};
  else
    op.released = true;
}

float OperationProgress(const AssetOperation& op) {
  if (op.done()) return 1.f;
  if (op.latency <= 0) return 0.f;
  float p = static_cast<float>(Time::frameCount() - op.startFrame) / static_cast<float>(op.latency);
  // Held at 0.9 until the load is done, since the file is read only at completion. With a latency
  // of 4, one frame gives 0.25 and four frames give 0.9 rather than 1.
  return std::clamp(p, 0.f, 0.9f);
}

void RunWhenDone(AssetOperation& op, std::function<void()> fn) {
  if (op.done())
    fn();
  else
    op.waiters.push_back(std::move(fn));
}

}  // namespace detail

void Assets::SetRoot(std::string dir) { S().root = std::move(dir); }
const std::string& Assets::Root() { return S().root; }

// Tries the address only as given, without the levels/ and sprites/ fallbacks that loading has. A
// refused address gives an empty string, just like a missing file.
std::string Assets::FileOf(const std::string& address) {
  std::string error;
  if (!ValidAddress(address, error)) return {};
  return FindFile(S().root, address);
}

bool Assets::CheckAddress(const std::string& address, std::string& error) {
  return ValidAddress(address, error);
}

void Assets::RegisterReader(AssetReader reader) {
  auto& readers = Readers();
  for (AssetReader& r : readers)
    if (r.type == reader.type) {
      // Replacing in place keeps the reader's position, and with it the order in which extensions
      // and JSON files are tried.
      r = std::move(reader);
      return;
    }
  readers.push_back(std::move(reader));
}

namespace {

// The part of an asset made of named parts, by the address "whole[part]". The whole is shared like
// any load, so the parts of one atlas come from one reading of it while it is held.
LoadedAsset LoadPart(const AssetRequestType& type, const std::string& address, const std::string& whole,
                     const std::string& part, std::string& error) {
  std::string at = whole;
  // "fruit[apple]" finds sprites/fruit when there is no file for "fruit" itself. If neither
  // exists, the address stays as written, so the error names what the content said.
  if (FindFile(S().root, whole).empty() && !FindFile(S().root, "sprites/" + whole).empty())
    at = "sprites/" + whole;
  std::string why;
  // Asked for as Object so that the file decides the container's kind. The local holds it while
  // FindPart runs, because the shared cache alone would not keep it alive.
  LoadedAsset container = Assets::LoadShared(AssetRequestTypeOf<Object>(), at, why);
  if (!container) {
    error = "address \"" + address + "\": " + why;
    return {};
  }
  auto asset = std::dynamic_pointer_cast<Asset>(container.object);
  if (!asset) {
    const std::string kind = container.type ? container.type->fullName() : std::string("?");
    error = "address \"" + address + "\": \"" + at + "\" is a " + kind + ", which has no named parts";
    return {};
  }
  std::shared_ptr<Asset> found = asset->FindPart(part, why);
  if (!found) {
    error = "address \"" + address + "\": " + why;
    return {};
  }
  LoadedAsset out = FromObject(found);
  if (!type.accepts(out)) {
    error = "address \"" + address + "\": the part is a " + out.type->fullName() + ", not a " + type.label;
    return {};
  }
  // The part gets its full address, brackets included, rather than that of the whole.
  found->SetAddress(address);
  return out;
}

}  // namespace

// Checks the address, finds the file, picks a way to read it from the requested type and the
// extension, then checks that the result is of the requested type. An empty result means failure.
LoadedAsset Assets::LoadFresh(const AssetRequestType& type, const std::string& address, std::string& error) {
  (void)kHooks;
  if (!ValidAddress(address, error)) return {};
  std::string whole, part;
  if (!SplitPart(address, whole, part, error)) return {};
  auto& s = S();
  // Catches cycles: if A needs B and B needs A, the second request for A finds it in the list. The
  // check must come before the guard, which would otherwise make each load find itself.
  if (std::find(s.loading.begin(), s.loading.end(), address) != s.loading.end()) {
    error = "asset \"" + address + "\" refers back to itself";
    return {};
  }
  LoadingGuard guard(address);
  if (!part.empty()) return LoadPart(type, address, whole, part, error);
  const AssetReader* reader = nullptr;
  Kind kind = KindFor(type.cpp, reader);
  std::string file = FindFile(s.root, address);
  if (file.empty() && (kind == Kind::Tree || kind == Kind::Any)) file = FindFile(s.root, "levels/" + address);
  if (file.empty()) {
    error = "no content file for address \"" + address + "\" in " + s.root;
    return {};
  }
  const std::string ext = fs::path(file).extension().string();
  // Null both for JSON and for an extension that no reader lists.
  const AssetReader* byFile = ext == ".json" ? nullptr : FirstReaderOf(ext);
  LoadedAsset out;
  // A request for TextAsset takes any file, even a .json one, as text. With the type left open,
  // only a file that is not JSON and has no reader becomes text.
  if (kind == Kind::Text || (kind == Kind::Any && ext != ".json" && byFile == nullptr)) {
    auto t = std::make_shared<TextAsset>();
    Asset::Adopt(t, &TypeOf<TextAsset>());
    if (!ReadText(file, t->text, error)) return {};
    t->SetName(BaseName(address));
    out = FromObject(t);
  } else if (byFile != nullptr) {
    if (kind == Kind::Any) reader = byFile;
    // The requested type's own reader must list the extension; another type reading it is not
    // enough. Trees and data assets have no reader here, so asking for either with such a file
    // ends in this error.
    if (reader == nullptr || !ReadsExtension(*reader, ext) || reader->readFile == nullptr) {
      error = file + ": a \"" + ext + "\" file is a " + byFile->label + ", not a " + std::string(type.label);
      return {};
    }
    out = reader->readFile(file, address, error);
  } else {
    // Besides .json files, this takes a file with an unclaimed extension when a tree, a data asset
    // or a type with a reader was asked for.
    nlohmann::json j;
    if (!ContentLoader::ReadJsonFile(file, j, error)) return {};
    if (kind == Kind::Any) kind = Classify(j, reader);
    if (kind == Kind::Tree) {
      if (auto tree = ContentLoader::LoadTree(j, file, error)) out = FromObject(tree);
    } else if (kind == Kind::Registered && reader->readJson != nullptr) {
      out = reader->readJson(j, file, address, error);
    } else {
      out = ContentLoader::LoadDataAsset(j, file, error);
    }
  }
  if (!out) return {};
  if (!type.accepts(out)) {
    error = file + ": the asset is a " + (out.type ? out.type->fullName() : std::string("?")) + ", not a " +
            type.label;
    return {};
  }
  // Only an Asset carries an address; for trees and plain records the cast gives null.
  if (auto a = std::dynamic_pointer_cast<Asset>(out.object)) a->SetAddress(address);
  return out;
}

// Returns the earlier load while someone still holds it, else loads again and overwrites the
// expired entry. The requested type is part of the key, so LoadShared as Object and as a specific
// type do not share.
LoadedAsset Assets::LoadShared(const AssetRequestType& type, const std::string& address, std::string& error) {
  auto& shared = S().shared;
  Key key(type.cpp, address);
  if (auto it = shared.find(key); it != shared.end()) {
    LoadedAsset a;
    a.object = it->second.object.lock();
    a.value = it->second.value.lock();
    a.type = it->second.type;
    if (a) return a;
  }
  LoadedAsset a = LoadFresh(type, address, error);
  if (a) S().shared[key] = WeakAsset{a.object, a.value, a.type};
  return a;
}

void Assets::SetLatencyFrames(int frames) { S().latency = std::max(0, frames); }
int Assets::latencyFrames() { return S().latency; }
// Affects asynchronous loads alone, since Tick is where failures are looked up. It applies to the
// address whatever the type.
void Assets::SetFailure(const std::string& address, std::string message) {
  S().failures[address] = std::move(message);
}
void Assets::ClearFailures() { S().failures.clear(); }
int Assets::requestCount() { return S().requestTotal; }
int Assets::requestCount(const std::string& address) {
  auto& r = S().requests;
  auto it = r.find(address);
  return it == r.end() ? 0 : it->second;
}

std::shared_ptr<detail::AssetClaim> Assets::Begin(const AssetRequestType& type, const std::string& address) {
  (void)kHooks;
  auto& s = S();
  Key key(type.cpp, address);
  auto claim = std::make_shared<detail::AssetClaim>();
  // Joins a load that is running or has succeeded. A failed one is not met here because Tick takes
  // it out of ops.
  if (auto it = s.ops.find(key); it != s.ops.end()) {
    claim->op = it->second;
    ++claim->op->claims;
    return claim;
  }
  auto op = std::make_shared<detail::AssetOperation>();
  op->address = address;
  op->type = type;
  op->startFrame = Time::frameCount();
  // Copied at the start, so changing the latency later affects only new loads.
  op->latency = s.latency;
  op->claims = 1;
  s.ops[key] = op;
  s.inFlight.push_back(op);
  s.busy = true;
  ++s.requests[address];
  ++s.requestTotal;
  claim->op = std::move(op);
  return claim;
}

// Ends each load that is due: sets its status, then runs its waiters. A load begun at frame 10
// with a latency of 2 is due at frame 12.
void Assets::Tick() {
  auto& s = S();
  if (s.inFlight.empty()) return;
  // Loads begun by a completion's waiters wait for their own frame.
  auto batch = s.inFlight;
  for (auto& op : batch) {
    if (op->done() || Time::frameCount() < op->startFrame + op->latency) continue;
    std::string error;
    // A released load ends as a failure, so its waiters still run and a coroutine suspended on it
    // resumes. It is not logged as an error.
    if (op->released) {
      error = "the load was released before it completed";
    } else if (auto f = s.failures.find(op->address); f != s.failures.end()) {
      error = f->second;
    } else {
      op->asset = LoadFresh(op->type, op->address, error);
    }
    if (op->asset && error.empty()) {
      op->status = AssetStatus::Succeeded;
    } else {
      op->asset = {};
      op->status = AssetStatus::Failed;
      op->error = error.empty() ? "the load failed" : error;
      // A failed load is forgotten, so the next request tries again.
      auto it = s.ops.find(Key(op->type.cpp, op->address));
      // A released operation has already left ops, and its key may belong to a newer load, hence
      // the comparison.
      if (it != s.ops.end() && it->second == op) s.ops.erase(it);
      if (!op->released) Log::ErrorF("Asset load of \"{}\" failed: {}", op->address, op->error);
    }
    // The status is set by now, so a waiter added by a callback runs at once and does not touch
    // this list. Moving the callbacks out also breaks a cycle, as they hold handles that hold the
    // operation.
    auto waiters = std::move(op->waiters);
    op->waiters.clear();
    for (auto& w : waiters) {
      // Caught for each waiter, so one that throws does not keep the rest from running.
      try {
        w();
      } catch (const std::exception& e) {
        Log::Exception(std::string("An asset load's completion callback threw: ") + e.what());
      }
    }
  }
  // Loads begun by the waiters are not done yet and stay, which keeps the busy flag set.
  std::erase_if(s.inFlight, [](const auto& op) { return op->done(); });
  s.busy = !s.inFlight.empty();
}

void Assets::Reset() {
  auto& s = S();
  // Moved out first: destroying templates may run code that looks at the database.
  State old = std::move(s);
  // Builds the defaults anew, reading the environment for the root again. The old state is
  // destroyed on return, when S() already shows the fresh one.
  s = State{};
}

// The cache key is the path without "resources/". A failure is logged and not cached, so the next
// call tries the file again.
LoadedAsset Resources::LoadErased(const AssetRequestType& type, const std::string& path) {
  auto& cache = S().resources;
  Key key(type.cpp, path);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string error;
  LoadedAsset a = Assets::LoadFresh(type, "resources/" + path, error);
  if (!a) {
    Log::ErrorF("Resources.Load(\"{}\") failed: {}", path, error);
    return {};
  }
  cache[key] = a;
  return a;
}

void Resources::UnloadUnusedAssets() {
  std::erase_if(S().resources, [](const auto& entry) {
    const LoadedAsset& a = entry.second;
    // A count of one is the cache's own reference, so nobody else holds the asset.
    return (a.object ? a.object.use_count() : a.value.use_count()) <= 1;
  });
}

}  // namespace engine
