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
#include "engine/render/sprite.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace engine {

ENGINE_REGISTER(Asset).Base<Object>();
ENGINE_REGISTER(TextAsset).Base<Asset>().Fields(ENGINE_FIELDS(text));

namespace {

namespace fs = std::filesystem;
using Key = std::pair<std::type_index, std::string>;

struct WeakAsset {
  std::weak_ptr<Object> object;
  std::weak_ptr<void> value;
  const TypeInfo* type = nullptr;
};

std::string DefaultRoot() {
  const char* env = std::getenv("PUZZLE_CONTENT");
  return env != nullptr && *env != '\0' ? std::string(env) : std::string("content");
}

struct State {
  std::string root = DefaultRoot();
  int latency = 1;
  std::map<std::string, std::string> failures;
  std::map<Key, std::shared_ptr<detail::AssetOperation>> ops;
  std::vector<std::shared_ptr<detail::AssetOperation>> inFlight;
  std::map<std::string, int> requests;
  int requestTotal = 0;
  std::map<Key, WeakAsset> shared;
  std::map<Key, LoadedAsset> resources;
  std::vector<std::string> loading;  // addresses being loaded now, to catch an asset that needs itself
};

State& S() {
  static State state;
  return state;
}

const bool kHooks = [] {
  Runtime::AddHook(FrameStep::AssetLoads, [] { Assets::Tick(); });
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
  bool climbs = p.is_absolute() || address.front() == '/' || address.front() == '\\';
  for (const auto& part : p) climbs = climbs || part == "..";
  if (climbs) {
    error = "address \"" + address + "\" must stay inside the content folder";
    return false;
  }
  return true;
}

std::string FindFile(const std::string& root, const std::string& address) {
  fs::path base = fs::path(root) / address;
  std::error_code ec;
  if (base.has_extension() && fs::is_regular_file(base, ec)) return base.string();
  for (const char* ext : {".json", ".png", ".txt"}) {
    fs::path p = base;
    p += ext;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

bool ReadText(const std::string& file, std::string& text, std::string& error) {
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

LoadedAsset FromObject(std::shared_ptr<Object> o) {
  LoadedAsset a;
  a.type = &o->GetType();
  a.object = std::move(o);
  return a;
}

LoadedAsset LoadPngSprite(const std::string& file, const std::string& address, std::string& error) {
  int w = 0, h = 0;
  std::string why;
  if (!ReadImageSize(file, w, h, why)) {
    error = file + ": " + why;
    return {};
  }
  auto s = Sprite::Create(address, Vector2(static_cast<float>(w), static_cast<float>(h)),
                          Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
  s->SetName(BaseName(address));
  return FromObject(s);
}

// {"texture": ADDRESS, "rect": [x, y, w, h], "pivot": [px, py] (0..1 of the rect), "pixelsPerUnit": N}
LoadedAsset LoadSpriteDescriptor(const nlohmann::json& j, const std::string& file, const std::string& address,
                                 std::string& error) {
  auto fail = [&](const std::string& field, const std::string& message) {
    error = file + ": field \"" + field + "\": " + message;
    return LoadedAsset{};
  };
  if (!j.is_object()) return fail("(file)", "a sprite descriptor is an object {\"texture\": ...}");
  for (const auto& [key, value] : j.items())
    if (key != "texture" && key != "rect" && key != "pivot" && key != "pixelsPerUnit" && key != "name")
      return fail(key, "unknown key of a sprite");
  auto t = j.find("texture");
  if (t == j.end() || !t->is_string()) return fail("texture", "a sprite needs the texture's address");
  const std::string texture = t->get<std::string>();
  std::string why;
  if (!ValidAddress(texture, why)) return fail("texture", why);
  fs::path texFile = fs::path(S().root) / texture;
  std::error_code ec;
  if (!fs::is_regular_file(texFile, ec)) texFile += ".png";
  int w = 0, h = 0;
  if (!ReadImageSize(texFile.string(), w, h, why)) return fail("texture", texFile.string() + ": " + why);
  Rect rect(0, 0, static_cast<float>(w), static_cast<float>(h));
  Vector2 pivot(0.5f, 0.5f);
  float ppu = 100.f;
  JsonFieldContext ctx;
  if (auto r = j.find("rect"); r != j.end()) {
    if (!FieldJson<Rect>::Read(*r, rect, ctx)) return fail("rect", ctx.Describe());
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > w ||
        rect.y + rect.height > h)
      return fail("rect", "the rectangle " + r->dump() + " does not fit the " + std::to_string(w) + "x" +
                              std::to_string(h) + " texture");
  }
  if (auto p = j.find("pivot"); p != j.end())
    if (!FieldJson<Vector2>::Read(*p, pivot, ctx)) return fail("pivot", ctx.Describe());
  if (auto p = j.find("pixelsPerUnit"); p != j.end()) {
    if (!field_json_detail::ReadFloat(*p, ppu, ctx)) return fail("pixelsPerUnit", ctx.Describe());
    if (!(ppu > 0.f)) return fail("pixelsPerUnit", "must be above 0");
  }
  auto s = Sprite::Create(texture, Vector2(static_cast<float>(w), static_cast<float>(h)), rect, pivot, ppu);
  s->SetName(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : BaseName(address));
  return FromObject(s);
}

enum class Kind { Tree, Sprite, Text, Data, Any };

Kind KindFor(std::type_index t) {
  if (t == typeid(GameObject)) return Kind::Tree;
  if (t == typeid(Sprite)) return Kind::Sprite;
  if (t == typeid(TextAsset)) return Kind::Text;
  if (t == typeid(Object) || t == typeid(Asset)) return Kind::Any;
  return Kind::Data;
}

// What a JSON file is when the caller did not say.
Kind Classify(const nlohmann::json& j) {
  if (j.is_object() && j.contains("type") && j["type"].is_string() && !j.contains("components"))
    return Kind::Data;
  if (j.is_object() && j.contains("texture")) return Kind::Sprite;
  return Kind::Tree;
}

struct LoadingGuard {
  explicit LoadingGuard(const std::string& a) { S().loading.push_back(a); }
  ~LoadingGuard() { S().loading.pop_back(); }
};

}  // namespace

namespace detail {

void ReleaseClaim(AssetClaim& claim) {
  if (claim.released) return;
  claim.released = true;
  auto& op = *claim.op;
  if (--op.claims > 0) return;
  auto& ops = S().ops;
  auto it = ops.find(Key(op.type.cpp, op.address));
  if (it != ops.end() && it->second.get() == &op) ops.erase(it);
  if (op.done())
    op.asset = {};
  else
    op.released = true;
}

float OperationProgress(const AssetOperation& op) {
  if (op.done()) return 1.f;
  if (op.latency <= 0) return 0.f;
  float p = static_cast<float>(Time::frameCount() - op.startFrame) / static_cast<float>(op.latency);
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

std::string Assets::FileOf(const std::string& address) {
  std::string error;
  if (!ValidAddress(address, error)) return {};
  return FindFile(S().root, address);
}

LoadedAsset Assets::LoadFresh(const AssetRequestType& type, const std::string& address, std::string& error) {
  (void)kHooks;
  if (!ValidAddress(address, error)) return {};
  auto& s = S();
  if (std::find(s.loading.begin(), s.loading.end(), address) != s.loading.end()) {
    error = "asset \"" + address + "\" refers back to itself";
    return {};
  }
  LoadingGuard guard(address);
  Kind kind = KindFor(type.cpp);
  std::string file = FindFile(s.root, address);
  if (file.empty() && (kind == Kind::Tree || kind == Kind::Any)) file = FindFile(s.root, "levels/" + address);
  if (file.empty()) {
    error = "no content file for address \"" + address + "\" in " + s.root;
    return {};
  }
  const std::string ext = fs::path(file).extension().string();
  LoadedAsset out;
  if (kind == Kind::Text || (kind == Kind::Any && ext != ".json" && ext != ".png")) {
    auto t = std::make_shared<TextAsset>();
    Asset::Adopt(t, &TypeOf<TextAsset>());
    if (!ReadText(file, t->text, error)) return {};
    t->SetName(BaseName(address));
    out = FromObject(t);
  } else if (ext == ".png") {
    if (kind != Kind::Sprite && kind != Kind::Any) {
      error = file + ": an image is a Sprite, not a " + std::string(type.label);
      return {};
    }
    out = LoadPngSprite(file, address, error);
  } else {
    nlohmann::json j;
    if (!ContentLoader::ReadJsonFile(file, j, error)) return {};
    if (kind == Kind::Any) kind = Classify(j);
    if (kind == Kind::Tree) {
      if (auto tree = ContentLoader::LoadTree(j, file, error)) out = FromObject(tree);
    } else if (kind == Kind::Sprite) {
      out = LoadSpriteDescriptor(j, file, address, error);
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
  if (auto a = std::dynamic_pointer_cast<Asset>(out.object)) a->SetAddress(address);
  return out;
}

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
  if (auto it = s.ops.find(key); it != s.ops.end()) {
    claim->op = it->second;
    ++claim->op->claims;
    return claim;
  }
  auto op = std::make_shared<detail::AssetOperation>();
  op->address = address;
  op->type = type;
  op->startFrame = Time::frameCount();
  op->latency = s.latency;
  op->claims = 1;
  s.ops[key] = op;
  s.inFlight.push_back(op);
  ++s.requests[address];
  ++s.requestTotal;
  claim->op = std::move(op);
  return claim;
}

void Assets::Tick() {
  auto& s = S();
  if (s.inFlight.empty()) return;
  // Loads begun by a completion's waiters wait for their own frame.
  auto batch = s.inFlight;
  for (auto& op : batch) {
    if (op->done() || Time::frameCount() < op->startFrame + op->latency) continue;
    std::string error;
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
      if (it != s.ops.end() && it->second == op) s.ops.erase(it);
      if (!op->released) Log::ErrorF("Asset load of \"{}\" failed: {}", op->address, op->error);
    }
    auto waiters = std::move(op->waiters);
    op->waiters.clear();
    for (auto& w : waiters) {
      try {
        w();
      } catch (const std::exception& e) {
        Log::Exception(std::string("An asset load's completion callback threw: ") + e.what());
      }
    }
  }
  std::erase_if(s.inFlight, [](const auto& op) { return op->done(); });
}

void Assets::Reset() {
  auto& s = S();
  // Moved out first: destroying templates may run code that looks at the database.
  State old = std::move(s);
  s = State{};
}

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
    return (a.object ? a.object.use_count() : a.value.use_count()) <= 1;
  });
}

}  // namespace engine
