/*
 * Builds one skin out of parts and shows it on a skeleton, and walks through lists of skins or
 * animations one entry per call. SpineSkinMixer collects the parts in mixedSkin: a change checks
 * the skeleton, finds the part, edits mixedSkin and passes on to ShowMix. SpineMixSkinIncrement
 * feeds that mixer, while PlaySpineAnimIncrement sets its track directly. The mixer throws on bad
 * input; the two increment classes log it.
 */
#include "scripting/skeletal/skin_mixer.h"

#include <exception>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(SpineSkinMixer)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(skeletonAnimation))
    .Method("SetSlot", &SpineSkinMixer::SetSlot)
    .Method("RemoveSkin", &SpineSkinMixer::RemoveSkin);
ENGINE_REGISTER(SpineMixSkinIncrement)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(skinMixer, skins))
    .Method("NextSkin", &SpineMixSkinIncrement::NextSkin);
ENGINE_REGISTER(PlaySpineAnimIncrement)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, track, loop, animations))
    .Method("NextAnimation", &PlaySpineAnimIncrement::NextAnimation);
namespace {

std::string Who(const engine::Object& o) { return o.GetType().name() + " on \"" + o.name() + "\""; }

void LogOutOfRange(const char* what, size_t count, int index) {
  engine::Log::Error("Out of range: There are " + std::to_string(count) + " " + what + " but index is " +
                     std::to_string(index));
}

}  // namespace

engine::BaseSkeletonAnimation& SpineSkinMixer::Skeleton(const char* operation) const {
  engine::BaseSkeletonAnimation& target = Require(skeletonAnimation, *this);
  if (target.skeleton() == nullptr || target.state() == nullptr)
    throw std::invalid_argument(Who(*this) + ": " + operation + ": the skeleton animation on \"" +
                                target.name() + "\" has no skeleton data");
  return target;
}

// Searches the skeleton's data and not mixedSkin, and never returns null.
std::shared_ptr<engine::Skin> SpineSkinMixer::FindSkin(engine::BaseSkeletonAnimation& target,
                                                       const std::string& skinName) const {
  std::shared_ptr<engine::Skin> skin = target.skeleton()->data().FindSkin(skinName);
  if (!skin)
    throw std::invalid_argument(Who(*this) + ": the skeleton \"" + target.name() + "\" has no skin \"" +
                                skinName + "\"");
  return skin;
}

void SpineSkinMixer::ShowMix(engine::BaseSkeletonAnimation& target) {
  target.skeleton()->SetSkin(mixedSkin);
  // Makes the slots take their attachments from the edited skin. It also drops what the animation
  // had set in them, so Apply has to come afterwards to bring that back.
  target.skeleton()->SetSlotsToSetupPose();
  // Applied now, so the change shows in this frame rather than the next.
  target.state()->Apply(*target.skeleton());
}

void SpineSkinMixer::SetSlot(const std::string& skinName) {
  engine::BaseSkeletonAnimation& target = Skeleton("SetSlot");
  std::shared_ptr<engine::Skin> part = FindSkin(target, skinName);
  // Both checks have passed by now, so an unknown name leaves the mix as it was.
  mixedSkin->AddSkin(*part);
  ShowMix(target);
}

void SpineSkinMixer::RemoveSkin(const std::string& skinName) {
  engine::BaseSkeletonAnimation& target = Skeleton("RemoveSkin");
  std::shared_ptr<engine::Skin> part = FindSkin(target, skinName);
  // Entries are matched by slot and name, not by the skin that supplied them. If two mixed skins
  // both fill slot 3 under "head", removing either one takes that entry out.
  for (const engine::SkinEntry& entry : part->GetAttachments())
    mixedSkin->RemoveAttachment(entry.slotIndex, entry.name);
  ShowMix(target);
}

void SpineMixSkinIncrement::NextSkin() {
  // With three skins and currentIndex at 2, the test is 3 >= 3: the call logs index 3 and leaves
  // currentIndex at 2, so later calls do the same.
  if (currentIndex + 1 >= static_cast<int>(skins.size())) {
    LogOutOfRange("skins", skins.size(), currentIndex + 1);
    return;
  }
  // Moved on before the attempt, so a skin that fails is passed over and the next call tries the
  // one after it.
  ++currentIndex;
  // Called from content events: a broken part is logged, and whoever raised the event goes on.
  try {
    Require(skinMixer, *this).SetSlot(skins[static_cast<size_t>(currentIndex)]);
  } catch (const std::exception&) {
    LogExceptionRecord(std::current_exception());
  }
}

// Unlike the skins of NextSkin, which add up, each animation replaces the one before it on the
// track.
void PlaySpineAnimIncrement::NextAnimation() {
  if (currentIndex + 1 >= static_cast<int>(animations.size())) {
    LogOutOfRange("animations", animations.size(), currentIndex + 1);
    return;
  }
  // Stays advanced when the attempt below fails, so the next call does not retry the same
  // animation.
  ++currentIndex;
  try {
    engine::BaseSkeletonAnimation& target = Require(skeletonAnimation, *this);
    if (target.state() == nullptr)
      throw std::invalid_argument(Who(*this) + ": the skeleton animation on \"" + target.name() +
                                  "\" has no skeleton data");
    target.state()->SetAnimation(track, animations[static_cast<size_t>(currentIndex)], loop);
  } catch (const std::exception&) {
    LogExceptionRecord(std::current_exception());
  }
}

}  // namespace scripting
