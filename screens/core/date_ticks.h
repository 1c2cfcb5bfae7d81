#pragma once

#include <chrono>

#include "game/progress/game_data.h"

namespace screens {

// Ticks of 100 ns since the start of year 1, as the stored dates count them.
game::DateTicks DateTicksOf(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point TimeOfDateTicks(game::DateTicks ticks);

}  // namespace screens
