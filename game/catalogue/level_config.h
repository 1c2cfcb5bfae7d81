#pragma once

#include <set>
#include <string>
#include <string_view>

namespace game {

// A set of level numbers from a comma-separated configuration value ("5,10,15,20").
class LevelConfig {
 public:
  // Each item's text exactly as written; readers compare the level order's decimal text.
  std::set<std::string> levels;

  int MaxLevel() const { return maxLevel_; }
  void SetMaxLevel(int level) { maxLevel_ = level; }

  // Refills the set. Empty items (",,", a trailing ",") are skipped; an item that is no whole
  // number is reported with `key` (the configuration key it came from) and skipped, so one bad
  // published value cannot stop the start-up.
  void ParseConfig(const std::string& config, std::string_view key = {});
  bool HasLevel(const std::string& levelId) const { return levels.count(levelId) != 0; }

 private:
  int maxLevel_ = 0;
};

}  // namespace game
