#pragma once

#include <string>

namespace game {

// One playable level of the catalogue. Two entries are the same level only if they are the same object.
class LevelRuntime {
 public:
  LevelRuntime(std::string id, std::string prefabAddress, int order, std::string iconName,
               std::string hintAddress, std::string bgMusic, int countDownTime, bool isMultiStage)
      : id_(std::move(id)),
        order_(order),
        prefabAddress_(std::move(prefabAddress)),
        iconName_(std::move(iconName)),
        hintAddress_(std::move(hintAddress)),
        bgMusic_(std::move(bgMusic)),
        countDownTime_(countDownTime),
        isMultiStage_(isMultiStage) {}
  LevelRuntime(const LevelRuntime&) = default;

  const std::string& Id() const { return id_; }
  // 1-based position in the list: the game's level number.
  int Order() const { return order_; }
  const std::string& PrefabAddress() const { return prefabAddress_; }
  const std::string& IconName() const { return iconName_; }
  void SetIconName(std::string name) { iconName_ = std::move(name); }
  const std::string& HintAddress() const { return hintAddress_; }
  void SetHintAddress(std::string address) { hintAddress_ = std::move(address); }
  const std::string& BgMusic() const { return bgMusic_; }
  void SetBgMusic(std::string group) { bgMusic_ = std::move(group); }
  // Seconds; 0 for an untimed level.
  int CountDownTime() const { return countDownTime_; }
  void SetCountDownTime(int seconds) { countDownTime_ = seconds; }
  bool IsMultiStage() const { return isMultiStage_; }
  void SetIsMultiStage(bool multiStage) { isMultiStage_ = multiStage; }

 private:
  std::string id_;
  int order_;
  std::string prefabAddress_;
  std::string iconName_;
  std::string hintAddress_;
  std::string bgMusic_;
  int countDownTime_;
  bool isMultiStage_;
};

}  // namespace game
