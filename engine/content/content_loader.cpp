/*
 * Builds engine objects from parsed JSON: single object trees, whole scenes and data assets. Trees
 * and scenes go through one Builder in two passes. Node creates the objects, transforms and
 * components and queues each component's non-empty fields; ReadFields then reads the queue inside
 * a ContentReadScope, so a reference can name an object that comes later in the JSON. The queue
 * points into the caller's JSON and at components owned by the built trees, so both must stay
 * alive until the second pass ends. Failures come back as false or an empty result with the
 * message in `error`, and standard exceptions are turned into the same form.
 */
#include "engine/content/content_loader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/content_fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scratch_list.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

using nlohmann::json;

// The keys of a transform, by their index in a slot table; the rect ones from kAnchorMin on.
enum TransformKeys {
  // The order matters twice: TransformKey returns positions in kNames as these values, and IsRect
  // treats the range from kAnchorMin up to the count as rect keys. A plain transform key must
  // therefore go before kAnchorMin.
  kPosition,
  kEuler,
  kScale,
  kAnchorMin,
  kAnchorMax,
  kPivot,
  kAnchoredPosition,
  kSizeDelta,
  kRect,
  kTransformKeyCount
};
// Returns the key's place in kNames, which must list the names in the order of TransformKeys; -1
// for an unknown key.
int TransformKey(std::string_view key) {
  static constexpr std::string_view kNames[kTransformKeyCount] = {"position",         "euler",     "scale",
                                                                  "anchorMin",        "anchorMax", "pivot",
                                                                  "anchoredPosition", "sizeDelta", "rect"};
  for (int i = 0; i < kTransformKeyCount; ++i)
    if (kNames[i] == key) return i;
  return -1;
}

// A transform's values by key, and its first unknown key, from one pass over it.
struct TransformSlots {
  // Pointers into the JSON, null for an absent key. A key given as JSON null still has a non-null
  // pointer here, so it reaches the value's reader instead of passing for absent.
  const json* value[kTransformKeyCount] = {};
  const std::string* unknown = nullptr;
  explicit TransformSlots(const json* t) {
    if (t == nullptr) return;
    // Needs a JSON object, since other kinds have no keys to iterate; BuildNode checks that before
    // it makes the slots.
    for (auto it = t->begin(); it != t->end(); ++it) {
      int k = TransformKey(it.key());
      if (k >= 0) {
        value[k] = &*it;
      } else if (unknown == nullptr) {
        unknown = &it.key();
      }
    }
  }
  // A rect transform is asked for by any rect key, save "rect": false.
  bool IsRect() const {
    // {"rect": false} alone gives false, but {"rect": false, "pivot": ...} gives true, because the
    // pivot is met first and is enough. A "rect" that is not a boolean also counts, which lets
    // ApplyTransform reach its check and report the wrong kind.
    for (int k = kAnchorMin; k < kTransformKeyCount; ++k) {
      if (value[k] == nullptr) continue;
      if (k == kRect && value[k]->is_boolean() && !value[k]->get<bool>()) continue;
      return true;
    }
    return false;
  }
};

// The keys of an object, by their index in the builder's slots; -1 for any other key.
enum ObjectKeys { kName, kActive, kLayer, kTag, kTransform, kComponents, kChildren, kObjectKeyCount };
// The length picks the one name that could match, so a key costs at most one string comparison. A
// new key goes under the case of its own length, and a second key of the same length needs its own
// comparison there.
int ObjectKey(std::string_view key) {
  switch (key.size()) {
    case 3:
      return key == "tag" ? kTag : -1;
    case 4:
      return key == "name" ? kName : -1;
    case 5:
      return key == "layer" ? kLayer : -1;
    case 6:
      return key == "active" ? kActive : -1;
    case 8:
      return key == "children" ? kChildren : -1;
    case 9:
      return key == "transform" ? kTransform : -1;
    case 10:
      return key == "components" ? kComponents : -1;
    default:
      return -1;
  }
}

// Trees are built (and later destroyed) recursively; a deeper file is refused rather than allowed to
// overflow the stack. Content nests a handful of levels.
constexpr int kMaxTreeDepth = 256;

// Where a value sits in its list ("children[3]"), spelled out only for an error.
struct Where {
  // Nothing is owned: `list` is a literal, and `text` must outlive this value. `list` may be null
  // only when `text` is set.
  const char* list;
  size_t index;
  const std::string* text = nullptr;  // given in full instead
  std::string Str() const {
    return text != nullptr ? *text : std::string(list) + "[" + std::to_string(index) + "]";
  }
};

// A component whose fields wait for pass 2. Only the path is a copy, kept for error messages; the
// other members point at things owned elsewhere.
struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* fields;
  std::string objectPath;
  GameObject* root;  // of the tree the component is in: references start there
};

// One load: the file name for errors, the first error, and the components whose fields wait for the
// second pass.
class Builder {
 public:
  // Both arguments are kept as references and must outlive the builder.
  Builder(const std::string& file, std::string& error) : file_(file), error_(error) {}

  // Always returns false, so a caller can record the error and leave in one statement. A bad layer
  // reads: FILE: object "Canvas/Button", field "layer": MESSAGE.
  bool Fail(const std::string& objectPath, const std::string& field, const std::string& message) {
    error_ = file_ + ": object \"" + objectPath + "\", field \"" + field + "\": " + message;
    return false;
  }

  // Pass 1: the object, its transform and components (fields not read yet), then its children.
  std::shared_ptr<GameObject> Node(const json& j, const std::string& at) {
    // The owner is moved out at the end, leaving the builder ready for the next root. After a
    // failure the partial tree is released while pending_ may still point at its components, so
    // ReadFields must not run; both loaders return at once in that case.
    rootOwner_.reset();
    if (BuildNode(j, nullptr, "", Where{nullptr, 0, &at}, 1) == nullptr) rootOwner_.reset();
    return std::move(rootOwner_);
  }

  // Pass 2: every component's fields, with the whole tree (or scene) in place for references.
  bool ReadFields(const std::vector<GameObject*>* sceneRoots) {
    // One queue can hold components from several scene roots, so the scope is opened per component
    // with the root of its own tree. The name index is shared by those scopes, so a parent's table
    // can serve more than one component.
    for (const PendingFields& p : pending_.list) {
      ContentReadScope scope(p.root, sceneRoots, &names_);
      // The component's part of each registered type is found once, not once per field.
      const TypeInfo* castFor = nullptr;
      void* part = nullptr;
      // The JSON object iterates in sorted key order, so fields are read by name and not in the
      // order they were written.
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const std::string& key = it.key();
        const TypeInfo* owner = nullptr;
        const FieldInfo* field = p.type->FindField(key, &owner);
        auto where = [&] { return p.type->name() + "." + key; };
        if (field == nullptr) return Fail(p.objectPath, where(), "unknown field of " + p.type->fullName());
        if (owner != castFor) {
          castFor = owner;
          part = owner->Cast(p.component);
        }
        // Checked before field->address, which needs a valid base to work from.
        if (part == nullptr)
          return Fail(p.objectPath, where(), "the component is not a " + owner->fullName());
        // A fresh context for each field, so its path and error describe this field only.
        JsonFieldContext ctx;
        ctx.rejectUnknownFields = true;
        if (!field->read(*it, field->address(part), ctx)) {
          // Joins the field with the place inside its value. For field "points" of type Mover, an
          // inner path "[2].x" gives "Mover.points[2].x", "x" gives "Mover.points.x", and an empty
          // one leaves "Mover.points".
          std::string nested = ctx.path.empty()          ? where()
                               : ctx.path.front() == '[' ? where() + ctx.path
                                                         : where() + "." + ctx.path;
          return Fail(p.objectPath, nested, ctx.error);
        }
      }
    }
    return true;
  }

 private:
  // The node, or null on failure. A root is held in rootOwner_, a child by its parent.
  GameObject* BuildNode(const json& j, Transform* parent, const std::string& parentPath, Where where,
                        int depth) {
    auto at = [&where] { return where.Str(); };
    // The root is level 1, so level 256 is still built and level 257 is refused before anything is
    // created for it.
    if (depth > kMaxTreeDepth) {
      Fail(parentPath, at(), "the tree is nested deeper than " + std::to_string(kMaxTreeDepth) + " levels");
      return nullptr;
    }
    if (!j.is_object()) {
      Fail(parentPath.empty() ? "(file)" : parentPath, at(),
           std::string("expected an object, found ") + field_json_detail::KindName(j));
      return nullptr;
    }
    // One pass over the keys: each is classified once, the values are taken from the slots.
    const json* slot[kObjectKeyCount] = {};
    // Only remembered here. It is reported once the name has been read, so the message can give
    // the object's own path.
    const std::string* unknown = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      int k = ObjectKey(it.key());
      if (k < 0) {
        if (unknown == nullptr) unknown = &it.key();
      } else {
        slot[k] = &*it;
      }
    }
    std::string name = "GameObject";
    if (const json* n = slot[kName]) {
      if (!n->is_string()) {
        Fail(parentPath.empty() ? "(root)" : parentPath, at() + "name",
             std::string("expected a string, found ") + field_json_detail::KindName(*n));
        return nullptr;
      }
      name = n->get_ref<const std::string&>();
    }
    // Must be made before the name is moved into the new object below. A child "Button" of
    // "Canvas" gets "Canvas/Button"; a root's path is just its name.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (unknown != nullptr) {
      Fail(path, *unknown, "unknown key of an object");
      return nullptr;
    }
    const json* transform = slot[kTransform];
    if (transform != nullptr && !transform->is_object()) {
      Fail(path, "transform",
           std::string("expected an object, found ") + field_json_detail::KindName(*transform));
      return nullptr;
    }
    // Sorted into slots before the object exists, because the kind of transform is chosen when the
    // object is created.
    const TransformSlots transformSlots(transform);
    const json* ch = slot[kChildren];
    // Passed along at creation as the number of children to come. A "children" value of the wrong
    // kind counts as 0 here and is refused further down.
    const size_t childCount = ch != nullptr && ch->is_array() ? ch->size() : 0;
    GameObject* go;
    if (parent == nullptr) {
      rootOwner_ = GameObject::CreateTemplate(std::move(name), transformSlots.IsRect(), childCount);
      // Stays set while the descendants are built, so the components queued below this object all
      // record the same root.
      go = root_ = rootOwner_.get();
    } else {
      go = GameObject::CreateTemplateChild(parent, std::move(name), transformSlots.IsRect(), childCount);
    }

    if (const json* a = slot[kActive]) {
      if (!a->is_boolean()) return Wrong(path, "active", "a boolean", *a);
      go->SetActive(a->get<bool>());
    }
    if (const json* l = slot[kLayer]) {
      int layer = 0;
      JsonFieldContext ctx;
      // The value is read as an integer first and then checked against the range: 31 is accepted,
      // 32 and -1 are refused, and SetLayer sees only values that passed.
      if (!field_json_detail::ReadInteger(*l, layer, ctx)) return Null(Fail(path, "layer", ctx.Describe()));
      if (layer < 0 || layer > 31)
        return Null(Fail(path, "layer", "a layer must be in [0, 31], found " + l->dump()));
      go->SetLayer(layer);
    }
    if (const json* t = slot[kTag]) {
      if (!t->is_string()) return Wrong(path, "tag", "a string", *t);
      go->SetTag(t->get<std::string>());
    }
    // Transform values are set before this object has any component from the file or any child.
    if (transform != nullptr && !ApplyTransform(transformSlots, *go, path)) return nullptr;

    if (const json* cs = slot[kComponents]) {
      if (!cs->is_array()) return Wrong(path, "components", "an array", *cs);
      for (size_t i = 0; i < cs->size(); ++i)
        if (!AddComponent((*cs)[i], *go, path, Where{"components", i})) return nullptr;
    }
    if (ch != nullptr) {
      if (!ch->is_array()) return Wrong(path, "children", "an array", *ch);
      // Children come after the object's own components, so pending_ runs parent first, then child
      // by child in array order. The first failure stops the whole build, since each level passes
      // the null up.
      for (size_t i = 0; i < ch->size(); ++i)
        if (!BuildNode((*ch)[i], go->transform(), path, Where{"children", i}, depth + 1)) return nullptr;
    }
    return go;
  }

  // Turns the false from Fail into the null pointer that BuildNode returns, so an error still
  // takes one statement.
  static GameObject* Null(bool) { return nullptr; }
  GameObject* Wrong(const std::string& path, const std::string& field, const char* what, const json& found) {
    Fail(path, field, std::string("expected ") + what + ", found " + field_json_detail::KindName(found));
    return nullptr;
  }

  // Has three outcomes. An absent key returns true with `present` false and leaves `out` alone; a
  // good value returns true with `present` true; a bad one records the error and returns false.
  // Callers reuse one variable for several keys, so they must test `present` before using it, or
  // an earlier key's value would be applied again.
  template <typename V>
  bool ReadValue(const TransformSlots& t, int key, const char* name, V& out, bool& present,
                 const std::string& path) {
    const json* v = t.value[key];
    present = v != nullptr;
    if (!present) return true;
    JsonFieldContext ctx;
    if (FieldJson<V>::Read(*v, out, ctx)) return true;
    return Fail(path, std::string("transform.") + name, ctx.Describe());
  }

  bool ApplyTransform(const TransformSlots& t, GameObject& go, const std::string& path) {
    // The object was made with a RectTransform exactly when its keys ask for one.
    auto* rect = t.IsRect() ? static_cast<RectTransform*>(go.transform()) : nullptr;
    if (t.unknown != nullptr) return Fail(path, "transform." + *t.unknown, "unknown key of a transform");
    bool present = false;
    // Without a rect transform, the only rect key that can be there is "rect": false, which has
    // nothing to apply.
    if (rect != nullptr) {
      if (const json* r = t.value[kRect]; r != nullptr && !r->is_boolean())
        return Fail(path, "transform.rect",
                    std::string("expected a boolean, found ") + field_json_detail::KindName(*r));
      Vector2 v;
      // Anchors, pivot and size first: the anchored position is measured from them.
      if (!ReadValue(t, kAnchorMin, "anchorMin", v, present, path)) return false;
      if (present) rect->SetAnchorMin(v);
      if (!ReadValue(t, kAnchorMax, "anchorMax", v, present, path)) return false;
      if (present) rect->SetAnchorMax(v);
      if (!ReadValue(t, kPivot, "pivot", v, present, path)) return false;
      if (present) rect->SetPivot(v);
      if (!ReadValue(t, kSizeDelta, "sizeDelta", v, present, path)) return false;
      if (present) rect->SetSizeDelta(v);
    }
    Vector3 v3;
    if (!ReadValue(t, kPosition, "position", v3, present, path)) return false;
    if (present) go.transform()->SetLocalPosition(v3);
    if (!ReadValue(t, kEuler, "euler", v3, present, path)) return false;
    if (present) go.transform()->SetLocalEulerAngles(v3);
    if (!ReadValue(t, kScale, "scale", v3, present, path)) return false;
    if (present) go.transform()->SetLocalScale(v3);
    // Comes after "position" as well, so when both are given the anchored position is the last one
    // applied.
    if (rect != nullptr) {
      Vector2 v;
      if (!ReadValue(t, kAnchoredPosition, "anchoredPosition", v, present, path)) return false;
      if (present) rect->SetAnchoredPosition(v);
    }
    return true;
  }

  // Checks the entry's keys, its type and the kind of "fields" before creating the component.
  // Field values are only queued, because the objects they refer to may not exist yet.
  bool AddComponent(const json& c, GameObject& go, const std::string& path, Where where) {
    auto at = [&where] { return where.Str(); };
    if (!c.is_object())
      return Fail(
          path, at(),
          std::string("expected a component {\"type\": ...}, found ") + field_json_detail::KindName(c));
    // The keys are collected first because sorted iteration yields "enabled" and "fields" before
    // "type", and both need the type or the made component.
    const json *t = nullptr, *f = nullptr, *e = nullptr;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") {
        t = &*it;
      } else if (key == "fields") {
        f = &*it;
      } else if (key == "enabled") {
        e = &*it;
      } else {
        return Fail(path, at() + "." + key, "unknown key of a component");
      }
    }
    if (t == nullptr || !t->is_string()) return Fail(path, at() + ".type", "a component needs a type name");
    const std::string& typeName = t->get_ref<const std::string&>();
    // A level names a few types many times over: the last one found and checked is kept.
    const TypeInfo* type = typeName == lastTypeName_ ? lastType_ : TypeRegistry::Find(typeName);
    if (type == nullptr) return Fail(path, at() + ".type", "unknown type \"" + typeName + "\"");
    if (type != lastType_) {
      if (type->IsA(TypeOf<Transform>()))
        return Fail(path, at() + ".type", "an object has one transform; set it with \"transform\"");
      if (!type->IsA(TypeOf<Component>()) || !type->CanCreate())
        return Fail(path, at() + ".type", type->fullName() + " is not a component type that can be created");
      // Stored only after the checks above have passed, so a repeated type can skip them.
      // Components of types A, A, B, A take three registry lookups: the second A is served from
      // here, the last one is not, since B replaced it.
      lastTypeName_ = typeName;
      lastType_ = type;
    }
    const json* fields = nullptr;
    if (f != nullptr) {
      if (!f->is_object())
        return Fail(path, at() + ".fields",
                    std::string("expected an object, found ") + field_json_detail::KindName(*f));
      fields = f;
    }
    Component* made = go.AddComponent(*type);
    if (made == nullptr) return Fail(path, at() + ".type", type->fullName() + " could not be created");
    // The value's kind is checked before the component's, so a non-boolean is reported as such
    // even on a component that has no enabled flag.
    if (e != nullptr) {
      Behaviour* b = made->AsBehaviour();
      if (!e->is_boolean())
        return Fail(path, at() + ".enabled",
                    std::string("expected a boolean, found ") + field_json_detail::KindName(*e));
      if (b == nullptr) return Fail(path, at() + ".enabled", type->fullName() + " has no enabled flag");
      b->SetEnabled(e->get<bool>());
    }
    // An absent or empty "fields" leaves nothing for pass 2, so the component keeps the values it
    // was created with.
    if (fields != nullptr && !fields->empty()) pending_.list.push_back({made, type, fields, path, root_});
    return true;
  }

  const std::string& file_;
  std::string& error_;
  // Grows over successive Node calls and is not cleared between them; that is how one ReadFields
  // call covers a whole scene.
  ScratchList<PendingFields> pending_;
  ChildNameIndex names_;
  // The root of the tree being built, not owned. It stays usable after Node only while the caller
  // holds the returned pointer.
  GameObject* root_ = nullptr;
  std::shared_ptr<GameObject> rootOwner_;
  std::string lastTypeName_;
  const TypeInfo* lastType_ = nullptr;
};

}  // namespace

// Parses without exceptions first and repeats the parse with them only after a failure, to get a
// message with the position. `out` is usable only when this returns true.
bool ContentLoader::ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
  std::error_code ec;
  // The error_code form does not throw. If the path can't be examined it answers false, and
  // opening the file below reports the problem.
  if (std::filesystem::is_directory(path, ec)) {  // opens, then reads as nothing
    error = path + ": is a folder, not a JSON file";
    return false;
  }
  // Binary mode keeps line endings as they are, so positions in a parse error match the bytes in
  // the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": can't open the file";
    return false;
  }
  // The text is held in memory because a failed parse needs it a second time.
  std::stringstream text;
  text << in.rdbuf();
  out = nlohmann::json::parse(text.str(), nullptr, false);
  if (out.is_discarded()) {
    // Parse again with exceptions for the position of the fault.
    try {
      out = nlohmann::json::parse(text.str());
    } catch (const std::exception& e) {
      error = path + ": not valid JSON (" + e.what() + ")";
      return false;
    }
  }
  return true;
}

// Runs both passes on a single tree. The caller becomes the owner of the returned root; if the
// second pass fails, the built tree is released here and null is returned. No scene roots are
// passed, so there are none for a "/" path to name.
std::shared_ptr<GameObject> ContentLoader::LoadTree(const nlohmann::json& tree, const std::string& file,
                                                    std::string& error) {
  try {
    Builder b(file, error);
    auto root = b.Node(tree, "(root)");
    if (!root) return nullptr;
    if (!b.ReadFields(nullptr)) return nullptr;
    return root;
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
    return nullptr;
  }
}

// Uses one builder for all roots and reads fields only after the last root is built, so a
// reference in the first root can reach the third. `out` is reset first and its roots are emptied
// on failure, though its name may already be set. A scene without "roots" loads as an empty one.
bool ContentLoader::LoadScene(const nlohmann::json& scene, const std::string& file, SceneContent& out,
                              std::string& error) {
  out = SceneContent{};
  try {
    if (!scene.is_object()) {
      error = file + ": a scene file is an object {\"name\": ..., \"roots\": [...]}";
      return false;
    }
    for (const auto& [key, value] : scene.items())
      if (key != "name" && key != "roots") {
        error = file + ": field \"" + key + "\": unknown key of a scene";
        return false;
      }
    if (auto n = scene.find("name"); n != scene.end()) {
      if (!n->is_string()) {
        error = file + ": field \"name\": expected a string";
        return false;
      }
      out.name = n->get<std::string>();
    }
    auto roots = scene.find("roots");
    if (roots != scene.end() && !roots->is_array()) {
      error = file + ": field \"roots\": expected an array of objects";
      return false;
    }
    Builder b(file, error);
    // The same roots as out.roots in the same order, without ownership; out.roots keeps them alive
    // during the second pass.
    std::vector<GameObject*> raw;
    if (roots != scene.end()) {
      for (size_t i = 0; i < roots->size(); ++i) {
        auto r = b.Node((*roots)[i], "roots[" + std::to_string(i) + "]");
        // One bad root fails the whole scene, and the roots built before it are released.
        if (!r) {
          out.roots.clear();
          return false;
        }
        raw.push_back(r.get());
        out.roots.push_back(std::move(r));
      }
    }
    // References start from the root of their own tree; "/Root/..." reaches the other roots.
    bool ok = b.ReadFields(&raw);
    if (!ok) out.roots.clear();
    return ok;
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
    out.roots.clear();
    return false;
  }
}

// Makes either a shared object or a plain value, depending on what the type can create, and fills
// it from "fields". On success exactly one of out.object and out.value is assigned; on failure an
// empty LoadedAsset is returned.
LoadedAsset ContentLoader::LoadDataAsset(const nlohmann::json& data, const std::string& file,
                                         std::string& error) {
  try {
    // The order of the tests matters: indexing a const JSON object by a key it lacks is not
    // allowed, so contains must come first.
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string()) {
      error = file + ": a data asset is an object {\"type\": TYPE, \"fields\": {...}}";
      return {};
    }
    for (const auto& [key, value] : data.items())
      if (key != "type" && key != "fields" && key != "name") {
        error = file + ": field \"" + key + "\": unknown key of a data asset";
        return {};
      }
    const std::string& typeName = data["type"].get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (type == nullptr) {
      error = file + ": field \"type\": unknown type \"" + typeName + "\"";
      return {};
    }
    if (type->IsA(TypeOf<Component>()) || type->IsA(TypeOf<GameObject>())) {
      error = file + ": field \"type\": " + type->fullName() +
              " is a scene type; a data asset is an object or a record";
      return {};
    }
    // Stands in for an absent "fields", so both branches below can read a record without a special
    // case. It must live as long as `fields` points at it.
    const json empty = json::object();
    const json* fields = &empty;
    if (auto f = data.find("fields"); f != data.end()) {
      if (!f->is_object()) {
        error = file + ": field \"fields\": expected an object";
        return {};
      }
      fields = &*f;
    }
    LoadedAsset out;
    out.type = type;
    JsonFieldContext ctx;
    ctx.rejectUnknownFields = true;
    // A data asset can be loaded while a tree's fields are being read. This scope becomes the
    // current one for the duration, so the outer tree is not used for references inside the asset.
    ContentReadScope scope(nullptr);
    bool ok;
    if (type->CanCreate()) {
      std::shared_ptr<Object> obj = type->CreateShared();
      if (auto asset = std::dynamic_pointer_cast<Asset>(obj)) Asset::Adopt(asset, type);
      if (auto n = data.find("name"); n != data.end() && n->is_string()) obj->SetName(n->get<std::string>());
      // Cast gives the address of the object's part for this type, which the record's fields are
      // read into; the object itself goes along as well. The value branch has no Object and passes
      // null there.
      ok = ReadRecordJson(*type, *fields, type->Cast(obj.get()), obj.get(), ctx);
      out.object = std::move(obj);
    } else if (auto value = type->CreateValue()) {
      ok = ReadRecordJson(*type, *fields, value.get(), nullptr, ctx);
      out.value = std::move(value);
    } else {
      error = file + ": field \"type\": " + type->fullName() + " can't be created";
      return {};
    }
    if (!ok) {
      error = file + ": " + type->name() + ", field \"" + ctx.path + "\": " + ctx.error;
      return {};
    }
    return out;
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
    return {};
  }
}

}  // namespace engine
