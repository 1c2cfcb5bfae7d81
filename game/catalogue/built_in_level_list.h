#pragma once

#include <string>
#include <vector>

namespace game {

// The asset addresses of the built-in level order, first to last.
const std::vector<std::string>& BuiltInLevelAddresses();

// The built-in default of "level_prod": the header "Id,PrefabAddress" and the rows "n,address",
// joined by single blanks on one line.
const std::string& BuiltInLevelProd();

}  // namespace game
