#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct BoneData {
  int index = 0;
  std::string name;
  int parent = -1;
  float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SlotData {
  int index = 0;
  std::string name;
  int bone = 0;
  std::string attachmentName;  // shown in the setup pose; empty for none
  Color color = Color::white();
};

// Something a skin puts in a slot: a region or mesh image, by name and path.
struct Attachment {
  std::string name;
  std::string type = "region";
  std::string path;
};

// A named event that animations key, with its default values.
struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0.f;
  std::string stringValue;
};

// One keyed event of an animation, as raised while the animation plays.
struct SkeletonEvent {
  const EventData* data = nullptr;
  float time = 0.f;
  int intValue = 0;
  float floatValue = 0.f;
  std::string stringValue;

  const std::string& name() const;
};

// One animation of a skeleton: a duration and its keyed events in time order.
struct SkeletalAnimation {
  std::string name;
  float duration = 0.f;
  std::vector<SkeletonEvent> events;
};

struct SkinEntry {
  int slotIndex = 0;
  std::string name;
  std::shared_ptr<Attachment> attachment;
};

// Attachments keyed by slot index and attachment name.
class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment);
  Attachment* GetAttachment(int slotIndex, const std::string& name) const;
  // Removes one entry; an entry that is not there is skipped.
  void RemoveAttachment(int slotIndex, const std::string& name);
  // Copies the other skin's entries in; one of the same slot and name replaces the earlier one.
  void AddSkin(const Skin& other);
  // As AddSkin; attachments are shared, not deep-copied (headless attachments are immutable).
  void CopySkin(const Skin& other) { AddSkin(other); }
  void Clear() { entries_.clear(); }
  // Ordered by slot index, then name.
  std::vector<SkinEntry> GetAttachments() const;
  size_t size() const { return entries_.size(); }

 private:
  std::string name_;
  std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> entries_;
};

// The setup data of a skeleton: bones, slots, skins, events and animations.
class SkeletonData {
 public:
  // Parses skeleton JSON:
  //   {"name": .., "bones": [{"name","parent","x","y","rotation","scaleX","scaleY"}],
  //    "slots": [{"name","bone","attachment","color":[r,g,b,a]}],
  //    "skins": [{"name", "attachments": {slot: {attachmentName: {"type","path"}}}}],
  //    "events": {name: {"int","float","string"}},
  //    "animations": {name: {"duration", "events": [{"name","time","int","float","string"}]}}}
  // Animations keep the order of the file. A missing duration is the time of the last key. Null on bad input,
  // with `error` naming the place ("animations.walk.events[2]: unknown event \"stomp\"").
  static std::shared_ptr<SkeletonData> FromJson(std::string_view json, std::string* error,
                                                std::string_view label = "skeleton");

  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::shared_ptr<Skin>> skins;
  std::vector<std::unique_ptr<EventData>> events;  // stable addresses for SkeletonEvent::data
  std::vector<SkeletalAnimation> animations;

  const BoneData* FindBone(std::string_view n) const;
  const SlotData* FindSlot(std::string_view n) const;
  int FindSlotIndex(std::string_view n) const;
  std::shared_ptr<Skin> FindSkin(std::string_view n) const;
  Skin* defaultSkin() const;
  const EventData* FindEvent(std::string_view n) const;
  const SkeletalAnimation* FindAnimation(std::string_view n) const;
};

// A bone's local pose (what animations and game code write) and its pose in the skeleton's
// space (what UpdateWorldTransform derives from the local poses).
struct Bone {
  const BoneData* data = nullptr;
  float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
  // Skeleton space: the 2x2 matrix [a b; c d] and the origin.
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, worldX = 0.f, worldY = 0.f;
  void SetToSetupPose();
};

struct Slot {
  const SlotData* data = nullptr;
  std::string attachmentName;
  Color color = Color::white();
};

// The pose of one skeleton instance: bones, slots and the skin that fills the slots.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  std::shared_ptr<const SkeletonData> sharedData() const { return data_; }
  const std::vector<Bone>& bones() const { return bones_; }
  // By name; null for a name the skeleton does not have.
  Bone* FindBone(std::string_view name);
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  Slot* FindSlot(std::string_view name);

  Skin* skin() const { return skin_.get(); }
  // By name; an empty name clears the skin. Throws std::invalid_argument for a name the data
  // does not have.
  void SetSkin(const std::string& skinName);
  void SetSkin(std::shared_ptr<Skin> skin);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Derives every bone's skeleton-space pose from the local poses (and the skeleton's scale).
  void UpdateWorldTransform();
  void SetSlotsToSetupPose();

  // The attachment of a slot: from the skin, else from the data's default skin.
  Attachment* GetAttachment(int slotIndex, const std::string& attachmentName) const;
  // The attachment the slot shows now; null when it shows nothing.
  Attachment* GetAttachment(const std::string& slotName) const;
  void SetAttachment(const std::string& slotName, const std::string& attachmentName);

  Color color = Color::white();
  float scaleX = 1.f, scaleY = 1.f;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::shared_ptr<Skin> skin_;
};

}  // namespace engine
