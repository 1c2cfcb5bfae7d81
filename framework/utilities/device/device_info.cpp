/*
 * Sorts the device into a class by its memory and picks the quality preset that suits that memory.
 * The two results are independent: the class comes from fixed limits and is kept from
 * construction, while detection reads the memory again on each call and looks only at the presets'
 * own thresholds.
 */
#include "framework/utilities/device/device_info.h"

#include <algorithm>

#include "engine/log/log.h"

namespace framework {

DeviceInfo::DeviceInfo() : deviceClass_(ClassOf(platform::Device::SystemMemorySize())) {}

// Both limits are inclusive: 1024 is still LowEnd, 1025 to 2048 is MidEnd and 2049 is HighEnd.
DeviceClass DeviceInfo::ClassOf(int memoryMb) {
  if (memoryMb <= LowEndMemoryMb) return DeviceClass::LowEnd;
  if (memoryMb <= MidEndMemoryMb) return DeviceClass::MidEnd;
  return DeviceClass::HighEnd;
}

void QualityPreset::SetMemoryThreshold(int memoryMb) {
  if (memoryMb < 0) {
    engine::Log::Error("Memory cannot be less than zero");
    return;
  }
  memoryThreshold_ = memoryMb;
}

void QualityController::AddQualityPreset(std::shared_ptr<QualityPreset> qualityPreset) {
  if (!qualityPreset) return;
  if (std::find(_qualityPresets.begin(), _qualityPresets.end(), qualityPreset) != _qualityPresets.end())
    return;
  _qualityPresets.push_back(std::move(qualityPreset));
}

std::shared_ptr<QualityPreset> QualityController::AutoDetectQualityPreset() const {
  if (_qualityPresets.empty()) return nullptr;
  const int memory = platform::Device::SystemMemorySize();
  std::shared_ptr<QualityPreset> best;
  std::shared_ptr<QualityPreset> lowest = _qualityPresets.front();
  for (const auto& preset : _qualityPresets) {
    if (preset->MemoryThreshold() < lowest->MemoryThreshold()) lowest = preset;
    // The strict comparison lets the first added of two equal thresholds win. With thresholds 0,
    // 2000 and 4000 and a memory of 3000, the preset at 2000 is chosen.
    if (preset->MemoryThreshold() <= memory && (!best || preset->MemoryThreshold() > best->MemoryThreshold()))
      best = preset;
  }
  return best ? best : lowest;
}

}  // namespace framework
