/*
 * Registers the test components, asset and record with the type registry, and gives each content
 * test a private folder on disk. SetUp creates the folder and makes it the asset root, Write and
 * WritePng fill it, and TearDown removes it once the world is gone.
 */
#include "tests/engine/content/content_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace content_test {

// The registered name differs from the class name. The static counters are left out, as they are
// not content.
ENGINE_REGISTER(Probe, "tests::ContentProbe")
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(count, speed, label, offset, numbers, target, other, steps, onDone, onScore, note,
                          icon))
    .Method("SetLabel", &Probe::SetLabel)
    .Method("Add", &Probe::Add);
ENGINE_REGISTER(LifeProbe).Base<Behaviour>();

ENGINE_REGISTER(LevelData).Base<engine::Asset>().Fields(ENGINE_FIELDS(level, names, icon));

ENGINE_REGISTER(Reward, "tests::Reward").Fields(ENGINE_FIELDS(coins, item));

void ContentTest::SetUp() {
  WorldTest::SetUp();
  static std::atomic<int> serial{0};
  // Process id plus serial keeps parallel processes and successive tests apart; remove_all clears
  // leftovers from an earlier process with the same id.
  dir = std::filesystem::temp_directory_path() /
        ("puzzle_content_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Assets::SetRoot(dir.string());
  // These are static and would carry over from the previous test.
  Probe::awakes = 0;
  LifeProbe::Log().clear();
}

void ContentTest::TearDown() {
  WorldTest::TearDown();
  std::error_code ec;
  // The error_code form reports failure without throwing.
  std::filesystem::remove_all(dir, ec);
}

void ContentTest::Write(const std::string& relative, const std::string& text) {
  auto path = dir / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << text;
}

namespace {

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // The mask is all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

}  // namespace

void ContentTest::WritePng(const std::string& relative, int width, int height) {
  // Lengths are given explicitly because the later header bytes contain zeros, which would end a
  // plain C string.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr = "IHDR";
  Be32(ihdr, static_cast<uint32_t>(width));
  Be32(ihdr, static_cast<uint32_t>(height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  // Width 4, height 4 and 5 format bytes make 13; the checksum covers the type and data but not
  // this length.
  Be32(png, 13);
  png += ihdr;
  Be32(png, Crc32(ihdr));
  Be32(png, 0);
  png += "IEND";
  Be32(png, Crc32("IEND"));
  Write(relative, png);
}

}  // namespace content_test
