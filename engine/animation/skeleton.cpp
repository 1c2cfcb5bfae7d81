/*
 * Loads skeleton setup data from JSON and keeps the changing pose of skeletons built on it.
 * FromJson parses the text, and Parse checks it section by section, turning names into indices or
 * pointers, so each section must follow those it refers to. The resulting SkeletonData is shared,
 * while a Skeleton has its own bones and slots that point back into it. Callers change local bone
 * values and then call UpdateWorldTransform to refresh the derived pose. Slots hold attachment
 * names only, which are looked up in the current skin and then in the default skin whenever they
 * are asked for.
 */
#include "engine/animation/skeleton.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

// Ordered: animations (and the other named maps) keep the order of the file, which content
// relies on when it picks an animation by index.
using json = nlohmann::ordered_json;

// Returns a reference, so an event without data needs a lasting empty string to refer to.
const std::string& SkeletonEvent::name() const {
  static const std::string kNone;
  return data ? data->name : kNone;
}

void Skin::SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment) {
  // An entry already under this slot and name is replaced.
  entries_[{slotIndex, name}] = std::move(attachment);
}

// The pointer is borrowed: it stays good only as long as some skin or other holder keeps the
// attachment.
Attachment* Skin::GetAttachment(int slotIndex, const std::string& name) const {
  auto it = entries_.find({slotIndex, name});
  return it == entries_.end() ? nullptr : it->second.get();
}

void Skin::RemoveAttachment(int slotIndex, const std::string& name) { entries_.erase({slotIndex, name}); }

void Skin::AddSkin(const Skin& other) {
  if (&other == this) return;
  for (auto& [key, att] : other.entries_) entries_[key] = att;
}

std::vector<SkinEntry> Skin::GetAttachments() const {
  std::vector<SkinEntry> out;
  out.reserve(entries_.size());
  // The map is sorted by its key pair, which gives the promised order by slot index and then name.
  for (auto& [key, att] : entries_) out.push_back({key.first, key.second, att});
  return out;
}

// The pointer goes into the vector, so adding bones can invalidate it; Parse copies the index out
// at once for that reason.
const BoneData* SkeletonData::FindBone(std::string_view n) const {
  for (auto& b : bones)
    if (b.name == n) return &b;
  return nullptr;
}
const SlotData* SkeletonData::FindSlot(std::string_view n) const {
  for (auto& s : slots)
    if (s.name == n) return &s;
  return nullptr;
}
int SkeletonData::FindSlotIndex(std::string_view n) const {
  const SlotData* s = FindSlot(n);
  return s ? s->index : -1;
}
std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view n) const {
  for (auto& s : skins)
    if (s->name() == n) return s;
  return nullptr;
}
// The temporary shared pointer ends here, but the skins list still owns the skin, so the raw
// pointer holds while the skin stays in that list.
Skin* SkeletonData::defaultSkin() const { return FindSkin("default").get(); }
const EventData* SkeletonData::FindEvent(std::string_view n) const {
  for (auto& e : events)
    if (e->name == n) return e.get();
  return nullptr;
}
const SkeletalAnimation* SkeletonData::FindAnimation(std::string_view n) const {
  for (auto& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

namespace {

// Carries a failure from deep inside Parse up to FromJson, which turns it into the error text. An
// empty where means the document as a whole.
struct ParseError {
  std::string where;
  std::string what;
};

// Never returns, so callers can use a pointer or iterator right after the check that guards it.
[[noreturn]] void Throw(const std::string& where, const std::string& what) { throw ParseError{where, what}; }

// The fallback serves only a missing key; a key of the wrong type, null included, is an error.
// Required asks for presence, so an empty string passes.
std::string Str(const json& o, const char* key, const std::string& where, bool required,
                const std::string& fallback = "") {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) Throw(where, std::string("missing \"") + key + "\"");
    return fallback;
  }
  if (!it->is_string()) Throw(where + "." + key, "expected a string");
  return it->get<std::string>();
}

// Whole numbers are accepted too, so 1 and 1.0 both work here.
float Num(const json& o, const char* key, const std::string& where, float fallback) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number()) Throw(where + "." + key, "expected a number");
  return it->get<float>();
}

// Stricter than Num: 2 passes, but 2.0 is refused because JSON parsing keeps it as a
// floating-point value.
int Int(const json& o, const char* key, const std::string& where, int fallback) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number_integer()) Throw(where + "." + key, "expected an integer");
  return it->get<int>();
}

const json& Array(const json& o, const char* key, const std::string& where) {
  // Static because a reference is returned; a missing section then reads as an empty one and the
  // caller's loop does nothing.
  static const json kEmpty = json::array();
  auto it = o.find(key);
  if (it == o.end()) return kEmpty;
  if (!it->is_array()) Throw(where.empty() ? key : where + "." + key, "expected an array");
  return *it;
}

const json& ObjectAt(const json& o, const char* key, const std::string& where) {
  static const json kEmpty = json::object();
  auto it = o.find(key);
  if (it == o.end()) return kEmpty;
  if (!it->is_object()) Throw(where.empty() ? key : where + "." + key, "expected an object");
  return *it;
}

// Fills d in order of dependence: slots look up bones, skins look up slots, and animations look up
// events. It throws at the first error and leaves d partly filled, so the caller must discard it.
void Parse(const json& doc, SkeletonData& d) {
  if (!doc.is_object()) Throw("", "expected an object");
  d.name = Str(doc, "name", "", false);

  const json& bones = Array(doc, "bones", "");
  for (size_t i = 0; i < bones.size(); ++i) {
    const std::string at = "bones[" + std::to_string(i) + "]";
    const json& b = bones[i];
    if (!b.is_object()) Throw(at, "expected an object");
    BoneData bd;
    bd.index = static_cast<int>(i);
    bd.name = Str(b, "name", at, true);
    // Checked before the bone is added, so it is compared only with earlier ones. Unique names
    // keep the lookups by name unambiguous.
    if (d.FindBone(bd.name)) Throw(at, "duplicate bone \"" + bd.name + "\"");
    std::string parent = Str(b, "parent", at, false);
    if (!parent.empty()) {
      // Only earlier bones are in the list yet, so a parent's index is always lower than its
      // child's, and a bone can't be its own parent. UpdateWorldTransform depends on this order.
      // Without a parent the index stays -1, which marks a root.
      const BoneData* p = d.FindBone(parent);
      if (!p) Throw(at + ".parent", "unknown bone \"" + parent + "\" (parents come before children)");
      bd.parent = p->index;
    }
    bd.x = Num(b, "x", at, 0.f);
    bd.y = Num(b, "y", at, 0.f);
    bd.rotation = Num(b, "rotation", at, 0.f);
    bd.scaleX = Num(b, "scaleX", at, 1.f);
    bd.scaleY = Num(b, "scaleY", at, 1.f);
    d.bones.push_back(std::move(bd));
  }

  const json& slots = Array(doc, "slots", "");
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string at = "slots[" + std::to_string(i) + "]";
    const json& s = slots[i];
    if (!s.is_object()) Throw(at, "expected an object");
    SlotData sd;
    sd.index = static_cast<int>(i);
    sd.name = Str(s, "name", at, true);
    if (d.FindSlot(sd.name)) Throw(at, "duplicate slot \"" + sd.name + "\"");
    // A slot that names no bone keeps index 0.
    std::string bone = Str(s, "bone", at, false);
    if (!bone.empty()) {
      const BoneData* b = d.FindBone(bone);
      if (!b) Throw(at + ".bone", "unknown bone \"" + bone + "\"");
      sd.bone = b->index;
    }
    // Not checked against the skins, which are read later; a name that matches nothing simply
    // yields no attachment on lookup.
    sd.attachmentName = Str(s, "attachment", at, false);
    if (auto c = s.find("color"); c != s.end()) {
      // Size and types are checked before the values are read, so the four indexed reads below
      // can't fail.
      if (!c->is_array() || c->size() != 4) Throw(at + ".color", "expected [r, g, b, a]");
      for (auto& v : *c)
        if (!v.is_number()) Throw(at + ".color", "expected [r, g, b, a]");
      sd.color =
          Color((*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), (*c)[3].get<float>());
    }
    d.slots.push_back(std::move(sd));
  }

  const json& skins = Array(doc, "skins", "");
  for (size_t i = 0; i < skins.size(); ++i) {
    const std::string at = "skins[" + std::to_string(i) + "]";
    const json& s = skins[i];
    if (!s.is_object()) Throw(at, "expected an object");
    auto skin = std::make_shared<Skin>(Str(s, "name", at, true));
    if (d.FindSkin(skin->name())) Throw(at, "duplicate skin \"" + skin->name() + "\"");
    // Once the name is known, error paths use it instead of the position, as in
    // "skins.default.attachments".
    const std::string named = "skins." + skin->name();
    // ObjectAt returns a reference into the document or to a static object, so what items() walks
    // outlives the loop.
    for (auto& [slotName, atts] : ObjectAt(s, "attachments", at).items()) {
      // Entries are keyed by slot index, so the name has to be resolved while loading.
      int slot = d.FindSlotIndex(slotName);
      if (slot < 0) Throw(named + ".attachments", "unknown slot \"" + slotName + "\"");
      if (!atts.is_object()) Throw(named + ".attachments." + slotName, "expected an object");
      for (auto& [attName, a] : atts.items()) {
        const std::string aat = named + ".attachments." + slotName + "." + attName;
        if (!a.is_object()) Throw(aat, "expected an object");
        auto att = std::make_shared<Attachment>();
        // The entry's key, its name and its path can differ, each falling back on the one before.
        // A key "head" with name "head2" and no path gives the path "head2", yet lookups still use
        // "head". The name must be set before the path reads it.
        att->name = Str(a, "name", aat, false, attName);
        att->type = Str(a, "type", aat, false, "region");
        att->path = Str(a, "path", aat, false, att->name);
        skin->SetAttachment(slot, attName, std::move(att));
      }
    }
    d.skins.push_back(std::move(skin));
  }

  for (auto& [eventName, e] : ObjectAt(doc, "events", "").items()) {
    const std::string at = "events." + eventName;
    if (!e.is_object()) Throw(at, "expected an object");
    // Allocated singly so its address survives growth of the list; keyed events keep pointers to
    // it.
    auto ed = std::make_unique<EventData>();
    ed->name = eventName;
    ed->intValue = Int(e, "int", at, 0);
    ed->floatValue = Num(e, "float", at, 0.f);
    ed->stringValue = Str(e, "string", at, false);
    d.events.push_back(std::move(ed));
  }

  for (auto& [animName, a] : ObjectAt(doc, "animations", "").items()) {
    const std::string at = "animations." + animName;
    if (!a.is_object()) Throw(at, "expected an object");
    SkeletalAnimation anim;
    anim.name = animName;
    // Tracks the latest key time, since keys may come in any order: times 0.5, 1.2 and 0.8 give
    // 1.2. An animation without keys gets 0.
    float lastKey = 0.f;
    const json& keys = Array(a, "events", at);
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string kat = at + ".events[" + std::to_string(i) + "]";
      const json& k = keys[i];
      if (!k.is_object()) Throw(kat, "expected an object");
      std::string en = Str(k, "name", kat, true);
      const EventData* ed = d.FindEvent(en);
      if (!ed) Throw(kat, "unknown event \"" + en + "\"");
      SkeletonEvent ev;
      ev.data = ed;
      ev.time = Num(k, "time", kat, 0.f);
      if (ev.time < 0.f) Throw(kat + ".time", "must not be negative");
      // Values the key leaves out come from the event's own defaults.
      ev.intValue = Int(k, "int", kat, ed->intValue);
      ev.floatValue = Num(k, "float", kat, ed->floatValue);
      ev.stringValue = Str(k, "string", kat, false, ed->stringValue);
      lastKey = std::max(lastKey, ev.time);
      anim.events.push_back(std::move(ev));
    }
    // Stable, so keys at the same time keep their order in the file.
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
    // A given duration is taken as it is, even when it ends before the last key; only a negative
    // one is refused.
    anim.duration = Num(a, "duration", at, lastKey);
    if (anim.duration < 0.f) Throw(at + ".duration", "must not be negative");
    d.animations.push_back(std::move(anim));
  }
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(std::string_view text, std::string* error,
                                                     std::string_view label) {
  // With exceptions turned off, bad syntax gives a discarded value instead of a throw, which the
  // next check catches.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = std::string(label) + ": not valid JSON";
    return nullptr;
  }
  // Parse fills a fresh object, so a failure drops it whole and no caller sees half-loaded data.
  auto d = std::make_shared<SkeletonData>();
  try {
    Parse(doc, *d);
  } catch (const ParseError& e) {
    // Joins label, place and reason, for example "skeleton: bones[1].parent: unknown bone ...".
    // The place is left out when it is empty, and the error pointer may be null.
    if (error) *error = std::string(label) + (e.where.empty() ? "" : ": " + e.where) + ": " + e.what;
    return nullptr;
  } catch (const json::exception& e) {
    if (error) *error = std::string(label) + ": " + e.what();
    return nullptr;
  }
  return d;
}

// Resets the local values only; the skeleton-space pose stays as it was until UpdateWorldTransform
// runs.
void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

// Throws on null data. Bones and slots point into the vectors of the data, which data_ keeps
// alive, so those lists must not grow or shrink while a skeleton uses them.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("Skeleton: no skeleton data");
  for (auto& b : data_->bones) {
    Bone bone;
    bone.data = &b;
    bones_.push_back(bone);
  }
  for (auto& s : data_->slots) {
    Slot slot;
    slot.data = &s;
    slots_.push_back(slot);
  }
  SetToSetupPose();
  // Must follow the setup pose, since it derives from the local values just set.
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  for (auto& b : bones_)
    if (b.data->name == name) return &b;
  return nullptr;
}

// Bones come parents first, so one pass composes each bone onto its parent's finished world pose.
void Skeleton::UpdateWorldTransform() {
  constexpr float kDegToRad = 3.14159265358979f / 180.f;
  for (auto& b : bones_) {
    const float r = b.rotation * kDegToRad;
    // The local 2x2 matrix scales first and then rotates. At 90 degrees and scale 1 it is [0 -1; 1
    // 0], which turns a point on the x axis onto the y axis.
    const float la = std::cos(r) * b.scaleX, lb = -std::sin(r) * b.scaleY;
    const float lc = std::sin(r) * b.scaleX, ld = std::cos(r) * b.scaleY;
    if (b.data->parent < 0) {
      // The skeleton's scale goes in at the roots only and reaches the other bones through their
      // parents; applying it to those as well would scale them twice. It multiplies whole rows, so
      // a scaleX of -1 mirrors the figure.
      b.a = la * scaleX, b.b = lb * scaleX, b.c = lc * scaleY, b.d = ld * scaleY;
      b.worldX = b.x * scaleX, b.worldY = b.y * scaleY;
      continue;
    }
    // The parent sits earlier in the list, so its pose was already finished in this pass.
    const Bone& p = bones_[static_cast<size_t>(b.data->parent)];
    // With the parent at (100, 50) turned by 90 degrees and the child at (10, 0), the child lands
    // at (100, 60).
    b.worldX = p.a * b.x + p.b * b.y + p.worldX;
    b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    // Parent matrix times local matrix; the order matters, since the local pose is expressed in
    // the parent's space.
    b.a = p.a * la + p.b * lc, b.b = p.a * lb + p.b * ld;
    b.c = p.c * la + p.d * lc, b.d = p.c * lb + p.d * ld;
  }
}

Slot* Skeleton::FindSlot(std::string_view name) {
  for (auto& s : slots_)
    if (s.data->name == name) return &s;
  return nullptr;
}

void Skeleton::SetSkin(const std::string& skinName) {
  if (skinName.empty()) {
    skin_.reset();
    return;
  }
  auto s = data_->FindSkin(skinName);
  // Thrown before anything changes, so the old skin stays in place.
  if (!s) throw std::invalid_argument("Skin not found: " + skinName);
  SetSkin(std::move(s));
}

// Null clears the skin. Slots keep their attachment names, which from now on resolve through the
// new skin.
void Skeleton::SetSkin(std::shared_ptr<Skin> skin) { skin_ = std::move(skin); }

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (auto& s : slots_) {
    // Copies the name, not the attachment, so the skin set at lookup time decides what it stands
    // for.
    s.attachmentName = s.data->attachmentName;
    s.color = s.data->color;
  }
}

Attachment* Skeleton::GetAttachment(int slotIndex, const std::string& attachmentName) const {
  if (attachmentName.empty()) return nullptr;
  // The current skin takes precedence, and the default skin fills in what it lacks, so a skin may
  // hold only the entries it changes.
  if (skin_)
    if (Attachment* a = skin_->GetAttachment(slotIndex, attachmentName)) return a;
  if (Skin* d = data_->defaultSkin()) return d->GetAttachment(slotIndex, attachmentName);
  return nullptr;
}

Attachment* Skeleton::GetAttachment(const std::string& slotName) const {
  for (auto& s : slots_)
    if (s.data->name == slotName) return GetAttachment(s.data->index, s.attachmentName);
  // An unknown slot gives null here, whereas SetAttachment throws for one.
  return nullptr;
}

// An empty name hides the slot's attachment. Any other must resolve through the current or default
// skin, and a failed check leaves the slot unchanged. The check holds for the present skin only:
// after a later SetSkin the name may resolve differently or to nothing.
void Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
  Slot* s = FindSlot(slotName);
  if (!s) throw std::invalid_argument("Slot not found: " + slotName);
  if (!attachmentName.empty() && !GetAttachment(s->data->index, attachmentName))
    throw std::invalid_argument("Attachment not found: " + attachmentName + ", for slot: " + slotName);
  s->attachmentName = attachmentName;
}

}  // namespace engine
