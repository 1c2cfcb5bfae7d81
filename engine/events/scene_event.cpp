/*
 * Binds named methods of objects to an event and raises them, together with listeners added in
 * code. Bind looks the method up by name and checks the argument kind once, so a raise goes
 * straight through the stored method info in RunCall. Bound calls and run-time listeners sit in
 * two shared lists that are replaced and never edited in place, which lets Invoke walk a snapshot
 * while listeners add or remove others.
 */
#include "engine/events/scene_event.h"

#include <algorithm>
#include <exception>

#include "engine/log/log.h"

namespace engine {

// Worded to fit the messages Bind builds, such as "method 'X' takes a float, the argument is a
// string".
const char* ToString(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object";
  }
  return "?";
}

namespace {

// The case numbers follow the order of the alternatives in MethodArg, so the two must change
// together.
ArgKind KindOf(const MethodArg& arg) {
  switch (arg.index()) {
    case 1:
      return ArgKind::Bool;
    case 2:
      return ArgKind::Int;
    case 3:
      return ArgKind::Float;
    case 4:
      return ArgKind::String;
    case 5:
      return ArgKind::Object;
    default:
      return ArgKind::None;
  }
}

// Returns false so a caller can report and leave in one statement; a null `error` drops the text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool SceneEventBase::AddPersistentListener(Object* target, const std::string& method, const MethodArg& arg,
                                           std::string* error) {
  return Bind(target, method, arg, false, ArgKind::None, error);
}

bool SceneEventBase::Bind(Object* target, const std::string& method, const MethodArg& arg, bool dynamic,
                          ArgKind eventArg, std::string* error) {
  if (IsNull(target)) return Fail(error, "the listener's target is missing");
  const TypeInfo* owner = nullptr;
  const MethodInfo* info = target->GetType().FindMethod(method, &owner);
  if (info == nullptr)
    return Fail(error, target->GetType().fullName() + " has no bindable method '" + method + "'");
  PersistentCall call;
  call.target = target;
  call.method = method;
  call.info = info;
  call.owner = owner;
  if (dynamic) {
    // The kinds must be equal here: the int to float conversion below is for constants only. An
    // event without an argument can't bind a dynamic method at all.
    if (eventArg == ArgKind::None || info->arg != eventArg)
      return Fail(error, "method '" + method + "' takes " + ToString(info->arg) + ", the event passes " +
                             ToString(eventArg));
    call.dynamic = true;
  } else {
    ArgKind given = KindOf(arg);
    // An integer constant is a fine float; nothing else converts.
    if (given == ArgKind::Int && info->arg == ArgKind::Float) {
      // Converted once at binding: a constant 3 for a float method is stored as 3.0f, so RunCall
      // passes it on unchanged.
      call.arg = static_cast<float>(std::get<int>(arg));
    } else if (given != info->arg) {
      return Fail(error, "method '" + method + "' takes " + ToString(info->arg) + ", the argument is " +
                             ToString(given));
    } else if (given == ArgKind::Object) {
      // Kept as a Ref and not in `arg`, so RunCall reads the object afresh at each raise.
      call.objectArg = std::get<Object*>(arg);
    } else {
      call.arg = arg;
    }
  }
  // Every refusal above returns before this point, so a failed bind leaves the list as it was.
  auto next = calls_ ? std::make_shared<Calls>(*calls_) : std::make_shared<Calls>();
  next->push_back(std::move(call));
  calls_ = std::move(next);
  return true;
}

// An empty source empties this event too. With no remap, the copies keep the source's targets and
// object arguments.
void SceneEventBase::CopyPersistentFrom(const SceneEventBase& src, const RefRemap& remap) {
  if (!src.calls_ || src.calls_->empty()) {
    calls_.reset();
    return;
  }
  auto next = std::make_shared<Calls>(*src.calls_);
  for (PersistentCall& c : *next) {
    if (!remap) break;
    if (Object* t = c.target.get()) c.target = remap(t);
    if (Object* o = c.objectArg.get()) c.objectArg = remap(o);
  }
  calls_ = std::move(next);
}

bool SceneEventBase::RemoveListener(ListenerToken token) {
  if (!token || !listeners_) return false;
  auto it = std::find_if(listeners_->begin(), listeners_->end(),
                         [token](const Listener& l) { return l.token == token; });
  if (it == listeners_->end()) return false;
  auto next = std::make_shared<Listeners>(*listeners_);
  // The copy has the same order, so the offset found in the old list names the same entry here.
  next->erase(next->begin() + (it - listeners_->begin()));
  listeners_ = std::move(next);
  return true;
}

// `fn` must point to the derived event's own Fn, because Invoke casts it back without a check.
ListenerToken SceneEventBase::PushListener(std::shared_ptr<void> fn) {
  ListenerToken token = ListenerToken::Next();
  auto next = listeners_ ? std::make_shared<Listeners>(*listeners_) : std::make_shared<Listeners>();
  next->push_back(Listener{token, std::move(fn)});
  listeners_ = std::move(next);
  return token;
}

void SceneEventBase::RunCall(const PersistentCall& call, const MethodArg* runtimeArg) {
  // Held for the call: the listener may destroy its own target.
  std::shared_ptr<Object> keep = call.target.Lock();
  Object* target = call.target.get();
  if (target == nullptr || call.info == nullptr) return;
  // `invoke` takes an untyped pointer, so the target is first cast to the type that declares the
  // method.
  void* self = call.owner != nullptr ? call.owner->Cast(target) : nullptr;
  if (self == nullptr) return;
  // A bound call that fails is a content or programming fault of that one listener: it is logged
  // and the others still run, so a button press never ends the game.
  try {
    if (call.dynamic) {
      call.info->invoke(self, runtimeArg ? *runtimeArg : MethodArg{});
    } else if (call.info->arg == ArgKind::Object) {
      call.info->invoke(self, MethodArg(call.objectArg.get()));
    } else {
      call.info->invoke(self, call.arg);
    }
  } catch (const std::exception& e) {
    Log::Error("Bound call " + target->name() + "." + call.info->name + " failed: " + e.what());
  }
}

// An empty function adds nothing and yields an empty token, which RemoveListener answers with
// false.
ListenerToken SceneEvent::AddListener(Fn fn) {
  if (!fn) return {};
  return PushListener(std::make_shared<Fn>(std::move(fn)));
}

// Exceptions from run-time listeners are not caught here: one ends the raise and reaches the
// caller.
void SceneEvent::Invoke() const {
  // Both lists as they were when the raise started.
  const auto calls = calls_;
  const auto listeners = listeners_;
  if (calls)
    for (const PersistentCall& c : *calls) RunCall(c, nullptr);
  if (listeners)
    for (const Listener& l : *listeners) (*static_cast<const Fn*>(l.fn.get()))();
}

}  // namespace engine
