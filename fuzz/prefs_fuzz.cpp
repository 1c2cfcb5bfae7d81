// The preferences file: read at the first access, set aside when unusable, written back on save.
#include "engine/storage/player_prefs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const auto& dir = fuzz::FreshDir();
  fuzz::WriteFile(dir / "data" / engine::PlayerPrefs::kFileName, fuzz::Text(data, size));
  engine::PlayerPrefs::Reset();
  (void)engine::PlayerPrefs::GetInt("a");
  (void)engine::PlayerPrefs::GetFloat("b");
  (void)engine::PlayerPrefs::GetString("c");
  engine::PlayerPrefs::SetInt("written", 1);
  // What was read must write back and read again.
  if (engine::PlayerPrefs::Save()) {
    engine::PlayerPrefs::Reset();
    (void)engine::PlayerPrefs::GetInt("written");
  }
  engine::PlayerPrefs::Reset();
  return 0;
}
