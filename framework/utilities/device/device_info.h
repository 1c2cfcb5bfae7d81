#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.h"

namespace framework {

enum class DeviceClass { LowEnd = 0, MidEnd = 1, HighEnd = 2 };
enum class TextureQuality { Full = 0, Half = 1, Quater = 2, OneEighth = 3, OneSixteenth = 4 };

// The device's class by its system memory, fixed when made.
class DeviceInfo {
 public:
  static constexpr int LowEndMemoryMb = 1024;
  static constexpr int MidEndMemoryMb = 2048;

  DeviceInfo();

  framework::DeviceClass DeviceClass() const { return deviceClass_; }
  int SystemMemorySize() const { return platform::Device::SystemMemorySize(); }
  platform::RuntimePlatform RuntimePlatform() const { return platform::Device::Platform(); }

  static framework::DeviceClass ClassOf(int memoryMb);

 private:
  framework::DeviceClass deviceClass_;
};

// A device's platform and performance level.
class DeviceProfile {
 public:
  DeviceProfile(platform::RuntimePlatform platform, int performanceLevel)
      : platform_(platform), performanceLevel_(performanceLevel) {}
  platform::RuntimePlatform Platform() const { return platform_; }
  int PerformanceLevel() const { return performanceLevel_; }

 private:
  platform::RuntimePlatform platform_;
  int performanceLevel_;
};

// A named quality level for devices from a memory threshold up.
class QualityPreset {
 public:
  explicit QualityPreset(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  int MemoryThreshold() const { return memoryThreshold_; }
  // A negative value is refused with an error line.
  void SetMemoryThreshold(int memoryMb);
  TextureQuality TextureQualityLevel() const { return textureQuality_; }
  void SetTextureQualityLevel(TextureQuality quality) { textureQuality_ = quality; }

 private:
  std::string name_;
  int memoryThreshold_ = 0;
  TextureQuality textureQuality_ = TextureQuality::Full;
};

// Picks a quality preset for the device.
class QualityController {
 public:
  // Appends the preset unless that same preset is already listed.
  void AddQualityPreset(std::shared_ptr<QualityPreset> qualityPreset);
  // The preset with the highest threshold the device's memory reaches (the lowest one when it
  // reaches none); null without presets. Nothing is applied: no caller acts on quality.
  std::shared_ptr<QualityPreset> AutoDetectQualityPreset() const;
  const std::vector<std::shared_ptr<QualityPreset>>& Presets() const { return _qualityPresets; }

 private:
  std::vector<std::shared_ptr<QualityPreset>> _qualityPresets;
};

}  // namespace framework
