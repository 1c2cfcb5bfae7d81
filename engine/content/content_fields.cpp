/*
 * Turns the references in content JSON into live objects, asset addresses and bound event
 * listeners. While a ContentReadScope is alive it is the thread's current scope, and ResolveRef
 * asks it to find an object by path and, if named, one of its components. ReadObjectRef and
 * ReadSceneEvent build on ResolveRef and check that what was found fits the field or method.
 * ChildNameIndex speeds up the path walk under parents with many children. Readers return false on
 * bad input, having reported it through the field context.
 */
#include "engine/content/content_fields.h"

#include "engine/scene/rect_transform.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

// The innermost scope of this thread. Scopes link to the one before them, so nested reads form a
// stack, and other threads do not see it.
thread_local ContentReadScope* current = nullptr;

using field_json_detail::Expected;

// Refuses the first key outside the allowed list. It does not notice missing keys, which the
// caller has to check.
bool CheckKeys(const nlohmann::json& in, std::initializer_list<const char*> allowed, const char* what,
               JsonFieldContext& ctx) {
  for (const auto& [key, value] : in.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) return ctx.Fail(std::string("unknown key \"") + key + "\" in " + what);
  }
  return true;
}

// Content can bind these engine methods; other types register theirs with their fields.
const bool kBindableEngineMethods = [] {
  TypeOf<GameObject>();
  TypeBuilder<GameObject>(MutableTypeOf<GameObject>()).Method("SetActive", &GameObject::SetActive);
  TypeOf<Behaviour>();
  TypeBuilder<Behaviour>(MutableTypeOf<Behaviour>()).Method("SetEnabled", &Behaviour::SetEnabled);
  return true;
}();

}  // namespace

// A parent with this few children is searched: an index would cost more than it saves.
constexpr size_t kIndexedChildren = 8;

// Finds a direct child by name. The index is a shortcut: each hit is checked against the child's
// present name, and a miss falls through to the plain search below.
Transform* ChildNameIndex::Child(Transform& parent, std::string_view name) {
  const std::vector<std::shared_ptr<GameObject>>& children = parent.children();
  if (children.size() >= kIndexedChildren) {
    Names& names = byParent_[&parent];
    // Made (again) when the list is new or changed length: every slot then names a child.
    if (names.count != children.size() || names.slots.empty()) {
      names.count = children.size();
      // A power of two at least twice the number of children: 8 children give 16 slots, 9 give 32
      // and 20 give 64. At most half the slots are filled, so a probe always reaches an empty one
      // and stops.
      size_t size = 16;
      while (size < children.size() * 2) size *= 2;
      names.slots.assign(size, Slot{});
      // Open addressing in child order: of two children of one name, the first lies earlier on
      // the probe path, so a lookup meets it first.
      for (size_t i = 0; i < children.size(); ++i) {
        const size_t hash = std::hash<std::string_view>{}(children[i]->name());
        // With a power-of-two size, masking by size - 1 is the remainder, and it also wraps the
        // probe round the end.
        size_t at = hash & (size - 1);
        while (names.slots[at].place != 0) at = (at + 1) & (size - 1);
        // The place is the child's position plus one, because 0 marks an empty slot.
        names.slots[at] = {hash, static_cast<uint32_t>(i + 1)};
      }
    }
    const size_t mask = names.slots.size() - 1;
    const size_t hash = std::hash<std::string_view>{}(name);
    for (size_t at = hash & mask; names.slots[at].place != 0; at = (at + 1) & mask) {
      // Comparing the stored hash first avoids touching children that merely share the probe path.
      if (names.slots[at].hash != hash) continue;
      const GameObject& c = *children[names.slots[at].place - 1];
      if (c.name() == name && !c.IsDestroyed()) return c.transform();
    }
  }
  // Reached with few children, or when the index gives no match, as for a child renamed since it
  // was built.
  for (const std::shared_ptr<GameObject>& c : children)
    if (c->name() == name) return c->transform();
  return nullptr;
}

// Walks the path one name at a time and gives null at the first name not found. For "board/cells"
// it looks up "board", then "cells" beneath it. Empty parts are skipped, so "a//b" equals "a/b",
// and an empty path gives the starting transform.
Transform* ChildNameIndex::Find(Transform& from, std::string_view path) {
  Transform* t = &from;
  while (t != nullptr && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!part.empty()) t = Child(*t, part);
  }
  return t;
}

// Becomes the current scope at once and remembers the one it replaces. What the arguments point to
// is used by later Resolve calls, so it must outlive the scope. Each may be null: without a root,
// relative paths fail; without scene roots, paths with a leading slash fail; without names,
// Transform's own Find is used.
ContentReadScope::ContentReadScope(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                                   ChildNameIndex* names)
    : root_(root), sceneRoots_(sceneRoots), names_(names), previous_(current) {
  (void)kBindableEngineMethods;
  current = this;
}

// Puts back the scope that was current before, so scopes must end in the reverse order of their
// making and on the same thread.
ContentReadScope::~ContentReadScope() { current = previous_; }

ContentReadScope* ContentReadScope::Current() { return current; }

// Needs an object whose "ref" is a string: at and get_ref throw otherwise. Input not yet checked
// goes through ResolveRef instead.
bool ContentReadScope::Resolve(const nlohmann::json& in, Object*& out, JsonFieldContext& ctx) const {
  auto comp = in.find("component");
  auto idx = in.find("index");
  return Resolve(in.at("ref").get_ref<const std::string&>(), comp != in.end() ? &*comp : nullptr,
                 idx != in.end() ? &*idx : nullptr, out, ctx);
}

// Finds the object first, then the component if comp is given. A path with a leading slash starts
// at the scene's roots, any other at this scope's root. A null comp or idx means the key was
// absent.
bool ContentReadScope::Resolve(const std::string& path, const nlohmann::json* comp, const nlohmann::json* idx,
                               Object*& out, JsonFieldContext& ctx) const {
  GameObject* go = nullptr;
  if (!path.empty() && path.front() == '/') {
    if (sceneRoots_ == nullptr)
      return ctx.Fail("path \"" + path + "\" names a scene root, which only a scene file has");
    // "/Canvas/Panel" splits into the root name "Canvas" and the path "Panel" below it; "/Canvas"
    // has no second slash and means the root itself. Of several roots with one name, the first is
    // taken.
    std::string_view rest = std::string_view(path).substr(1);
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    for (GameObject* r : *sceneRoots_)
      if (r->name() == rootName) {
        go = r;
        break;
      }
    if (go != nullptr && slash != std::string_view::npos) {
      const std::string_view below = rest.substr(slash + 1);
      Transform* t = names_ != nullptr ? names_->Find(*go->transform(), below) : go->transform()->Find(below);
      go = t ? t->gameObject() : nullptr;
    }
  } else {
    if (root_ == nullptr) return ctx.Fail("object references need an object tree; this file has none");
    Transform* t =
        names_ != nullptr ? names_->Find(*root_->transform(), path) : root_->transform()->Find(path);
    go = t ? t->gameObject() : nullptr;
  }
  if (go == nullptr) return ctx.Fail("no object at path \"" + path + "\"");

  if (comp == nullptr) {
    out = go;
    return true;
  }
  if (!comp->is_string()) return Expected(ctx, "a component type name", *comp);
  const std::string& typeName = comp->get_ref<const std::string&>();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (type == nullptr) return ctx.Fail("unknown component type \"" + typeName + "\"");
  // Without an index the first matching component is meant.
  int index = 0;
  if (idx != nullptr) {
    if (!field_json_detail::ReadInteger(*idx, index, ctx)) return false;
    if (index < 0) return ctx.Fail("a component index can't be negative");
  }
  // Counts only components of the wanted type that are not about to be destroyed. With index 1,
  // the first match compares 0 and is passed over, and the second is returned. If the loop runs
  // out, seen is the number of matches, which the error reports.
  int seen = 0;
  for (auto& c : go->components()) {
    if (c->IsDestroyPending() || !type->IsInstance(c.get())) continue;
    if (seen++ == index) {
      out = c.get();
      return true;
    }
  }
  if (seen == 0) return ctx.Fail("object \"" + path + "\" has no " + typeName + " component");
  return ctx.Fail("object \"" + path + "\" has " + std::to_string(seen) + " " + typeName +
                  " component(s); index " + std::to_string(index) + " is out of range");
}

namespace content_detail {

// Reads a reference object, or null. Null succeeds with out left null, so a caller that needs an
// object has to check for that itself.
bool ResolveRef(const nlohmann::json& in, Object*& out, JsonFieldContext& ctx) {
  out = nullptr;
  if (in.is_null()) return true;
  if (!in.is_object()) return Expected(ctx, "a reference {\"ref\": PATH}", in);
  // One pass over the keys: a level holds hundreds of references.
  const nlohmann::json *ref = nullptr, *component = nullptr, *index = nullptr;
  const std::string* unknown = nullptr;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    if (key == "ref")
      ref = &*it;
    else if (key == "component")
      component = &*it;
    else if (key == "index")
      index = &*it;
    else if (unknown == nullptr)
      unknown = &key;
  }
  // The missing "ref" is reported before an unknown key, so an object that is no reference at all
  // gets the message describing the expected form.
  if (ref == nullptr) return Expected(ctx, "a reference {\"ref\": PATH}", in);
  if (unknown != nullptr) return ctx.Fail("unknown key \"" + *unknown + "\" in a reference");
  if (!ref->is_string()) return Expected(ctx, "a path string for \"ref\"", *ref);
  // The scope supplies the tree that paths are relative to, so a reference can be read only while
  // one is alive on this thread.
  ContentReadScope* scope = ContentReadScope::Current();
  if (scope == nullptr) return ctx.Fail("object references can only be read from content trees");
  return scope->Resolve(ref->get_ref<const std::string&>(), component, index, out, ctx);
}

// Null input succeeds with isNull set and leaves address untouched, so isNull has to be read
// first. An empty address string is refused; null is the way to say no asset.
bool ReadAssetAddress(const nlohmann::json& in, std::string& address, bool& isNull, JsonFieldContext& ctx) {
  isNull = in.is_null();
  if (isNull) return true;
  if (!in.is_object() || !in.contains("asset"))
    return Expected(ctx, "an asset reference {\"asset\": ADDRESS}", in);
  if (!CheckKeys(in, {"asset"}, "an asset reference", ctx)) return false;
  const auto& a = in["asset"];
  if (!a.is_string() || a.get_ref<const std::string&>().empty())
    return Expected(ctx, "an address string for \"asset\"", a);
  address = a.get<std::string>();
  return true;
}

}  // namespace content_detail

namespace field_json_detail {

bool ReadSceneEvent(const nlohmann::json& in, SceneEventBase& out, ArgKind eventArg, JsonFieldContext& ctx) {
  // Cleared before anything is read, so the result replaces the old listeners and null leaves
  // none. If a listener fails, those before it in the list are already bound.
  out.RemovePersistentListeners();
  if (in.is_null()) return true;
  if (!in.is_array()) return Expected(ctx, "a list of listeners", in);
  for (size_t i = 0; i < in.size(); ++i) {
    // The listener's place, spelled out only for an error.
    auto nest = [&ctx, i] { return ctx.Nest("[" + std::to_string(i) + "]"); };
    const auto& item = in[i];
    if (!item.is_object()) {
      Expected(ctx, "a listener {\"target\": REF, \"method\": NAME}", item);
      return nest();
    }
    // One pass over the keys, the first unknown one refused.
    const nlohmann::json *t = nullptr, *m = nullptr, *a = nullptr;
    for (auto it = item.begin(); it != item.end(); ++it) {
      const std::string& key = it.key();
      if (key == "target") {
        t = &*it;
      } else if (key == "method") {
        m = &*it;
      } else if (key == "arg") {
        a = &*it;
      } else {
        ctx.Fail("unknown key \"" + key + "\" in a listener");
        return nest();
      }
    }
    Object* target = nullptr;
    if (t == nullptr) {
      ctx.Fail("the listener has no target");
      return nest();
    }
    bool resolved = content_detail::ResolveRef(*t, target, ctx);
    // ResolveRef accepts null, but a listener must have an object to call.
    if (resolved && target == nullptr) resolved = ctx.Fail("the listener's target is null");
    if (!resolved) {
      // The place of an error is built from the inside out: first the key, then the listener's
      // position in the list.
      ctx.Nest("target");
      return nest();
    }
    if (m == nullptr || !m->is_string()) {
      if (m == nullptr)
        ctx.Fail("the listener has no method");
      else
        Expected(ctx, "a method name", *m);
      ctx.Nest("method");
      return nest();
    }
    const std::string& method = m->get_ref<const std::string&>();
    // Looked up on the target's own type, so a method of a component is found only if the
    // reference names that component and not just its object.
    const MethodInfo* info = target->GetType().FindMethod(method);
    if (info == nullptr) {
      ctx.Fail(target->GetType().fullName() + " has no bindable method '" + method + "'");
      ctx.Nest("method");
      return nest();
    }
    MethodArg arg;
    bool dynamic = false;
    bool ok = true;
    // With no "arg", a method that takes a value is bound as dynamic if the event carries that
    // same kind. A method taking a float on a float event needs no "arg", but on an event of
    // another kind it is an error. A method without a parameter needs neither.
    if (a == nullptr) {
      if (info->arg != ArgKind::None) {
        if (info->arg == eventArg)
          dynamic = true;
        else
          ok = ctx.Fail(std::string("method '") + method + "' takes " + ToString(info->arg) +
                        "; give it an \"arg\"");
      }
    } else {
      // The method's kind decides how "arg" is read, so JSON of another kind is refused. Giving
      // "arg" makes the binding static even if the event carries a matching value.
      switch (info->arg) {
        case ArgKind::None:
          ok = ctx.Fail("method '" + method + "' takes no argument");
          break;
        case ArgKind::Bool:
          if (a->is_boolean())
            arg = a->get<bool>();
          else
            ok = Expected(ctx, "a bool", *a);
          break;
        case ArgKind::Int: {
          int v = 0;
          ok = field_json_detail::ReadInteger(*a, v, ctx);
          arg = v;
          break;
        }
        case ArgKind::Float: {
          float v = 0;
          ok = field_json_detail::ReadFloat(*a, v, ctx);
          arg = v;
          break;
        }
        case ArgKind::String:
          if (a->is_string())
            arg = a->get<std::string>();
          else
            ok = Expected(ctx, "a string", *a);
          break;
        // A null reference is allowed here, unlike for the target, and passes a null object.
        case ArgKind::Object: {
          Object* o = nullptr;
          ok = content_detail::ResolveRef(*a, o, ctx);
          arg = o;
          break;
        }
      }
      if (!ok) {
        ctx.Nest("arg");
        return nest();
      }
    }
    std::string error;
    // When an "arg" was missing, ok is already false, and testing it first keeps that error from
    // being followed by one from Bind.
    if (ok && !out.Bind(target, method, arg, dynamic, eventArg, &error)) ok = ctx.Fail(error);
    if (!ok) return nest();
  }
  return true;
}

// Reads a reference for a field of one type, which accepts tests for. Null is taken without asking
// accepts, and out stays null on failure.
bool ReadObjectRef(const nlohmann::json& in, Object*& out, bool (*accepts)(const Object*),
                   const std::type_info& wanted, JsonFieldContext& ctx) {
  Object* o = nullptr;
  out = nullptr;
  if (!content_detail::ResolveRef(in, o, ctx)) return false;
  if (o == nullptr || accepts(o)) {
    out = o;
    return true;
  }
  // A component field may name just the object: its first component of the field's type.
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    // Takes the first fit in component order, passing over those about to be destroyed. To reach a
    // later one, the content must name "component" and "index".
    for (auto& c : go->components())
      if (!c->IsDestroyPending() && accepts(c.get())) {
        out = c.get();
        return true;
      }
  }
  return ctx.Fail("refers to " + o->GetType().fullName() + " '" + o->name() + "', not a " +
                  TypeRegistry::Demangle(wanted.name()));
}

}  // namespace field_json_detail

}  // namespace engine
